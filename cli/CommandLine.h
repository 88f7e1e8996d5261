// The command line of scrivlet-convert: what it asks for, read from one table of options.
#pragma once

#include "app/site/Options.h"

#include <string>

namespace scrivlet {

// False with the reason (the text after "scrivlet-convert: ") for a usage error.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const Usage;

} // namespace scrivlet
