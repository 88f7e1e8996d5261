// The list behind Open Recent: the texts and pages last opened or saved, newest first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace scrivlet {

inline constexpr std::size_t RecentFilesKept = 10;

// Name put first; an earlier mention of it goes, and the list keeps RecentFilesKept names.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& name);

} // namespace scrivlet
