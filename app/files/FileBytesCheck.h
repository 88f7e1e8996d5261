// The check every loaded file passes first: UTF-16 is decoded, other bytes with a NUL refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scrivlet {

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

} // namespace scrivlet
