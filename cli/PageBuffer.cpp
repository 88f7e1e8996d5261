// Anonymous memory that mremap moves as it grows: the kernel moves page tables, not bytes.
#include "cli/PageBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace scrivlet {

PageBuffer::~PageBuffer() {
    if (FData)
        ::munmap(FData, FCapacity);
}

void PageBuffer::Write(const char* data, std::size_t size) {
    if (FSize + size > FCapacity) {
        constexpr std::size_t First = std::size_t(4) << 20;
        // Doubling keeps remaps few: one byte past a full 4 MiB gives 8 MiB, while a first write
        // of 20 MiB gets exactly 20.
        const std::size_t wanted = std::max({First, FCapacity * 2, FSize + size});
        void* grown = FData ? ::mremap(FData, FCapacity, wanted, MREMAP_MAYMOVE)
                            : ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE,
                                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Thrown before either field changes: a failed mremap leaves the old mapping in place, so
        // the destructor still unmaps it with the right size.
        if (grown == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(grown, wanted, MADV_HUGEPAGE);
#endif
        // The block may have moved, so earlier pointers into it are now invalid.
        FData = static_cast<char*>(grown);
        FCapacity = wanted;
    }
    std::memcpy(FData + FSize, data, size);
    FSize += size;
}

} // namespace scrivlet
