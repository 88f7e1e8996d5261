/*
 * Cuts each block into alternating runs of ASCII and high bytes and passes them on in order.
 * Nothing is kept between calls, so a run may arrive in two parts.
 */
#include "app/convert/HighByteSink.h"

#include "text/ByteSearch.h"

namespace scrivlet {

void HighByteSink::Write(const char* data, std::size_t size) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size) {
        const std::size_t run = bytes::FirstHigh(s + i, size - i);
        if (run > 0)
            FNext.Write(data + i, run);
        i += run;
        std::size_t high = i;
        while (high < size && s[high] >= 0x80)
            ++high;
        if (high > i)
            WriteHigh(s + i, high - i, FNext);
        i = high;
    }
}

} // namespace scrivlet
