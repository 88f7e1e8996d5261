// Reads a colour written as one of 16 names or as a hexadecimal number.
#pragma once

#include "ColMemo/TColor.h"

#include <string_view>

namespace scrivlet {

// Unreadable text gives white; nothing is reported.
TColor TextToColor(std::string_view Text);

} // namespace scrivlet
