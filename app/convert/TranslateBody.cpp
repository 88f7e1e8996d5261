// Character translation. Outside tags and references a lookup table finds the next byte that
// needs work and the bytes before it are copied as one block; inside them the scan goes one
// step at a time, exactly in the order of its cycle (tag end, tag step, entity end, entity
// step, text step).
#include "app/convert/TranslateBody.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace scrivlet {

namespace {

enum ByteClass : unsigned char { Plain, At, Dot, Ref, Lf, Lt, Amp };

// Bytes written as "&#N;": accented letters, ß, æ and the currency signs ƒ ¢ £ ¥.
constexpr unsigned char ReferencedBytes[] = {
    131, 162, 163, 165, 196, 197, 198, 199, 201, 209, 214, 220, 223, 224, 225, 226, 228, 229, 230,
    231, 232, 233, 234, 235, 236, 237, 238, 239, 241, 242, 243, 244, 246, 249, 250, 251, 252, 255};

struct Reference {
    char Text[8]; // "&#NNN;" padded, so it can be copied as one 8-byte block
    unsigned char Size;
};

struct Tables {
    std::array<ByteClass, 256> Class{};
    std::array<Reference, 256> References{};

    Tables() {
        Class['@'] = At;
        Class['.'] = Dot;
        Class['\n'] = Lf;
        Class['<'] = Lt;
        Class['&'] = Amp;
        for (const unsigned char b : ReferencedBytes) {
            Class[b] = Ref;
            const unsigned codePoint = b == 131 ? 402 : b; // ƒ is U+0192
            const std::string text = "&#" + std::to_string(codePoint) + ";";
            std::memcpy(References[b].Text, text.data(), text.size());
            References[b].Size = static_cast<unsigned char>(text.size());
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

// The scan. Output goes into a fixed block through a local write pointer (a char pointer
// kept in a member would have to be reloaded after every byte written) and is handed to the
// sink when the block fills.
class Translator {
public:
    Translator(std::string_view text, ByteSink& sink)
        : T(GetTables()), Text(text.data()), N(text.size()), Sink(sink) {}

    void Run() {
        const char* const t = Text;
        const std::size_t n = N;
        const auto cls = [&](std::size_t i) { return T.Class[static_cast<unsigned char>(t[i])]; };
        char* w = Block;
        char* const end = Block + sizeof(Block);
        const auto flush = [&] {
            Sink.Write(Block, static_cast<std::size_t>(w - Block));
            w = Block;
        };
        // Room for the longest translation of one step ("&#46;<sup>N</sup>", 17 bytes).
        const auto room = [&] {
            if (end - w < 64)
                flush();
        };
        const auto put = [&](const char* s, std::size_t size) {
            std::memcpy(w, s, size);
            w += size;
        };
        const auto putRun = [&](const char* s, std::size_t size) {
            while (size > 0) {
                room();
                const std::size_t take = std::min(size, static_cast<std::size_t>(end - w));
                put(s, take);
                s += take;
                size -= take;
            }
        };
        // The text rules for the byte at pos, both states off; returns the next position.
        const auto textStep = [&](std::size_t pos) -> std::size_t {
            const unsigned char c = static_cast<unsigned char>(t[pos]);
            room();
            switch (T.Class[c]) {
            case At:
                put("&#64;", 5);
                return pos + 1;
            case Dot:
                put("&#46;", 5);
                // The digit after a "." is read by the text step too, so its footnote test
                // is done here: the digit must be followed by a blank.
                if (pos + 2 < n && t[pos + 1] >= '1' && t[pos + 1] <= '9' && t[pos + 2] == ' ') {
                    put("<sup>", 5);
                    *w++ = t[pos + 1];
                    put("</sup>", 6);
                    return pos + 2;
                }
                return pos + 1;
            case Ref:
                std::memcpy(w, T.References[c].Text, 8);
                w += T.References[c].Size;
                return pos + 1;
            case Lf:
                put("\n<P>\r\n", 6);
                return pos + 1;
            default:
                *w++ = static_cast<char>(c);
                return pos + 1;
            }
        };

        std::size_t pos = 0;
        bool inTag = false, inEntity = false;
        while (pos < n) {
            if (!inTag && !inEntity) {
                // Plain text: copy up to the next byte that needs work, translate it, go on,
                // until a tag or a reference begins.
                const std::size_t next = NextSpecial(pos);
                const std::size_t run = next - pos;
                if (run > 0 && run <= 16 && pos + 16 <= n) {
                    room();
                    std::memcpy(w, t + pos, 16);
                    w += run;
                } else if (run > 0) {
                    putRun(t + pos, run);
                }
                pos = next;
                if (pos >= n)
                    break;
                const ByteClass c = cls(pos);
                if (c == Lt) {
                    // Tag step; the entity step then looks at the next byte in the same cycle.
                    room();
                    inTag = true;
                    *w++ = '<';
                    ++pos;
                    if (pos < n && t[pos] == '&') {
                        inEntity = true;
                        *w++ = '&';
                        ++pos;
                    }
                } else if (c == Amp) {
                    room();
                    inEntity = true;
                    *w++ = '&';
                    ++pos;
                } else {
                    pos = textStep(pos);
                }
                continue;
            }
            // A state is on: one full cycle, step by step.
            room();
            char c = t[pos];
            if (c == '>' && inTag)
                inTag = false;
            if (c == '<' || inTag) {
                inTag = true;
                if (c == '@')
                    put("&#64;", 5);
                else if (c == '.')
                    put("&#46;", 5);
                else
                    *w++ = c;
                ++pos;
                if (pos >= n)
                    break;
                c = t[pos];
            }
            if (c == ';' && inEntity)
                inEntity = false;
            if (c == '&' || inEntity) {
                inEntity = true;
                *w++ = c;
                ++pos;
            }
            if (inTag || inEntity)
                continue;
            pos = textStep(pos);
        }
        flush();
    }

private:
    // The first byte at or after pos that is not plain text (or N). Sixteen bytes at a time
    // where the processor allows: candidates are the five ASCII specials and every byte
    // above 127, which the table then settles.
    std::size_t NextSpecial(std::size_t pos) const {
        const unsigned char* const t = reinterpret_cast<const unsigned char*>(Text);
#if defined(__SSE2__)
        const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), at = _mm_set1_epi8('@'),
                      dot = _mm_set1_epi8('.'), lf = _mm_set1_epi8('\n');
        const auto candidates = [&](std::size_t at16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at16));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, at), _mm_cmpeq_epi8(v, dot)),
                             _mm_cmpeq_epi8(v, lf)));
            return static_cast<std::uint32_t>(_mm_movemask_epi8(hits) | _mm_movemask_epi8(v));
        };
        while (pos + 32 <= N) {
            std::uint32_t mask = candidates(pos) | (candidates(pos + 16) << 16);
            while (mask) {
                const std::size_t i = pos + static_cast<std::size_t>(__builtin_ctz(mask));
                if (T.Class[t[i]] != Plain)
                    return i;
                mask &= mask - 1;
            }
            pos += 32;
        }
#endif
        while (pos < N && T.Class[t[pos]] == Plain)
            ++pos;
        return pos;
    }

    const Tables& T;
    const char* Text;
    std::size_t N;
    ByteSink& Sink;
    char Block[64 * 1024];
};

} // namespace

std::size_t TranslateBodyTo(std::string_view text, ByteSink& sink) {
    auto translator = std::make_unique<Translator>(text, sink);
    translator->Run();
    return text.size();
}

namespace {

// A large body is written into fresh memory; on Linux, huge pages save most of the cost of
// touching it for the first time.
void AdviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = 2u << 20;
    if (size < 4 * huge)
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

} // namespace

TranslatedBody TranslateBody(std::string_view text) {
    TranslatedBody result;
    // Prose grows by a few per cent, text full of references by half; one allocation in
    // practice.
    result.Body.reserve(text.size() + text.size() / 2 + 256);
    AdviseHugePages(result.Body.data(), result.Body.capacity());
    StringSink sink(result.Body);
    result.Count = TranslateBodyTo(text, sink);
    return result;
}

} // namespace scrivlet
