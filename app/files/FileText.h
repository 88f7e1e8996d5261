// How the bytes of a loaded file become pane text.
#pragma once

#include <string>
#include <string_view>

namespace scrivlet {

// How a file's text is written. The converter reads Windows-1252 and UTF-8; UTF-16 is turned
// into UTF-8 before it gets there (CheckFileBytes), and only the window writes it back.
enum class TextEncoding { Windows1252, Utf8, Utf16LE, Utf16BE };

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

// The part of the load rule that the window and scrivlet-convert share before any UTF-8 or
// Windows-1252 reading: bytes that start with a UTF-16 byte-order mark (FF FE little endian,
// FE FF big endian) are UTF-16 and are decoded to UTF-8; any other bytes holding a NUL are not
// text. UTF-16 that is not valid, or that holds U+0000, is refused too.
enum class FileBytesRefusal {
    None,
    HoldsNul,
    Utf16OddLength,
    Utf16UnpairedSurrogate,
    Utf16HoldsNul
};

struct CheckedFileBytes {
    FileBytesRefusal Refusal = FileBytesRefusal::None;
    bool Utf16 = false;
    bool BigEndian = false;
    // The text as UTF-8 (mark dropped) when Utf16; empty otherwise, the bytes stand as they are.
    std::string Utf8;
    // Offset in the file of the first byte that made the bytes refused.
    std::size_t Offset = 0;
};

CheckedFileBytes CheckFileBytes(std::string_view bytes);

// True when the bytes start with a UTF-16 byte-order mark; NUL bytes are then characters'
// halves, not a sign of a binary file.
bool HasUtf16Mark(std::string_view bytes);

// The reason for a refusal, as it follows "FILE: " in a message.
std::string RefusalText(const CheckedFileBytes& checked);

} // namespace scrivlet
