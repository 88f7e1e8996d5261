// Undoable edits of a pane.
#include "app/commands/qt/PaneEdit.h"

#include "app/commands/ChangedSpan.h"
#include "app/panes/qt/PaneText.h"

#include <QPlainTextEdit>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace scrivlet {

namespace {

// Qt joins an insertion to the typing next to it, before or after, into one step of the
// history; an edit block keeps typing before apart, and a format change of nothing as its last
// part keeps typing after apart.
void InsertAsStep(QTextCursor& cursor, const QString& text) {
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.mergeBlockFormat(QTextBlockFormat());
    cursor.endEditBlock();
}

} // namespace

void ReplaceSelectionAsStep(QPlainTextEdit& pane, const QString& text) {
    QTextCursor cursor = pane.textCursor();
    InsertAsStep(cursor, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    pane.setTextCursor(cursor);
    pane.ensureCursorVisible();
}

bool ReplaceTextAsStep(QPlainTextEdit& pane, const QString& text) {
    const QString before = PaneTextLf(*pane.document());
    const ChangedSpan span = FindChangedSpan(U16(before), U16(text));
    if (span.OldLength == 0 && span.NewLength == 0)
        return false;
    const auto start = static_cast<int>(span.Start);
    QTextCursor cursor(pane.document());
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(span.OldLength), QTextCursor::KeepAnchor);
    // A view of the new stretch: the document copies it in anyway.
    InsertAsStep(cursor, QString::fromRawData(text.constData() + span.Start,
                                              static_cast<qsizetype>(span.NewLength)));
    QTextCursor top(pane.document());
    pane.setTextCursor(top);
    return true;
}

} // namespace scrivlet
