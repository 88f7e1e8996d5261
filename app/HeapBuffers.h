// Where the program's large buffers come from. A big page's whole-page buffers (the pane's
// text, the clipboard's copy, the bytes of a save) are tens of megabytes each.
#pragma once

namespace scrivlet {

// Serves large buffers from the heap, where a freed one is reused, instead of mapping each
// afresh: glibc maps buffers over 32 MB anew every time, and faulting in and clearing every
// page of them made a 50 MB page's Copy and Save five to ten times slower per byte than a
// 10 MB page's. Memory freed at the heap's top is kept as well, so the process holds on to the
// most it has used: a window started again with a 50 MB text faulted in up to 500 MB afresh.
// Call once, first thing in main; does nothing where the C library has no such setting.
void KeepLargeBuffersOnTheHeap();

} // namespace scrivlet
