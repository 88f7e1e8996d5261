// Runs of ASCII go up to eight units at a time through a small block; every other unit is
// decoded on its own. The text grows into room reserved ahead but never written ahead, so only what
// is decoded takes memory.
#include "text/Utf16.h"

#include "text/ByteSearch.h"
#include "text/HugePages.h"
#include "text/Utf8.h"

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
    // Most such text is mostly ASCII: one byte a unit, and a little more for the rest.
    out.reserve(out.size() + n / 2 + n / 16 + 64);
    AdviseHugePages(out.data(), out.capacity());
    // Room for one step: sixteen bytes of narrowed ASCII or one character.
    constexpr std::size_t BlockSize = 4096, StepRoom = 16;
    static_assert(BlockSize > StepRoom);
    char block[BlockSize];
    std::size_t used = 0;
    const auto flush = [&] {
        out.append(block, used);
        used = 0;
    };
    std::size_t nextRelease = Utf16ReleaseStep;
    for (std::size_t i = 0; i < n;) {
        if (used + StepRoom > BlockSize)
            flush();
        if (consumed && i >= nextRelease) {
            consumed(i);
            nextRelease = i + Utf16ReleaseStep;
        }
        if (n - i >= 16) {
            const unsigned take = bytes::NarrowUtf16Ascii8(s + i, bigEndian, block + used);
            used += take;
            i += 2 * take;
            if (take > 0)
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
        used = static_cast<std::size_t>(WriteUtf8(block + used, cp) - block);
    }
    flush();
    return check;
}

} // namespace scrivlet
