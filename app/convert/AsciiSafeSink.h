// A page that is pure ASCII: every byte above 127 of a Windows-1252 page goes on as "&#N;" with
// its character's Unicode value, so the page shows the same text under any charset.
#pragma once

#include "app/convert/ByteSink.h"

#include <cstddef>

namespace scrivlet {

// Stands in front of the next sink; the page passes through once, as it is written.
class AsciiSafeSink : public ByteSink {
public:
    explicit AsciiSafeSink(ByteSink& next) : FNext(next) {}
    void Write(const char* data, std::size_t size) override;

private:
    ByteSink& FNext;
};

} // namespace scrivlet
