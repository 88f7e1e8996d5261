// Character translation: turns source text into the body text of a web page.
#pragma once

#include "app/convert/ByteSink.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace scrivlet {

struct TranslatedBody {
    std::string Body;
    std::size_t Count = 0; // characters consumed: always the length of the source
};

// Copies tags and character references the user typed, writes "@" and "." (and 38 letters and
// signs beyond ASCII) as numeric references, raises footnote digits and starts a paragraph at
// every line break. Windows-1252 bytes in, Windows-1252 bytes out.
TranslatedBody TranslateBody(std::string_view text);

// The same translation, handed to Sink in pieces; returns the count.
std::size_t TranslateBodyTo(std::string_view text, ByteSink& sink);

} // namespace scrivlet
