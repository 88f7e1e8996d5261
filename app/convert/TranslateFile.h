// Character translation straight from a loaded file's bytes: decoding and line-break
// normalisation happen inside the scan, so the pane text is never built in memory.
#pragma once

#include "app/convert/ByteSink.h"
#include "app/files/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace scrivlet {

// The pane text that Bytes stand for: UTF-8 (byte-order mark dropped, characters the code page
// cannot hold as "&#N;", invalid sequences byte by byte) when Encoding says so, else
// Windows-1252; every line break CR LF. These functions work on that text without building it.

// Translates it into Sink exactly as TranslateBodyTo would; returns its length (the count).
std::size_t TranslateFileBytesTo(std::string_view bytes, TextEncoding encoding, ByteSink& sink);

// Its first line, without the line break.
std::string FirstPaneLine(std::string_view bytes, TextEncoding encoding);

// True when it is empty.
bool PaneTextIsEmpty(std::string_view bytes, TextEncoding encoding);

} // namespace scrivlet
