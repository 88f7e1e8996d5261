// The recent files' list.
#include "app/page/RecentFiles.h"

#include <algorithm>

namespace scrivlet {

std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& name) {
    std::erase(list, name);
    list.insert(list.begin(), name);
    // A new name on a full list of ten makes eleven, and the oldest, at the end, drops off.
    if (list.size() > RecentFilesKept)
        list.resize(RecentFilesKept);
    return list;
}

} // namespace scrivlet
