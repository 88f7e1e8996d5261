// The stretch a whole-text replacement touches.
#include "app/commands/ChangedSpan.h"

#include <gtest/gtest.h>

namespace scrivlet {
namespace {

TEST(ChangedSpan, SharedStartAndEndAreLeftOut) {
    struct Case {
        std::u16string_view before, after;
        std::size_t start, oldLength, newLength;
    };
    const Case cases[] = {
        {u"", u"", 0, 0, 0},
        {u"same", u"same", 4, 0, 0},
        {u"", u"new", 0, 0, 3},
        {u"old", u"", 0, 3, 0},
        {u"a page", u"a big page", 2, 0, 4},
        {u"a big page", u"a page", 2, 4, 0},
        {u"one two three", u"one 2 three", 4, 3, 1},
        // Repeats at the seam: the shared end never reaches into the shared start.
        {u"aaa", u"aaaa", 3, 0, 1},
        {u"abab", u"ab", 2, 2, 0},
        {u"xay", u"xaay", 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before.begin(), c.before.end()) + " -> " +
                     std::string(c.after.begin(), c.after.end()));
        const ChangedSpan span = FindChangedSpan(c.before, c.after);
        EXPECT_EQ(span.Start, c.start);
        EXPECT_EQ(span.OldLength, c.oldLength);
        EXPECT_EQ(span.NewLength, c.newLength);
        // Putting the new stretch in place of the old one gives the text after.
        std::u16string rebuilt(c.before);
        rebuilt.replace(span.Start, span.OldLength, c.after.substr(span.Start, span.NewLength));
        EXPECT_EQ(rebuilt, c.after);
    }
}

} // namespace
} // namespace scrivlet
