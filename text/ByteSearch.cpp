// UTF-8 checks of the byte searches.
#include "text/ByteSearch.h"

#include "text/Utf8.h"

#include <cstring>

#if defined(SCRIVLET_HAVE_SSE2) && defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#define SCRIVLET_VECTOR_UTF8 1
#endif

namespace scrivlet::bytes {

namespace {

// Sequence by sequence, with Skip finding the next byte above 127.
template <std::size_t (*Skip)(const unsigned char*, std::size_t)>
bool ValidBySequences(const unsigned char* s, std::size_t n) {
    for (std::size_t i = Skip(s, n); i < n; i += Skip(s + i, n - i)) {
        char32_t cp;
        const std::size_t len = DecodeUtf8(s + i, n - i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

#if defined(SCRIVLET_VECTOR_UTF8)
// The error bits of one block given the block before it (see ValidVector).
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
__attribute__((target("ssse3"))) bool ValidVector(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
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
    if (n > i)
        std::memcpy(tail, s + i, n - i);
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail));
    error = _mm_or_si128(error, Utf8Errors(last, prev, byte1High, byte1Low, byte2High));
    error =
        _mm_or_si128(error, Utf8Errors(_mm_setzero_si128(), last, byte1High, byte1Low, byte2High));
    return !failed(error);
}
#endif

} // namespace

bool Plain::ValidUtf8(const unsigned char* s, std::size_t n) {
    return ValidBySequences<Plain::FirstHigh>(s, n);
}

#if defined(SCRIVLET_HAVE_SSE2)
bool Simd::ValidUtf8(const unsigned char* s, std::size_t n) {
#if defined(SCRIVLET_VECTOR_UTF8)
    static const bool vector = __builtin_cpu_supports("ssse3");
    if (vector)
        return ValidVector(s, n);
#endif
    return ValidBySequences<Simd::FirstHigh>(s, n);
}
#endif

} // namespace scrivlet::bytes
