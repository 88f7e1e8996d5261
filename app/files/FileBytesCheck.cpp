// The load check: UTF-16 decoded to UTF-8, NUL bytes refused.
#include "app/files/FileBytesCheck.h"

#include "text/Utf8.h"

#include <cstring>

namespace scrivlet {

namespace {

void DecodeUtf16(std::string_view bytes, CheckedFileBytes& result) {
    const bool big = result.BigEndian;
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto hi = static_cast<unsigned char>(bytes[big ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(bytes[big ? i + 1 : i]);
        return static_cast<char16_t>((hi << 8) | lo);
    };
    const auto refuse = [&](FileBytesRefusal why, std::size_t at) {
        result.Refusal = why;
        result.Offset = at;
        result.Utf8.clear();
        result.Utf8.shrink_to_fit();
    };
    if (bytes.size() % 2 != 0)
        return refuse(FileBytesRefusal::Utf16OddLength, bytes.size() - 1);
    std::string& out = result.Utf8;
    // Most such files are mostly ASCII: one UTF-8 byte per two bytes read.
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        char32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            const char16_t low = i + 2 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return refuse(FileBytesRefusal::Utf16UnpairedSurrogate, i);
            cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return refuse(FileBytesRefusal::Utf16UnpairedSurrogate, i);
        } else if (u == 0) {
            return refuse(FileBytesRefusal::Utf16HoldsNul, i);
        }
        AppendUtf8(out, cp);
    }
}

} // namespace

bool HasUtf16Mark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

CheckedFileBytes CheckFileBytes(std::string_view bytes) {
    CheckedFileBytes result;
    if (HasUtf16Mark(bytes)) {
        result.Utf16 = true;
        result.BigEndian = bytes[0] == '\xFE';
        DecodeUtf16(bytes, result);
        return result;
    }
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        result.Refusal = FileBytesRefusal::HoldsNul;
        result.Offset = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data());
    }
    return result;
}

} // namespace scrivlet
