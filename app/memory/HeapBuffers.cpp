#include "app/memory/HeapBuffers.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace scrivlet {

void KeepLargeBuffersOnTheHeap() {
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_MAX, 0);
    // Freed memory at the heap's top stays too: handed back, it was faulted in again page by
    // page by the next large buffer of the same command.
    ::mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

void GiveFreeHeapBack() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace scrivlet
