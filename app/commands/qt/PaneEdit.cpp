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
class Step {
public:
    explicit Step(QTextCursor& cursor) : FCursor(cursor) { FCursor.beginEditBlock(); }
    ~Step() {
        FCursor.mergeBlockFormat(QTextBlockFormat());
        FCursor.endEditBlock();
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    QTextCursor& FCursor;
};

} // namespace

void ReplaceSelectionAsStep(QPlainTextEdit& pane, const QString& text) {
    QTextCursor cursor = pane.textCursor();
    {
        const Step step(cursor);
        cursor.insertText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    pane.setTextCursor(cursor);
    pane.ensureCursorVisible();
}

bool ReplaceTextAsStep(QPlainTextEdit& pane, const QString& text) {
    const QString before = PaneTextLf(*pane.document());
    const std::vector<ChangedSpan> spans = FindChangedSpans(U16(before), U16(text));
    if (spans.empty())
        return false;
    QTextCursor cursor(pane.document());
    {
        const Step step(cursor);
        // From the last to the first, so each stretch is still where the text before had it.
        for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
            const auto start = static_cast<int>(span->Start);
            cursor.setPosition(start);
            cursor.setPosition(start + static_cast<int>(span->OldLength), QTextCursor::KeepAnchor);
            // A view of the new stretch: the document copies it in anyway.
            cursor.insertText(QString::fromRawData(text.constData() + span->NewStart,
                                                   static_cast<qsizetype>(span->NewLength)));
        }
    }
    pane.setTextCursor(QTextCursor(pane.document()));
    return true;
}

} // namespace scrivlet
