// The Open Recent list: newest first, each name once, ten at most.
#include "app/page/RecentFiles.h"

#include <gtest/gtest.h>

namespace scrivlet {
namespace {

TEST(RecentFiles, NewestFirstOnceEachTenAtMost) {
    std::vector<std::string> list;
    for (int i = 0; i < 12; ++i)
        list = WithRecentFile(list, "/f" + std::to_string(i));
    ASSERT_EQ(list.size(), RecentFilesKept);
    EXPECT_EQ(list.front(), "/f11");
    EXPECT_EQ(list.back(), "/f2");

    list = WithRecentFile(list, "/f5");
    EXPECT_EQ(list.size(), RecentFilesKept);
    EXPECT_EQ(list[0], "/f5");
    EXPECT_EQ(list[1], "/f11");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/f5"), 1);
    EXPECT_EQ(list.back(), "/f2"); // nothing fell off: the name only moved
}

} // namespace
} // namespace scrivlet
