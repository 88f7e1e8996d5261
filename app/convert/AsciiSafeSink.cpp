#include "app/convert/AsciiSafeSink.h"

#include "text/Windows1252.h"

#include <charconv>

namespace scrivlet {

// Consecutive high bytes (a word of accented letters) go out as few pieces.
void AsciiSafeSink::WriteHigh(const unsigned char* high, std::size_t size, ByteSink& next) {
    std::size_t i = 0;
    while (i < size) {
        char refs[256];
        char* p = refs;
        // A reference takes at most 8 bytes: five digits for a character of the BMP.
        while (i < size && p + 8 <= refs + sizeof refs) {
            *p++ = '&';
            *p++ = '#';
            p = std::to_chars(p, p + 5, unsigned(Win1252ToUnicode(high[i++]))).ptr;
            *p++ = ';';
        }
        const auto used = static_cast<std::size_t>(p - refs);
        next.Write(refs, used);
    }
}

} // namespace scrivlet
