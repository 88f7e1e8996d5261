// Tab and Alt keys of an edit control without tabs of its own.
#include "ColMemo/qt/MemoKeys.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace scrivlet {

void SetTabMovesFocus(QPlainTextEdit& Memo) {
    Memo.setTabChangesFocus(true);
}

bool HandleMemoKey(QPlainTextEdit& Memo, QKeyEvent& Key) {
    const Qt::KeyboardModifiers Held =
        Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (Key.key() == Qt::Key_Tab && Held == Qt::ControlModifier) {
        if (!Memo.isReadOnly())
            Memo.insertPlainText(QStringLiteral("\t"));
        Key.accept();
        return true;
    }
#ifndef Q_OS_MACOS // there Option with a letter types a character of its own
    // Alt with a letter that no button claims; Ctrl+Alt is AltGr on some keyboards and types.
    if ((Held & Qt::AltModifier) && !(Held & Qt::ControlModifier) && !Key.text().isEmpty() &&
        Key.text().front().isPrint()) {
        Key.accept();
        return true;
    }
#endif
    return false;
}

} // namespace scrivlet
