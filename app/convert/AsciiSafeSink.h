// A page that is pure ASCII: every byte above 127 of a Windows-1252 page goes on as "&#N;" with
// its character's Unicode value, so the page shows the same text under any charset.
#pragma once

#include "app/convert/HighByteSink.h"

namespace scrivlet {

// Stands in front of the next sink; the page passes through once, as it is written.
class AsciiSafeSink : public HighByteSink {
public:
    using HighByteSink::HighByteSink;

protected:
    void WriteHigh(const unsigned char* high, std::size_t size, ByteSink& next) override;
};

} // namespace scrivlet
