// Which encoding a loaded file's bytes are read in.
#pragma once

#include <string_view>

namespace scrivlet {

// How a file's text is written. The converter reads Windows-1252 and UTF-8; UTF-16 is turned
// into UTF-8 before it gets there (CheckFileBytes), and only the window writes it back.
enum class TextEncoding { Windows1252, Utf8, Utf16LE, Utf16BE };

// UTF-8 when the bytes start with the UTF-8 byte-order mark, or hold a byte of 128 or more and
// are valid UTF-8 throughout; Windows-1252 otherwise.
TextEncoding DetectEncoding(std::string_view bytes);

} // namespace scrivlet
