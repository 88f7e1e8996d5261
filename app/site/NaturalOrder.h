// The order people expect of numbered names: "a2" before "a10".
#pragma once

#include <string_view>

namespace scrivlet {

// Runs of digits compare by their value, letters A to Z as a to z; names that are still equal
// compare byte by byte, so the order is total and bytes beyond ASCII keep their code points'
// order.
bool NaturalLess(std::string_view a, std::string_view b);

} // namespace scrivlet
