// One pass, copying the page in runs: only a lone "<" and the tags around a block change.
#include "app/liveview/qt/ViewMarkup.h"

#include <QStringList>
#include <vector>

namespace scrivlet {

namespace {

// The tags a browser reopens in each new block while they are open.
const QStringList FormattingTags = {
    QStringLiteral("b"),  QStringLiteral("big"),    QStringLiteral("code"),
    QStringLiteral("em"), QStringLiteral("font"),   QStringLiteral("i"),
    QStringLiteral("s"),  QStringLiteral("small"),  QStringLiteral("strike"),
    QStringLiteral("tt"), QStringLiteral("strong"), QStringLiteral("u")};
// The tags that start or end a block in Qt's subset.
const QStringList BlockTags = {
    QStringLiteral("address"), QStringLiteral("blockquote"), QStringLiteral("body"),
    QStringLiteral("center"),  QStringLiteral("dd"),         QStringLiteral("div"),
    QStringLiteral("dl"),      QStringLiteral("dt"),         QStringLiteral("h1"),
    QStringLiteral("h2"),      QStringLiteral("h3"),         QStringLiteral("h4"),
    QStringLiteral("h5"),      QStringLiteral("h6"),         QStringLiteral("hr"),
    QStringLiteral("li"),      QStringLiteral("ol"),         QStringLiteral("p"),
    QStringLiteral("pre"),     QStringLiteral("table"),      QStringLiteral("td"),
    QStringLiteral("th"),      QStringLiteral("tr"),         QStringLiteral("ul")};
// Their content is no markup.
const QStringList RawTextTags = {QStringLiteral("script"), QStringLiteral("style"),
                                 QStringLiteral("title"), QStringLiteral("textarea")};

bool IsAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool StartsTag(QChar c) {
    return IsAsciiLetter(c) || c == QLatin1Char('/') || c == QLatin1Char('!') ||
           c == QLatin1Char('?');
}

// The ">" that ends the tag at From, past quoted attribute values; -1 when none does.
qsizetype TagEnd(const QString& page, qsizetype from) {
    const qsizetype n = page.size();
    for (qsizetype i = from + 1; i < n; ++i) {
        const QChar c = page[i];
        if (c == QLatin1Char('>'))
            return i;
        if (c != QLatin1Char('='))
            continue;
        while (i + 1 < n && page[i + 1].isSpace())
            ++i;
        if (i + 1 < n && (page[i + 1] == QLatin1Char('"') || page[i + 1] == QLatin1Char('\''))) {
            const qsizetype close = page.indexOf(page[i + 1], i + 2);
            if (close < 0)
                return -1;
            i = close;
        }
    }
    return -1;
}

struct OpenTag {
    QString Name;
    QStringView Start; // the tag as written, to open it again
};

} // namespace

QString PageForView(const QString& page) {
    const qsizetype n = page.size();
    QString out;
    out.reserve(n + n / 32);
    std::vector<OpenTag> open;
    qsizetype done = 0; // copied up to here
    const auto copyTo = [&](qsizetype end) {
        out += QStringView(page).mid(done, end - done);
        done = end;
    };
    for (qsizetype i = 0; i < n;) {
        const qsizetype lt = page.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            break;
        if (lt + 1 >= n || !StartsTag(page[lt + 1])) {
            copyTo(lt);
            out += QStringLiteral("&lt;");
            done = i = lt + 1;
            continue;
        }
        if (QStringView(page).mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype end = page.indexOf(QStringLiteral("-->"), lt + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const qsizetype gt = TagEnd(page, lt);
        if (gt < 0)
            break; // a browser drops an unended tag with the rest of the page
        const bool closing = page[lt + 1] == QLatin1Char('/');
        qsizetype nameEnd = lt + (closing ? 2 : 1);
        while (nameEnd < gt && (IsAsciiLetter(page[nameEnd]) || page[nameEnd].isDigit()))
            ++nameEnd;
        const qsizetype nameStart = lt + (closing ? 2 : 1);
        const QString name = page.mid(nameStart, nameEnd - nameStart).toLower();
        i = gt + 1;
        if (!closing && RawTextTags.contains(name)) {
            const qsizetype end = page.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            i = end < 0 ? n : end;
        } else if (FormattingTags.contains(name)) {
            if (!closing) {
                open.push_back({name, QStringView(page).mid(lt, gt + 1 - lt)});
            } else {
                for (auto it = open.rbegin(); it != open.rend(); ++it) {
                    if (it->Name == name) {
                        open.erase(std::next(it).base());
                        break;
                    }
                }
            }
        } else if (!open.empty() && BlockTags.contains(name)) {
            copyTo(lt);
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                out += QStringLiteral("</") + it->Name + QLatin1Char('>');
            copyTo(gt + 1);
            for (const OpenTag& tag : open)
                out += tag.Start;
        }
    }
    copyTo(n);
    return out;
}

} // namespace scrivlet
