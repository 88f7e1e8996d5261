// A sink that hands its input on in slices (three bytes unless told), so line breaks,
// references and characters fall across pieces.
#pragma once

#include "app/convert/ByteSink.h"

#include <algorithm>
#include <string>

namespace scrivlet {

class SlicingSink : public ByteSink {
public:
    explicit SlicingSink(std::string& out, std::size_t step = 3) : Out(out), Step(step) {}
    void Write(const char* data, std::size_t size) override {
        for (std::size_t i = 0; i < size; i += Step)
            Out.append(data + i, std::min(Step, size - i));
    }

private:
    std::string& Out;
    std::size_t Step;
};

} // namespace scrivlet
