// Byte searches of the hot loops, each as a plain loop and, where the processor has them, in
// 16-byte vector instructions with the same result. The plain loops are the reference; building
// with SCRIVLET_NO_SIMD makes them the ones in use, so the sanitizers see every access.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define SCRIVLET_HAVE_SSE2 1
#endif

namespace scrivlet::bytes {

namespace Plain {

// Bit k set when p[k] (k < 16) may need work in a page: '<', '&', '@', '.', LF, cr, or a byte
// above 127.
inline std::uint32_t Specials16(const unsigned char* p, unsigned char cr) {
    std::uint32_t mask = 0;
    for (int k = 0; k < 16; ++k) {
        const unsigned char c = p[k];
        const bool hit =
            c == '<' || c == '&' || c == '@' || c == '.' || c == '\n' || c == cr || c >= 0x80;
        mask |= static_cast<std::uint32_t>(hit) << k;
    }
    return mask;
}

// The first byte above 127 in s[0, n), or n.
inline std::size_t FirstHigh(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n && s[i] < 0x80)
        ++i;
    return i;
}

// When s[0, 16) is ASCII without CR or LF: d[0, 16) gets it as UTF-16 and the answer is true.
// Otherwise nothing is written.
inline bool WidenAscii16(const unsigned char* s, char16_t* d) {
    for (int k = 0; k < 16; ++k)
        if (s[k] >= 0x80 || s[k] == '\r' || s[k] == '\n')
            return false;
    for (int k = 0; k < 16; ++k)
        d[k] = s[k];
    return true;
}

// How many of s[0, 8) from the start are ASCII other than CR and LF; those go to o as bytes.
// o must have room for 16 bytes (the vector form stores that many).
inline unsigned NarrowAscii8(const char16_t* s, char* o) {
    unsigned k = 0;
    for (; k < 8 && s[k] < 0x80 && s[k] != u'\r' && s[k] != u'\n'; ++k)
        o[k] = static_cast<char>(s[k]);
    return k;
}

// How many of the sixteen UTF-16 units at s (32 bytes, big endian when Big) from the start
// are ASCII other than U+0000; those go to o as bytes. o must have room for 16 bytes (the
// vector form stores them all).
inline unsigned NarrowUtf16Ascii16(const unsigned char* s, bool big, char* o) {
    unsigned k = 0;
    for (; k < 16; ++k) {
        const unsigned hi = s[2 * k + (big ? 0 : 1)], lo = s[2 * k + (big ? 1 : 0)];
        if (hi != 0 || lo == 0 || lo >= 0x80)
            break;
        o[k] = static_cast<char>(lo);
    }
    return k;
}

// The same for the units that stand as one byte in Windows-1252: U+0001 to U+007F and U+00A0
// to U+00FF.
inline unsigned NarrowUtf16Latin16(const unsigned char* s, bool big, char* o) {
    unsigned k = 0;
    for (; k < 16; ++k) {
        const unsigned hi = s[2 * k + (big ? 0 : 1)], lo = s[2 * k + (big ? 1 : 0)];
        if (hi != 0 || lo == 0 || (lo >= 0x80 && lo < 0xA0))
            break;
        o[k] = static_cast<char>(lo);
    }
    return k;
}

// Whether all thirty-two units at s (64 bytes) stand as one byte in Windows-1252; they then go
// to o as bytes. o must have room for 32 bytes, which may be written either way.
inline bool NarrowUtf16Latin32(const unsigned char* s, bool big, char* o) {
    return NarrowUtf16Latin16(s, big, o) == 16 && NarrowUtf16Latin16(s + 32, big, o + 16) == 16;
}

// Whether s[0, n) is well-formed UTF-8: no overlong forms, surrogates or code points above
// U+10FFFF, no sequence cut short.
bool ValidUtf8(const unsigned char* s, std::size_t n);

// Bit k set when p[k] (k < 16) is c: the key scanner's search for one character.
inline std::uint32_t Equal16(const unsigned char* p, unsigned char c) {
    std::uint32_t mask = 0;
    for (int k = 0; k < 16; ++k)
        mask |= static_cast<std::uint32_t>(p[k] == c) << k;
    return mask;
}

// The first c in s[0, n), or n: the painter's and the key scanner's search for one character.
inline std::size_t FindByte(const unsigned char* s, std::size_t n, unsigned char c) {
    std::size_t i = 0;
    while (i < n && s[i] != c)
        ++i;
    return i;
}

// Bit k set when p[k] is first and p[k + gap] is last (k < 16): where a key of gap + 1
// characters may start.
inline std::uint32_t EqualEnds16(const unsigned char* p, std::size_t gap, unsigned char first,
                                 unsigned char last) {
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < 16; ++k)
        mask |= static_cast<std::uint32_t>(p[k] == first && p[k + gap] == last) << k;
    return mask;
}

} // namespace Plain

#if defined(SCRIVLET_HAVE_SSE2)
namespace Simd {

inline std::uint32_t Specials16(const unsigned char* p, unsigned char cr) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')),
                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('&'))),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(cr))),
                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('@')), _mm_cmpeq_epi8(v, _mm_set1_epi8('.'))));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(hits) | _mm_movemask_epi8(v));
}

inline std::size_t FirstHigh(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const auto high = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
        if (high != 0)
            return i + static_cast<std::size_t>(std::countr_zero(high));
    }
    return i + Plain::FirstHigh(s + i, n - i);
}

inline bool WidenAscii16(const unsigned char* s, char16_t* d) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    if ((_mm_movemask_epi8(breaks) | _mm_movemask_epi8(v)) != 0)
        return false;
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, zero));
    return true;
}

inline unsigned NarrowAscii8(const char16_t* s, char* o) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i ascii =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(-0x80)), _mm_setzero_si128());
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\r')),
                                        _mm_cmpeq_epi16(v, _mm_set1_epi16('\n')));
    const auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(breaks, ascii)));
    // Two mask bits a character; the bit past the last stops the count at eight.
    const auto take = static_cast<unsigned>(std::countr_zero(~plain | 0x10000u)) / 2;
    if (take > 0)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
    return take;
}

inline unsigned NarrowUtf16Ascii16(const unsigned char* s, bool big, char* o) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    if (big) {
        a = _mm_or_si128(_mm_slli_epi16(a, 8), _mm_srli_epi16(a, 8));
        b = _mm_or_si128(_mm_slli_epi16(b, 8), _mm_srli_epi16(b, 8));
    }
    // Signed saturation sends every unit above 0xFF to 0xFF or, from 0x8000 on, to 0: a byte
    // that is zero or has its top bit set marks a unit that is not ASCII or is U+0000.
    const __m128i narrow = _mm_packus_epi16(a, b);
    const auto other = static_cast<unsigned>(
        _mm_movemask_epi8(narrow) | _mm_movemask_epi8(_mm_cmpeq_epi8(narrow, _mm_setzero_si128())));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), narrow);
    return static_cast<unsigned>(std::countr_zero(other | 0x10000u));
}

inline unsigned NarrowUtf16Latin16(const unsigned char* s, bool big, char* o) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    // Each unit's two bytes apart, so nothing saturates.
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i first = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
    const __m128i second = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    const __m128i narrow = big ? second : first, high = big ? first : second;
    const __m128i zero = _mm_setzero_si128();
    const __m128i control =
        _mm_cmpeq_epi8(_mm_and_si128(narrow, _mm_set1_epi8(char(0xE0))), _mm_set1_epi8(char(0x80)));
    const auto other = static_cast<unsigned>(
        (~_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)) & 0xFFFF) |
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(narrow, zero), control)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), narrow);
    return static_cast<unsigned>(std::countr_zero(other | 0x10000u));
}

// The common case of a Latin text in one test: all four vectors' high bytes zero, and no low
// byte zero or a C1 control.
inline bool NarrowUtf16Latin32(const unsigned char* s, bool big, char* o) {
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i v[4];
    for (std::ptrdiff_t k = 0; k < 4; ++k)
        v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
    const __m128i first0 = _mm_packus_epi16(_mm_and_si128(v[0], low), _mm_and_si128(v[1], low));
    const __m128i first1 = _mm_packus_epi16(_mm_and_si128(v[2], low), _mm_and_si128(v[3], low));
    const __m128i second0 = _mm_packus_epi16(_mm_srli_epi16(v[0], 8), _mm_srli_epi16(v[1], 8));
    const __m128i second1 = _mm_packus_epi16(_mm_srli_epi16(v[2], 8), _mm_srli_epi16(v[3], 8));
    const __m128i narrow0 = big ? second0 : first0, narrow1 = big ? second1 : first1;
    const __m128i high = big ? _mm_or_si128(first0, first1) : _mm_or_si128(second0, second1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi8(char(0xE0)), c1 = _mm_set1_epi8(char(0x80));
    const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(narrow0, zero),
                                                  _mm_cmpeq_epi8(_mm_and_si128(narrow0, top), c1)),
                                     _mm_or_si128(_mm_cmpeq_epi8(narrow1, zero),
                                                  _mm_cmpeq_epi8(_mm_and_si128(narrow1, top), c1)));
    // One test for both: a high byte that is not zero, or a narrowed byte that may not stand.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)) ^ 0xFFFF) | _mm_movemask_epi8(bad))
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), narrow0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), narrow1);
    return true;
}

// Sixteen bytes at a time where the processor has SSSE3 (asked once), else sequence by
// sequence with the ASCII between them skipped sixteen bytes at a time.
bool ValidUtf8(const unsigned char* s, std::size_t n);

inline std::uint32_t Equal16(const unsigned char* p, unsigned char c) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)))));
}

// Keys of a tag-dense page are mostly a few characters apart, so this looks at 16 characters
// at a time and returns early rather than setting up a wide library search for each one.
inline std::size_t FindByte(const unsigned char* s, std::size_t n, unsigned char c) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        if (const std::uint32_t mask = Equal16(s + i, c))
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    return i + Plain::FindByte(s + i, n - i, c);
}

inline std::uint32_t EqualEnds16(const unsigned char* p, std::size_t gap, unsigned char first,
                                 unsigned char last) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + gap));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(a, _mm_set1_epi8(static_cast<char>(first))),
                      _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(last))))));
}

} // namespace Simd
#endif

#if defined(SCRIVLET_HAVE_SSE2) && !defined(SCRIVLET_NO_SIMD)
namespace Use = Simd;
#else
namespace Use = Plain;
#endif

using Use::Equal16;
using Use::EqualEnds16;
using Use::FindByte;
using Use::FirstHigh;
using Use::NarrowAscii8;
using Use::NarrowUtf16Ascii16;
using Use::NarrowUtf16Latin16;
using Use::NarrowUtf16Latin32;
using Use::Specials16;
using Use::ValidUtf8;
using Use::WidenAscii16;

// The first c in [from, end), or null; nothing is searched when from is not before end.
inline const char* FindChar(const char* from, const char* end, char c) {
    if (from >= end)
        return nullptr;
    const auto n = static_cast<std::size_t>(end - from);
    const std::size_t at =
        FindByte(reinterpret_cast<const unsigned char*>(from), n, static_cast<unsigned char>(c));
    return at < n ? from + at : nullptr;
}

} // namespace scrivlet::bytes
