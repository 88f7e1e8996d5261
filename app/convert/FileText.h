// How the bytes of a loaded file become pane text.
#pragma once

#include <string>
#include <string_view>

namespace scrivlet {

enum class TextEncoding { Windows1252, Utf8 };

// UTF-8 when the bytes start with the UTF-8 byte-order mark, or hold a byte of 128 or more and
// are valid UTF-8 throughout; Windows-1252 otherwise.
TextEncoding DetectEncoding(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

// Windows-1252 bytes for UTF-8 text (byte-order mark dropped); characters the code page cannot
// hold become "&#N;". Invalid sequences are taken byte by byte as Windows-1252.
std::string Utf8ToWin1252(std::string_view utf8);

// The pane text of a file: decoded by DetectEncoding, line breaks normalised to CR LF.
std::string FileBytesToPaneText(std::string bytes, TextEncoding* detected = nullptr);

// True when the bytes hold a NUL: such a file is not text.
bool LooksBinary(std::string_view bytes);

} // namespace scrivlet
