// Runs of ASCII go eight units at a time; every other unit is decoded on its own.
#include "text/Utf16.h"

#include "text/ByteSearch.h"

#include <algorithm>

namespace scrivlet {

Utf16Check DecodeUtf16ToUtf8(std::string_view units, bool bigEndian, std::string& out,
                             const std::function<void(std::size_t)>& consumed) {
    Utf16Check check;
    const auto* s = reinterpret_cast<const unsigned char*>(units.data());
    const std::size_t n = units.size();
    const auto fail = [&](Utf16Fault fault, std::size_t at) {
        check.Fault = fault;
        check.Offset = at;
        out.clear();
        out.shrink_to_fit();
        return check;
    };
    if (n % 2 != 0)
        return fail(Utf16Fault::OddLength, n - 1);
    const auto unit = [&](std::size_t i) -> char32_t {
        return bigEndian ? (char32_t(s[i]) << 8) | s[i + 1] : (char32_t(s[i + 1]) << 8) | s[i];
    };
    // Written through a pointer into room made ahead: one byte a unit covers text that is
    // mostly ASCII, and the rest grows as it comes.
    const std::size_t start = out.size();
    out.resize(start + n / 2 + n / 16 + 64);
    char* o = out.data() + start;
    char* end = out.data() + out.size();
    std::size_t nextRelease = Utf16ReleaseStep;
    std::size_t i = 0;
    while (i < n) {
        if (static_cast<std::size_t>(end - o) < 16) {
            const std::size_t used = static_cast<std::size_t>(o - out.data());
            out.resize(out.size() + out.size() / 2 + 64);
            o = out.data() + used;
            end = out.data() + out.size();
        }
        if (consumed && i >= nextRelease) {
            consumed(i);
            nextRelease = i + Utf16ReleaseStep;
        }
        if (n - i >= 16 && bytes::NarrowUtf16Ascii8(s + i, bigEndian, o)) {
            o += 8;
            i += 16;
            continue;
        }
        char32_t cp = unit(i);
        if (cp == 0)
            return fail(Utf16Fault::HoldsNul, i);
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return fail(Utf16Fault::UnpairedSurrogate, i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const char32_t low = i + 2 < n ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return fail(Utf16Fault::UnpairedSurrogate, i);
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        i += 2;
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
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return check;
}

} // namespace scrivlet
