// One pass, copying the page in runs: only a lone "<" and the tags around a block change.
#include "app/liveview/qt/ViewMarkup.h"

#include <QHash>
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

// The page copied in runs, with what the copy changes.
class ViewCopy {
public:
    ViewCopy(const QString& page, ViewCuts* cuts) : FPage(page), FCuts(cuts) {
        FOut.reserve(page.size() + page.size() / 32);
    }

    QString Run() {
        const qsizetype n = FPage.size();
        for (qsizetype i = 0; i < n;) {
            const qsizetype lt = FPage.indexOf(QLatin1Char('<'), i);
            if (lt < 0)
                break;
            if (lt + 1 >= n || !StartsTag(FPage[lt + 1])) {
                CopyTo(lt);
                FOut += QStringLiteral("&lt;");
                FDone = i = lt + 1;
                continue;
            }
            if (QStringView(FPage).mid(lt, 4) == QLatin1String("<!--")) {
                const qsizetype end = FPage.indexOf(QStringLiteral("-->"), lt + 4);
                i = end < 0 ? n : end + 3;
                Markup(lt, i);
                continue;
            }
            const qsizetype gt = TagEnd(FPage, lt);
            if (gt < 0) {
                Markup(lt, n);
                break; // a browser drops an unended tag with the rest of the page
            }
            i = Tag(lt, gt);
            Markup(lt, i);
        }
        CopyTo(n);
        return std::move(FOut);
    }

private:
    void Markup(qsizetype from, qsizetype end) {
        if (FCuts)
            FCuts->Markup = qHash(QStringView(FPage).mid(from, end - from), FCuts->Markup + 1);
    }

    void CopyTo(qsizetype end) {
        FOut += QStringView(FPage).mid(FDone, end - FDone);
        FDone = end;
    }

    // The tag from "<" at Lt to ">" at Gt; returns where the scan goes on.
    qsizetype Tag(qsizetype lt, qsizetype gt) {
        const bool closing = FPage[lt + 1] == QLatin1Char('/');
        const qsizetype nameStart = lt + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < gt && (IsAsciiLetter(FPage[nameEnd]) || FPage[nameEnd].isDigit()))
            ++nameEnd;
        const QString name = FPage.mid(nameStart, nameEnd - nameStart).toLower();
        if (!closing && RawTextTags.contains(name)) {
            const qsizetype end =
                FPage.indexOf(QStringLiteral("</") + name, gt + 1, Qt::CaseInsensitive);
            return end < 0 ? FPage.size() : end;
        }
        if (FCuts && !closing && FOpen.empty() && name == QLatin1String("p"))
            FCuts->Paragraphs.push_back(lt);
        if (FormattingTags.contains(name))
            Formatting(name, closing, lt, gt);
        else if (!FOpen.empty() && BlockTags.contains(name))
            Block(lt, gt);
        return gt + 1;
    }

    void Formatting(const QString& name, bool closing, qsizetype lt, qsizetype gt) {
        if (!closing) {
            FOpen.push_back({name, QStringView(FPage).mid(lt, gt + 1 - lt)});
            return;
        }
        for (auto it = FOpen.rbegin(); it != FOpen.rend(); ++it) {
            if (it->Name == name) {
                FOpen.erase(std::next(it).base());
                return;
            }
        }
    }

    // The open formatting tags end before a block tag and open again after it.
    void Block(qsizetype lt, qsizetype gt) {
        CopyTo(lt);
        for (auto it = FOpen.rbegin(); it != FOpen.rend(); ++it)
            FOut += QStringLiteral("</") + it->Name + QLatin1Char('>');
        CopyTo(gt + 1);
        for (const OpenTag& tag : FOpen)
            FOut += tag.Start;
    }

    const QString& FPage;
    ViewCuts* FCuts;
    QString FOut;
    std::vector<OpenTag> FOpen;
    qsizetype FDone = 0; // copied up to here
};

} // namespace

QString PageForView(const QString& page) {
    return ViewCopy(page, nullptr).Run();
}

QString PageForView(const QString& page, ViewCuts& cuts) {
    return ViewCopy(page, &cuts).Run();
}

} // namespace scrivlet
