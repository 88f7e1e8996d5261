// A page as Qt's rich-text parser needs it to show what a browser shows.
#pragma once

#include <QString>
#include <vector>

namespace scrivlet {

// Page with each "<" that starts no tag (not followed by a letter, "/", "!" or "?") written as
// "&lt;", since Qt's parser stops at it where a browser shows it as text; and with the
// formatting tags left open (<b>, <i>, <font> ...) closed before each block and opened again
// after it, since a browser carries them on to the rest of the page where Qt ends them with
// the block. Comments, scripts, style sheets and the title pass unchanged.
QString PageForView(const QString& page);

// Where a page may be cut for its parts to be prepared apart, and its markup in one number.
struct ViewCuts {
    // Each "<p" that opens a paragraph with no formatting tag left open.
    std::vector<qsizetype> Paragraphs;
    // Of the tags, comments, scripts, style sheets and titles, and a tag left unended with the
    // rest of the page: two pages that differ only outside them differ in their text only.
    quint64 Markup = 0;
};
// PageForView that also notes Cuts.
QString PageForView(const QString& page, ViewCuts& cuts);

} // namespace scrivlet
