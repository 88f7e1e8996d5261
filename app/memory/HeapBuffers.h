// Where the program's large buffers come from, and when the memory they took goes back to the
// system. A big page's whole-page buffers (the pane's text, the clipboard's copy, the bytes of
// a save) are tens of megabytes each.
#pragma once

namespace scrivlet {

// Serves large buffers from the heap, where a freed one is reused, instead of mapping each
// afresh: glibc maps buffers over 32 MB anew every time, and faulting in and clearing every
// page of them made a 50 MB page's Copy and Save five to ten times slower per byte than a
// 10 MB page's. Memory freed at the heap's top is kept as well, so that a command's buffers
// are still there for the next one; GiveFreeHeapBack returns what is left once the work is
// done. Call once, first thing in main; does nothing where the C library has no such setting.
void KeepLargeBuffersOnTheHeap();

// Hands every whole free page of the heap back to the system, at its top and between the
// buffers still in use, and keeps the system from filling those holes with huge pages of its
// own accord. The next large buffer then faults its pages in afresh, so this is for a moment
// when no command is running. Does nothing where the C library cannot.
void GiveFreeHeapBack();

// Before work that may fault in what GiveFreeHeapBack gave back: asks for huge pages over the
// heap, one fault in 512 instead of one a page.
void ReadyHeapForWork();

} // namespace scrivlet
