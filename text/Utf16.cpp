// Runs of ASCII (into Windows-1252, of any one-byte character) go sixteen units a step into a
// small block that stays in the cache; the units
// between them are decoded one by one, and the block joins the text whenever it fills. The
// text grows into room reserved ahead but never written ahead, so only what is decoded takes
// memory.
#include "text/Utf16.h"

#include "text/ByteSearch.h"
#include "text/HugePages.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

namespace scrivlet {

namespace {

// Bytes of units one narrowing step looks at, and the room one step needs in the block:
// sixteen or thirty-two narrowed bytes, or one character of at most four (or a "&#N;").
constexpr std::size_t AsciiStep = 32, StepRoom = 32;
static_assert(WrittenAsWin1252Max <= StepRoom);
constexpr std::size_t BlockSize = std::size_t(16) * 1024;
static_assert(BlockSize > 2 * StepRoom);
// The processor's own prefetch stops at each 4 KiB page of a mapped file; asking this far
// ahead keeps the next page coming and took about a quarter off the decode.
constexpr std::size_t PrefetchAhead = 2048;

template <bool Big> char32_t UnitAt(const unsigned char* p) {
    return Big ? (char32_t(p[0]) << 8) | p[1] : (char32_t(p[1]) << 8) | p[0];
}

// Whether the narrowing step takes the unit: it is one byte in the form written.
template <Utf16Into Into> bool OneByte(char32_t cp) {
    return Into == Utf16Into::Utf8 ? cp < 0x80 : cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF);
}

// Narrows the units from I while they are one byte each, a step at a time, into O while the
// block has room.
template <bool Big, Utf16Into Into>
[[gnu::always_inline]] inline void NarrowRun(const unsigned char* s, std::size_t n, std::size_t& i,
                                             char*& o, const char* full) {
    while (n - i >= AsciiStep && o <= full) {
        __builtin_prefetch(s + i + PrefetchAhead);
        if constexpr (Into == Utf16Into::Windows1252) {
            if (n - i >= 2 * AsciiStep && bytes::NarrowUtf16Latin32(s + i, Big, o)) {
                o += 32;
                i += 2 * AsciiStep;
                continue;
            }
        }
        const unsigned take = Into == Utf16Into::Utf8 ? bytes::NarrowUtf16Ascii16(s + i, Big, o)
                                                      : bytes::NarrowUtf16Latin16(s + i, Big, o);
        o += take;
        i += std::size_t(2) * take;
        if (take < 16)
            return;
    }
}

// What a unit from the surrogate range at I makes: a pair's code point, a fault, or a wait
// for the low half, which comes with the next piece.
enum class PairResult { Joined, Unpaired, Wait };

template <bool Big>
[[gnu::always_inline]] inline PairResult JoinPair(const unsigned char* s, std::size_t n,
                                                  std::size_t i, bool last, char32_t& cp) {
    if (cp < 0xDC00 && n - i < 4 && !last)
        return PairResult::Wait;
    const char32_t low = n - i >= 4 ? UnitAt<Big>(s + i + 2) : 0;
    if (cp >= 0xDC00 || low < 0xDC00 || low > 0xDFFF)
        return PairResult::Unpaired;
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    return PairResult::Joined;
}

// Decodes units one by one up to the next run of one-byte units long enough for a step, or
// the end, while the block has room. May shorten N to leave a high surrogate for the next
// piece.
template <bool Big, Utf16Into Into>
[[gnu::always_inline]] inline Utf16Fault DecodeUnits(const unsigned char* s, std::size_t& n,
                                                     bool last, std::size_t& i, char*& o,
                                                     const char* full) {
    while (i < n && o <= full) {
        char32_t cp = UnitAt<Big>(s + i);
        if (cp == 0)
            return Utf16Fault::HoldsNul;
        if (OneByte<Into>(cp) && n - i >= AsciiStep)
            break;
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            const PairResult pair = JoinPair<Big>(s, n, i, last, cp);
            if (pair == PairResult::Wait) {
                n = i;
                break;
            }
            if (pair == PairResult::Unpaired)
                return Utf16Fault::UnpairedSurrogate;
            i += 2;
        }
        i += 2;
        o = Into == Utf16Into::Utf8 ? WriteUtf8(o, cp) : WriteAsWin1252(o, cp);
    }
    return Utf16Fault::None;
}

// Decodes the whole units of s[0, n) into Out, all of them when Last, else all but a high
// surrogate (or odd byte) at the end; returns the bytes taken. Base is s's offset in the text,
// for the fault's. The byte order and form are fixed per call so the loops carry no test of
// them.
template <bool Big, Utf16Into Into>
std::size_t Decode(const unsigned char* s, std::size_t n, bool last, std::size_t base,
                   std::string& out, Utf16Check& check,
                   const std::function<void(std::size_t)>& consumed) {
    if (!last)
        n &= ~std::size_t(1);
    char block[BlockSize];
    char* o = block;
    char* const full = block + BlockSize - StepRoom;
    std::size_t i = 0, nextRelease = Utf16ReleaseStep;
    while (i < n) {
        if (o > full) {
            out.append(block, static_cast<std::size_t>(o - block));
            o = block;
            if (consumed && i >= nextRelease) {
                consumed(i);
                nextRelease = i + Utf16ReleaseStep;
            }
        }
        NarrowRun<Big, Into>(s, n, i, o, full);
        if (const Utf16Fault fault = DecodeUnits<Big, Into>(s, n, last, i, o, full);
            fault != Utf16Fault::None) {
            check.Fault = fault;
            check.Offset = base + i;
            out.clear();
            out.shrink_to_fit();
            return 0;
        }
    }
    out.append(block, static_cast<std::size_t>(o - block));
    return i;
}

// Most such text is mostly ASCII: one byte a unit, and a little more for the rest.
void ReserveFor(std::size_t units, std::string& out) {
    out.reserve(out.size() + units / 2 + units / 16 + 64);
    AdviseHugePages(out.data(), out.capacity());
}

} // namespace

Utf16Check DecodeUtf16ToUtf8(std::string_view units, bool bigEndian, std::string& out,
                             const std::function<void(std::size_t)>& consumed) {
    const auto* s = reinterpret_cast<const unsigned char*>(units.data());
    const std::size_t n = units.size();
    if (n % 2 != 0) {
        out.clear();
        out.shrink_to_fit();
        return {Utf16Fault::OddLength, n - 1};
    }
    ReserveFor(n, out);
    Utf16Check check;
    if (bigEndian)
        Decode<true, Utf16Into::Utf8>(s, n, true, 0, out, check, consumed);
    else
        Decode<false, Utf16Into::Utf8>(s, n, true, 0, out, check, consumed);
    return check;
}

Utf16Pieces::Utf16Pieces(bool bigEndian, std::size_t total, std::string& out, Utf16Into into)
    : FBig(bigEndian), FInto(into), FOut(out) {
    ReserveFor(total, FOut);
}

std::size_t Utf16Pieces::Feed(std::string_view piece, bool last) {
    if (FCheck.Fault != Utf16Fault::None)
        return 0;
    if (last && piece.size() % 2 != 0) {
        FOut.clear();
        FOut.shrink_to_fit();
        FCheck = {Utf16Fault::OddLength, FOffset + piece.size() - 1};
        return 0;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(piece.data());
    const auto decode = [&]<bool Big, Utf16Into Into>() {
        return Decode<Big, Into>(s, piece.size(), last, FOffset, FOut, FCheck, {});
    };
    const bool utf8 = FInto == Utf16Into::Utf8;
    const std::size_t taken = FBig ? (utf8 ? decode.operator()<true, Utf16Into::Utf8>()
                                           : decode.operator()<true, Utf16Into::Windows1252>())
                                   : (utf8 ? decode.operator()<false, Utf16Into::Utf8>()
                                           : decode.operator()<false, Utf16Into::Windows1252>());
    FOffset += taken;
    return taken;
}

} // namespace scrivlet
