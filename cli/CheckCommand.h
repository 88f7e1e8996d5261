// scrivlet-convert --check: the page check on the pages the tool would make.
#pragma once

#include "app/site/Options.h"

namespace scrivlet {

// Checks each input of the options (the text files of a folder with -r), read as a conversion
// reads it (--encoding, --ascii-safe). Prints "FILE:LINE: message" for each finding, LINE being
// the line of FILE that caused it. Returns the exit status: 1 when there are findings or a
// file cannot be checked, else 0.
int RunCheck(const Options& options);

} // namespace scrivlet
