// The answer of the window and of scrivlet-convert to the file-size limit (ulimit -f).
#pragma once

namespace scrivlet {

// A write beyond the limit then fails like any other write, with its reason ("File too
// large"), instead of ending the program and the unsaved page with it.
void IgnoreFileSizeSignal();

} // namespace scrivlet
