// How a file's bytes become text, decided in one place: a code page the user names, or the load
// rule (UTF-16 by its mark, UTF-8 when valid, Windows-1252 otherwise); the refusals (NUL bytes,
// bad UTF-16, bytes foreign to the named code page); and the hint for Windows-1252 that looks
// like another code page.
#pragma once

#include "app/files/EncodingHint.h"
#include "app/files/TextEncoding.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace scrivlet {

struct FileBytes {
    std::string_view Bytes;
    // Set when the bytes can also be read a piece at a time (a mapped file): UTF-16 is then read
    // that way, straight into Windows-1252, which is faster than through the mapping.
    std::function<std::size_t(std::size_t at, char* to, std::size_t size)> ReadAt;
    // Told every so often how far decoding has read, so that memory can be given back.
    std::function<void(std::size_t)> Consumed;
};

struct FileText {
    // The reason the bytes are not text, as it follows "FILE: "; empty when they are.
    std::string Refusal;
    // True when the text is Storage (decoded); else it is the bytes themselves.
    bool Decoded = false;
    std::string Storage;
    TextEncoding Encoding = TextEncoding::Windows1252;
    // The file was UTF-16 of that byte order, which the window writes back as it came; Storage
    // holds it decoded (as UTF-8 with its mark, or Windows-1252 when read in pieces).
    bool Utf16 = false, BigEndian = false;
    // Only for bytes read as Windows-1252 by the load rule.
    EncodingHint Hint;

    std::string_view Text(std::string_view bytes) const { return Decoded ? Storage : bytes; }
};

// Encoding: a name iconv knows, or empty for the load rule.
FileText ReadFileText(const FileBytes& file, const std::string& encoding);

} // namespace scrivlet
