// The check every loaded file passes first: UTF-16 is decoded, other bytes with a NUL refused.
#pragma once

#include "text/Utf16.h"

#include <cstddef>
#include <functional>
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
    // The text when Utf16: as UTF-8, its mark written as the UTF-8 mark, so the UTF-8 reading
    // drops that mark and only it; or, when asked for Windows-1252, in the pane text's
    // Windows-1252 with no mark. Empty otherwise, the bytes stand as they are.
    std::string Text;
    // Offset in the file of the first byte that made the bytes refused.
    std::size_t Offset = 0;
};

// Decoding UTF-16 tells Consumed, when given, every so often how far into Bytes it has read,
// so a caller holding them can give that memory back as the text grows.
CheckedFileBytes CheckFileBytes(std::string_view bytes,
                                const std::function<void(std::size_t)>& consumed = {});

// The same check for a file of Total bytes that starts with a UTF-16 mark (big endian when
// BigEndian), read a piece at a time rather than held: Read(offset, to, size) puts up to Size
// of the file's bytes from Offset into To and returns how many, 0 only at the end. Into
// Windows1252, the text gives the same page through the converter's fastest scan, and takes
// one byte for each accented letter where UTF-8 takes two.
CheckedFileBytes
CheckUtf16InPieces(std::size_t total, bool bigEndian,
                   const std::function<std::size_t(std::size_t, char*, std::size_t)>& read,
                   Utf16Into into = Utf16Into::Utf8);

// True when the bytes start with a UTF-16 byte-order mark; NUL bytes are then characters'
// halves, not a sign of a binary file.
bool HasUtf16Mark(std::string_view bytes);

} // namespace scrivlet
