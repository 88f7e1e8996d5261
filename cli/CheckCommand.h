// scrivlet-convert --check: the page check on the pages the tool would make.
#pragma once

#include <string>
#include <vector>

namespace scrivlet {

// Prints "FILE:LINE: message" for each finding, LINE being the line of FILE that caused it.
// Returns the exit status: 1 when there are findings or a file cannot be checked, else 0.
int CheckFiles(const std::vector<std::string>& files);

// When "--check" is among the arguments, runs the check on the others and returns the exit
// status (2 for a command line it cannot take); else -1 and the tool converts as usual.
int RunCheckIfAsked(int argc, char** argv);

} // namespace scrivlet
