// A Windows-1252 page written out as UTF-8: the translation stays in the code page and only
// the bytes above 127 change on the way out.
#pragma once

#include "app/convert/HighByteSink.h"

namespace scrivlet {

class Utf8Sink : public HighByteSink {
public:
    using HighByteSink::HighByteSink;

protected:
    void WriteHigh(const unsigned char* high, std::size_t size, ByteSink& next) override;
};

} // namespace scrivlet
