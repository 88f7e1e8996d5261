// UTF-8 sequences, read and written one character at a time: the one decoder that the load
// rule, the converter's file scan and the byte searches' plain check share.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace scrivlet {

// Well-formed sequences by their first byte (0xC0 up): the length, and the range of the second
// byte, which rules out overlong forms, surrogates and code points above U+10FFFF. Length 0:
// no sequence starts with that byte.
struct Utf8Lead {
    unsigned char Length = 0, Low = 0x80, High = 0xBF;
};

constexpr std::array<Utf8Lead, 64> MakeUtf8Leads() {
    std::array<Utf8Lead, 64> leads{};
    for (unsigned c = 0xC2; c <= 0xDF; ++c)
        leads[c - 0xC0].Length = 2;
    for (unsigned c = 0xE0; c <= 0xEF; ++c)
        leads[c - 0xC0].Length = 3;
    for (unsigned c = 0xF0; c <= 0xF4; ++c)
        leads[c - 0xC0].Length = 4;
    leads[0xE0 - 0xC0].Low = 0xA0;  // below: overlong
    leads[0xED - 0xC0].High = 0x9F; // above: surrogates
    leads[0xF0 - 0xC0].Low = 0x90;  // below: overlong
    leads[0xF4 - 0xC0].High = 0x8F; // above: past U+10FFFF
    return leads;
}

inline constexpr std::array<Utf8Lead, 64> Utf8Leads = MakeUtf8Leads();

// Length of the well-formed UTF-8 sequence at s[0, left), or 0 when there is none (overlong
// forms, surrogates, code points above U+10FFFF and sequences cut short are not); cp receives
// its code point. left must be at least 1.
inline unsigned DecodeUtf8(const unsigned char* s, std::size_t left, char32_t& cp) {
    const unsigned char c = s[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if (c < 0xC0)
        return 0;
    const Utf8Lead lead = Utf8Leads[c - 0xC0];
    if (lead.Length == 0 || left < lead.Length || s[1] < lead.Low || s[1] > lead.High)
        return 0;
    char32_t value = (char32_t(c & (0x7F >> lead.Length)) << 6) | (s[1] & 0x3F);
    for (unsigned k = 2; k < lead.Length; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (s[k] & 0x3F);
    }
    cp = value;
    return lead.Length;
}

// Writes the UTF-8 sequence of a code point (not a surrogate, at most U+10FFFF) at o, which has
// room for four bytes; returns the end of what was written.
inline char* WriteUtf8(char* o, char32_t cp) {
    if (cp < 0x80) {
        *o++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<char>(0xC0 | (cp >> 6));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (cp >> 12));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (cp >> 18));
        *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return o;
}

// Appends the UTF-8 sequence of a code point (not a surrogate, at most U+10FFFF).
inline void AppendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(WriteUtf8(bytes, cp) - bytes));
}

} // namespace scrivlet
