// Decoding of loaded files.
#include "app/files/FileText.h"

#include "app/files/LineBreaks.h"
#include "text/Windows1252.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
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

#if defined(__x86_64__) && defined(__GNUC__)
#define SCRIVLET_VECTOR_UTF8 1

// The error bits of one block given the block before it (see ValidFromVector).
__attribute__((target("ssse3"), always_inline)) inline __m128i
Utf8Errors(__m128i in, __m128i prev, __m128i byte1High, __m128i byte1Low, __m128i byte2High) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i prev1 = _mm_alignr_epi8(in, prev, 15);
    const __m128i special = _mm_and_si128(
        _mm_and_si128(_mm_shuffle_epi8(byte1High, _mm_and_si128(_mm_srli_epi16(prev1, 4), nibble)),
                      _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, nibble))),
        _mm_shuffle_epi8(byte2High, _mm_and_si128(_mm_srli_epi16(in, 4), nibble)));
    const __m128i third =
        _mm_subs_epu8(_mm_alignr_epi8(in, prev, 14), _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m128i fourth =
        _mm_subs_epu8(_mm_alignr_epi8(in, prev, 13), _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m128i must =
        _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_xor_si128(must, special);
}

// Sixteen bytes at a time with three table lookups per byte pair (the lead's high and low
// nibble, the next byte's high nibble): each table marks the errors its nibble allows, and a
// pair is bad when all three agree. A separate check wants continuation bytes after three- and
// four-byte leads. Needs SSSE3 for the lookups.
__attribute__((target("ssse3"))) bool ValidFromVector(const unsigned char* s, std::size_t i,
                                                      std::size_t n) {
    constexpr char TooShort = 1 << 0, TooLong = 1 << 1, Overlong3 = 1 << 2, TooLarge = 1 << 3,
                   Surrogate = 1 << 4, Overlong2 = 1 << 5, TooLarge1000 = 1 << 6,
                   Overlong4 = 1 << 6, TwoConts = static_cast<char>(1 << 7),
                   Carry = TooShort | TooLong | TwoConts;
    const __m128i byte1High = _mm_setr_epi8(
        TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TwoConts, TwoConts,
        TwoConts, TwoConts, TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate,
        TooShort | TooLarge | TooLarge1000 | Overlong4);
    const __m128i byte1Low =
        _mm_setr_epi8(Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry,
                      Carry | TooLarge, Carry | TooLarge | TooLarge1000,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000 | Surrogate,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000);
    const __m128i byte2High = _mm_setr_epi8(
        TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
        TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,
        TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,
        TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
        TooLong | Overlong2 | TwoConts | Surrogate | TooLarge, TooShort, TooShort, TooShort,
        TooShort);
    __m128i prev = _mm_setzero_si128();
    __m128i error = _mm_setzero_si128();
    const auto failed = [](__m128i e) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(e, _mm_setzero_si128())) != 0xFFFF;
    };
    for (std::size_t checked = i; i + 16 <= n; i += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        error = _mm_or_si128(error, Utf8Errors(in, prev, byte1High, byte1Low, byte2High));
        prev = in;
        // Windows-1252 text fails early: stop at the first kilobyte that holds an error.
        if (i - checked >= 1024) {
            if (failed(error))
                return false;
            checked = i;
        }
    }
    // The rest, then ASCII after the end: a sequence cut short shows as too short.
    unsigned char tail[16] = {};
    std::memcpy(tail, s + i, n - i);
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail));
    error = _mm_or_si128(error, Utf8Errors(last, prev, byte1High, byte1Low, byte2High));
    error =
        _mm_or_si128(error, Utf8Errors(_mm_setzero_si128(), last, byte1High, byte1Low, byte2High));
    return !failed(error);
}
#endif

bool Utf8CheckFrom(const unsigned char* s, std::size_t i, std::size_t n) {
#if defined(SCRIVLET_VECTOR_UTF8)
    static const bool vector = __builtin_cpu_supports("ssse3");
    if (vector)
        return ValidFromVector(s, i, n);
#endif
    return ValidFrom(s, i, n);
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    return Utf8CheckFrom(reinterpret_cast<const unsigned char*>(bytes.data()), 0, bytes.size());
}

TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom))
        return TextEncoding::Utf8;
    // One pass: up to the first byte above 127 nothing can be invalid.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t first = FirstHighByte(s, bytes.size());
    return first < bytes.size() && Utf8CheckFrom(s, first, bytes.size())
               ? TextEncoding::Utf8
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

namespace scrivlet {

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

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

std::string RefusalText(const CheckedFileBytes& checked) {
    const std::string order = checked.BigEndian ? "UTF-16 big endian" : "UTF-16 little endian";
    const std::string at = " at byte " + std::to_string(checked.Offset);
    switch (checked.Refusal) {
    case FileBytesRefusal::None:
        return {};
    case FileBytesRefusal::HoldsNul:
        return "not a text file (it holds NUL bytes)";
    case FileBytesRefusal::Utf16OddLength:
        return "not valid " + order + " (an odd number of bytes)";
    case FileBytesRefusal::Utf16UnpairedSurrogate:
        return "not valid " + order + " (an unpaired surrogate" + at + ")";
    case FileBytesRefusal::Utf16HoldsNul:
        return "not a text file (its " + order + " holds U+0000" + at + ")";
    }
    return {};
}

} // namespace scrivlet
