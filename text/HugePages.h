// Large buffers that are about to be written for the first time: on Linux, asking for huge
// pages saves most of the cost of touching the memory page by page.
#pragma once

#include <cstddef>

namespace scrivlet {

// A hint only; does nothing for small buffers or where the system has no such pages.
void AdviseHugePages(void* data, std::size_t size);

} // namespace scrivlet
