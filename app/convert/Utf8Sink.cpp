/*
 * Turns each Windows-1252 byte it is given into two or three UTF-8 bytes, gathers them in a stack
 * buffer and passes that on in runs.
 */
#include "app/convert/Utf8Sink.h"

#include "text/Windows1252.h"

namespace scrivlet {

// Every Windows-1252 character is in the BMP: three bytes at most.
void Utf8Sink::WriteHigh(const unsigned char* high, std::size_t size, ByteSink& next) {
    std::size_t i = 0;
    while (i < size) {
        char out[3 * 64];
        std::size_t used = 0;
        // Room for three is kept: 0x80, the euro sign U+20AC, becomes E2 82 AC.
        while (i < size && used + 3 <= sizeof out) {
            const char16_t u = Win1252ToUnicode(high[i++]);
            if (u < 0x800) {
                out[used++] = static_cast<char>(0xC0 | (u >> 6));
            } else {
                out[used++] = static_cast<char>(0xE0 | (u >> 12));
                out[used++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            }
            out[used++] = static_cast<char>(0x80 | (u & 0x3F));
        }
        next.Write(out, used);
    }
}

} // namespace scrivlet
