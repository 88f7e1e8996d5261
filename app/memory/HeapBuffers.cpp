#include "app/memory/HeapBuffers.h"

#include <cstdint>
#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace scrivlet {

namespace {

#if defined(__GLIBC__)
// Where the heap began, for the hints over all of it.
std::uintptr_t HeapStart = 0;

std::uintptr_t HeapEnd() {
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}
#endif

// Huge pages over the heap's whole 2 MB stretches, or none: a stretch advised for them is
// also one the kernel's background merging may fill again after it was given back.
void HugePagesOverHeap([[maybe_unused]] bool wanted) {
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (HeapStart + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t end = HeapEnd() & ~(Huge - 1);
    if (HeapStart != 0 && end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin,
                  wanted ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#endif
}

} // namespace

void KeepLargeBuffersOnTheHeap() {
#if defined(__GLIBC__)
    HeapStart = HeapEnd();
    ::mallopt(M_MMAP_MAX, 0);
    // Freed memory at the heap's top stays too: handed back, it was faulted in again page by
    // page by the next large buffer of the same command.
    ::mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

void GiveFreeHeapBack() {
#if defined(__GLIBC__)
    HugePagesOverHeap(false);
    ::malloc_trim(0);
#endif
}

void ReadyHeapForWork() {
    HugePagesOverHeap(true);
}

} // namespace scrivlet
