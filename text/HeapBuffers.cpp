#include "text/HeapBuffers.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace scrivlet {

void KeepLargeBuffersOnTheHeap() {
#if defined(__GLIBC__)
    // Freed memory at the heap's top still goes back to the system as usual.
    ::mallopt(M_MMAP_MAX, 0);
#endif
}

} // namespace scrivlet
