// Runs of ASCII go on untouched; only the bytes above 127 are rewritten.
#include "app/convert/AsciiSafeSink.h"

#include "text/ByteSearch.h"
#include "text/Windows1252.h"

#include <charconv>

namespace scrivlet {

void AsciiSafeSink::Write(const char* data, std::size_t size) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size) {
        const std::size_t run = bytes::FirstHigh(s + i, size - i);
        if (run > 0)
            FNext.Write(data + i, run);
        i += run;
        if (i >= size)
            break;
        // Consecutive high bytes (a word of accented letters) go out as one piece.
        char refs[256];
        std::size_t used = 0;
        while (i < size && s[i] >= 0x80 && used + 10 <= sizeof refs) {
            refs[used++] = '&';
            refs[used++] = '#';
            used = static_cast<std::size_t>(
                std::to_chars(refs + used, refs + sizeof refs, unsigned(Win1252ToUnicode(s[i])))
                    .ptr -
                refs);
            refs[used++] = ';';
            ++i;
        }
        FNext.Write(refs, used);
    }
}

} // namespace scrivlet
