// The source pane.
#include "app/SourceMemo.h"

#include "ColMemo/qt/MemoKeys.h"
#include "app/desktop/qt/ClipboardMark.h"

#include <QKeyEvent>
#include <QMimeData>

namespace scrivlet {

// Extends Qt's plain text editor: key presses go to HandleMemoKey first, and data made from the
// selection is marked before it is handed out.
SourceMemo::SourceMemo(QWidget* parent) : QPlainTextEdit(parent) {
    SetTabMovesFocus(*this);
}

void SourceMemo::keyPressEvent(QKeyEvent* e) {
    if (!HandleMemoKey(*this, *e))
        QPlainTextEdit::keyPressEvent(e);
}

QMimeData* SourceMemo::createMimeDataFromSelection() const {
    QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
    // A null result is passed on unmarked.
    if (data)
        MarkAsOurs(*data);
    return data;
}

} // namespace scrivlet
