// The words a refused file is reported with, by the window and by scrivlet-convert alike.
#pragma once

#include "app/files/FileBytesCheck.h"

#include <string>

namespace scrivlet {

// The reason for a refusal, as it follows "FILE: " in a message; empty when none.
std::string RefusalText(const CheckedFileBytes& checked);

} // namespace scrivlet
