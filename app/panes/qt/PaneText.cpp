// The result pane's text with CR LF line breaks.
#include "app/panes/qt/PaneText.h"

#include <QTextDocument>

namespace scrivlet {

namespace {

// Each block break written as Break, into room made once: replacing the breaks in place
// moves the rest of the text at every one of them.
QString WithBreaks(const QString& raw, QStringView lineBreak) {
    const qsizetype breaks = raw.count(QChar::ParagraphSeparator);
    if (breaks == 0)
        return raw;
    QString text(raw.size() + breaks * (lineBreak.size() - 1), Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype from = 0;
    for (qsizetype at; (at = raw.indexOf(QChar::ParagraphSeparator, from)) >= 0; from = at + 1) {
        out = std::copy(raw.constData() + from, raw.constData() + at, out);
        out = std::copy(lineBreak.begin(), lineBreak.end(), out);
    }
    std::copy(raw.constData() + from, raw.constData() + raw.size(), out);
    return text;
}

} // namespace

QString PaneText(const QTextDocument& document) {
    // The raw text keeps what toPlainText() would alter (non-breaking spaces).
    return WithBreaks(document.toRawText(), u"\r\n");
}

QString PaneTextLf(const QTextDocument& document) {
    // The document holds no CR of its own: its breaks are all block breaks. One character for
    // another, in place: a second copy of a large page costs as much as the first.
    QString text = document.toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
    return text;
}

} // namespace scrivlet
