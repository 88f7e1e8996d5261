// A page held in memory for --check: grown by remapping, never by copying, so a large page
// costs its own size once and no more.
#pragma once

#include "app/convert/ByteSink.h"

#include <cstddef>
#include <string_view>

namespace scrivlet {

class PageBuffer : public ByteSink {
public:
    PageBuffer() = default;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer() override;

    // Throws std::bad_alloc when the memory cannot be had.
    void Write(const char* data, std::size_t size) override;
    std::string_view View() const { return {FData, FSize}; }

private:
    char* FData = nullptr;
    std::size_t FSize = 0, FCapacity = 0;
};

} // namespace scrivlet
