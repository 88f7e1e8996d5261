// A page as Qt's rich-text parser needs it to show what a browser shows.
#pragma once

#include <QString>

namespace scrivlet {

// Page with each "<" that starts no tag (not followed by a letter, "/", "!" or "?") written as
// "&lt;", since Qt's parser stops at it where a browser shows it as text; and with the
// formatting tags left open (<b>, <i>, <font> ...) closed before each block and opened again
// after it, since a browser carries them on to the rest of the page where Qt ends them with
// the block. Comments, scripts, style sheets and the title pass unchanged.
QString PageForView(const QString& page);

} // namespace scrivlet
