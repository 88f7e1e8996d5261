// The result pane's text with CR LF line breaks.
#include "app/panes/qt/PaneText.h"

#include <QTextDocument>

namespace scrivlet {

QString PaneText(const QTextDocument& document) {
    // The raw text keeps what toPlainText() would alter (non-breaking spaces).
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

} // namespace scrivlet
