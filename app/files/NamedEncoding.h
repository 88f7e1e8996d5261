// Text in a code page the user names (windows-1250, cp1251, koi8-r, ...), read through the C
// library's iconv; whatever that knows is accepted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlet {

// True when iconv can read text in Name.
bool EncodingKnown(const std::string& name);

struct NamedDecoding {
    std::string Utf8;       // the text (a byte-order mark at its start dropped)
    std::string Error;      // empty when read; else the reason, as it follows "FILE: "
    std::size_t Offset = 0; // where in the bytes a byte that is no character stands
    bool Ok() const { return Error.empty(); }
};

// Bytes that do not belong to Name, or a character U+0000, make the reading fail.
NamedDecoding DecodeNamedEncoding(std::string_view bytes, const std::string& name);

// The code pages the window offers, with what each is for.
struct CommonEncoding {
    const char* Name;
    const char* Description;
};
const std::vector<CommonEncoding>& CommonEncodings();

} // namespace scrivlet
