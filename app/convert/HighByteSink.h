// A stage in front of another sink that rewrites what a Windows-1252 page holds beyond ASCII:
// runs of ASCII go on untouched, each run of bytes above 127 is handed to WriteHigh.
#pragma once

#include "app/convert/ByteSink.h"

#include <cstddef>

namespace scrivlet {

class HighByteSink : public ByteSink {
public:
    explicit HighByteSink(ByteSink& next) : FNext(next) {}
    void Write(const char* data, std::size_t size) final;

protected:
    // Writes the new form of High[0, size), every byte above 127, to Next.
    virtual void WriteHigh(const unsigned char* high, std::size_t size, ByteSink& next) = 0;

private:
    ByteSink& FNext;
};

} // namespace scrivlet
