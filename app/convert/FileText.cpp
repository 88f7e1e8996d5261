// Decoding of loaded files.
#include "app/convert/FileText.h"

#include "app/convert/LineBreaks.h"
#include "app/convert/Windows1252.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scrivlet {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one; cp receives the code
// point.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    const std::size_t left = s.size() - i;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF && left >= 2 && (b(i + 1) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x1F) << 6) | (b(i + 1) & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF && left >= 3 && (b(i + 1) & 0xC0) == 0x80 &&
        (b(i + 2) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x0F) << 12) | (char32_t(b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4 && left >= 4 && (b(i + 1) & 0xC0) == 0x80 &&
        (b(i + 2) & 0xC0) == 0x80 && (b(i + 3) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x07) << 18) | (char32_t(b(i + 1) & 0x3F) << 12) |
             (char32_t(b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

namespace {

// Length of the valid UTF-8 sequence starting with the byte above 127 at s[i], or 0. Checks
// the ranges of the second byte that rule out overlong forms, surrogates and code points
// beyond U+10FFFF, without building the code point.
inline std::size_t ValidSequenceAt(const unsigned char* s, std::size_t i, std::size_t n) {
    const unsigned char c = s[i];
    const auto cont = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        const unsigned char c1 = s[i + 1];
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        const unsigned char c1 = s[i + 1];
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

// Validates from a position where everything before is known to be ASCII or valid.
bool ValidFrom(const unsigned char* s, std::size_t i, std::size_t n) {
    while (i < n) {
#if defined(__SSE2__)
        // ASCII sixteen bytes at a time; at a byte above 127 jump straight to it.
        if (i + 16 <= n) {
            const int high =
                _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
            if (high == 0) {
                i += 16;
                continue;
            }
            i += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
        }
#endif
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = ValidSequenceAt(s, i, n);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

// The first byte above 127, or n.
std::size_t FirstHighByte(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const int high =
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        if (high != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    }
#endif
    while (i < n && s[i] < 0x80)
        ++i;
    return i;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    return ValidFrom(reinterpret_cast<const unsigned char*>(bytes.data()), 0, bytes.size());
}

TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom))
        return TextEncoding::Utf8;
    // One pass: up to the first byte above 127 nothing can be invalid.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t first = FirstHighByte(s, bytes.size());
    return first < bytes.size() && ValidFrom(s, first, bytes.size()) ? TextEncoding::Utf8
                                                                     : TextEncoding::Windows1252;
}

std::string Utf8ToWin1252(std::string_view utf8) {
    if (utf8.starts_with(Utf8Bom))
        utf8.remove_prefix(Utf8Bom.size());
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp;
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 0) {
            out.push_back(utf8[i]);
            ++i;
            continue;
        }
        AppendAsWin1252(out, cp);
        i += len;
    }
    return out;
}

std::string FileBytesToPaneText(std::string bytes, TextEncoding* detected) {
    const TextEncoding encoding = DetectEncoding(bytes);
    if (detected)
        *detected = encoding;
    if (encoding == TextEncoding::Utf8)
        bytes = Utf8ToWin1252(bytes);
    NormalizeLineBreaksInPlace(bytes);
    return bytes;
}

bool LooksBinary(std::string_view bytes) {
    return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

} // namespace scrivlet
