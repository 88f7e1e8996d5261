// A sink that hands its input on in slices of three bytes, so line breaks, references and
// characters fall across pieces.
#pragma once

#include "app/convert/ByteSink.h"

#include <algorithm>
#include <string>

namespace scrivlet {

class SlicingSink : public ByteSink {
public:
    explicit SlicingSink(std::string& out) : Out(out) {}
    void Write(const char* data, std::size_t size) override {
        for (std::size_t i = 0; i < size; i += 3)
            Out.append(data + i, std::min<std::size_t>(3, size - i));
    }

private:
    std::string& Out;
};

} // namespace scrivlet
