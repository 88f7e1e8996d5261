// The stretches a whole-text replacement touches.
#include "app/commands/ChangedSpan.h"

#include <gtest/gtest.h>

#include <string>

namespace scrivlet {
namespace {

// Checks the finding of changed stretches in two shapes: one stretch for the whole text, and a
// list of stretches for edits spread over many lines. The main test is putting the found stretches
// into the old text, which must give the new text exactly. Exact positions and sizes are checked
// only where the smallest answer is plain.
TEST(ChangedSpan, SharedStartAndEndAreLeftOut) {
    struct Case {
        std::u16string_view before, after;
        std::size_t start, oldLength, newLength;
    };
    // From "a page" to "a big page" the shared start is "a " (2) and the shared end "page" (4),
    // leaving 0 old and 4 new characters. From "abab" to "ab" the start uses up the whole new
    // text, so nothing is left to share at the end and 2 old characters go.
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

std::u16string Applied(std::u16string_view before, std::u16string_view after,
                       const std::vector<ChangedSpan>& spans) {
    // Works from the last stretch to the first, because Start counts in the old text and a
    // replacement shifts all that follows it. This needs the stretches in rising order.
    std::u16string text(before);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        text.replace(span->Start, span->OldLength, after.substr(span->NewStart, span->NewLength));
    return text;
}

std::u16string Line(int n) {
    std::u16string line = u"<p>line ";
    for (const char c : std::to_string(n))
        line.push_back(static_cast<char16_t>(c));
    return line + u"</p>\n";
}

TEST(ChangedSpan, EditsSpreadOverLinesGiveOneSmallStretchEach) {
    std::u16string page, edited;
    for (int n = 0; n < 200; ++n) {
        page += Line(n);
        // A character typed into three lines, one line taken out, one put in.
        if (n == 10 || n == 100 || n == 190)
            edited += u"<p>x" + Line(n).substr(3);
        else if (n == 150)
            edited += u"<p>new</p>\n" + Line(n);
        else if (n != 50)
            edited += Line(n);
    }
    const std::vector<ChangedSpan> spans = FindChangedSpans(edited, page);
    EXPECT_EQ(Applied(edited, page, spans), page);
    ASSERT_EQ(spans.size(), 5u);
    std::size_t touched = 0;
    for (const ChangedSpan& span : spans)
        touched += span.OldLength + span.NewLength;
    EXPECT_EQ(touched, 3 + Line(50).size() + 11);
    EXPECT_EQ(Applied(page, edited, FindChangedSpans(page, edited)), edited);
}

TEST(ChangedSpan, AnyTwoTextsComeOutRight) {
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"", u""},
        {u"a\nb\nc", u"a\nb\nc"},
        {u"", u"x\ny\n"},
        {u"x\ny\n", u""},
        {u"a\nb\nc\n", u"c\nb\na\n"},
        {u"a\na\na\n", u"a\nb\na\na\n"},
        {u"no break", u"no breaks"},
        {u"1\n2\n3\n4\n5\n6\n", u"6\n5\n4\n3\n2\n1\n7"},
    };
    for (const auto& [before, after] : cases) {
        // The skip value may change which stretches are found, but never the rebuilt text.
        for (const std::size_t skip : {std::size_t{1}, std::size_t{64}}) {
            EXPECT_EQ(Applied(before, after, FindChangedSpans(before, after, skip)), after);
            EXPECT_EQ(Applied(after, before, FindChangedSpans(after, before, skip)), before);
        }
    }
    // Equal texts give an empty list, not one stretch of zero length.
    EXPECT_TRUE(FindChangedSpans(u"same\n", u"same\n").empty());
}

} // namespace
} // namespace scrivlet
