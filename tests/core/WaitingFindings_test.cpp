// Findings held back for an open tag come out in the order they went in, whether they waited
// in memory or in the file, with pops and pushes interleaved; and a page whose findings wait
// behind a tag never closed lists them as the sorted list does.
#include "app/check/PageCheck.h"
#include "app/check/WaitingFindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scrivlet;

namespace {

TEST(WaitingFindings, OrderKeptThroughTheFile) {
    for (const std::size_t limit : {std::size_t(0), std::size_t(300), std::size_t(1) << 20}) {
        SCOPED_TRACE(limit);
        WaitingFindings waiting(limit);
        std::vector<std::size_t> out;
        std::size_t pushed = 0;
        for (int round = 0; round < 50; ++round) {
            for (int i = 0; i < 7; ++i, ++pushed)
                waiting.Push({pushed, FindingKind::OpenTag, std::string(pushed % 40, 'm'), pushed});
            for (int i = 0; i < 3 && !waiting.Empty(); ++i, waiting.Pop()) {
                const Finding& f = waiting.Front();
                EXPECT_EQ(f.Message, std::string(f.Line % 40, 'm'));
                EXPECT_EQ(f.Until, f.Line);
                out.push_back(f.Line);
            }
        }
        for (; !waiting.Empty(); waiting.Pop())
            out.push_back(waiting.Front().Line);
        ASSERT_EQ(out.size(), pushed);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i);
    }
}

TEST(WaitingFindings, FindingsBehindATagNeverClosed) {
    // Line 2 opens <b> for good; a reference on every later line waits behind it, more than
    // fit in memory; the 8-bit line and the unclosed tag go where the sort puts them.
    std::string page = "<html>\r\n<b>open\r\n";
    for (int i = 0; i < 200000; ++i)
        page += "AT&T line\r\n";
    page += "caf\xE9\r\n</html>\r\n";
    std::vector<Finding> streamed;
    CheckPageInOrder(page, std::string(), [&](const Finding& f) { streamed.push_back(f); });
    ASSERT_EQ(streamed.size(), 200002u);
    EXPECT_EQ(streamed[0].Kind, FindingKind::UnclosedTag);
    EXPECT_EQ(streamed[0].Line, 2u);
    for (std::size_t i = 1; i + 1 < streamed.size(); ++i)
        ASSERT_EQ(streamed[i].Line, i + 2) << i;
    EXPECT_EQ(streamed.back().Kind, FindingKind::RawBytes);
}

} // namespace
