// Whole-line operations on CR LF text.
#include "app/convert/PaneLines.h"

#include <gtest/gtest.h>

using namespace scrivlet;

// Builds PaneLines from short texts and checks the count, single lines by an index from 0, and the
// whole text after each edit. Only the pair CR LF separates lines here: "a\rb\nc" counts as one.
TEST(PaneLines, CountIgnoresAnEmptyLastLine) {
    const struct {
        std::string text;
        std::size_t count;
    } cases[] = {{"", 0},         {"a", 1},      {"a\r\n", 1},   {"\r\n", 1},
                 {"\r\n\r\n", 2}, {"a\r\nb", 2}, {"a\rb\nc", 1}, {"a\r\n\r\nb\r\n", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(PaneLines(c.text).Count(), c.count) << c.text;
}

TEST(PaneLines, LineReturnsTextWithoutBreak) {
    const PaneLines p("one\r\n\r\nthree\r\n");
    EXPECT_EQ(p.Line(0), "one");
    EXPECT_EQ(p.Line(1), "");
    EXPECT_EQ(p.Line(2), "three");
    // An index past the last line gives an empty text, the same as a blank line does.
    EXPECT_EQ(p.Line(3), "");
}

TEST(PaneLines, AppendDependsOnTheFinalBreak) {
    // A final break is added only if the text was empty or already ended with one. "abc" plus "x"
    // stays open at its end.
    const struct {
        std::string before, added, after;
    } cases[] = {{"", "x", "x\r\n"},
                 {"a\r\n", "x", "a\r\nx\r\n"},
                 {"abc", "x", "abc\r\nx"},
                 {"abc", "", "abc\r\n"},
                 {"", "p\r\nq", "p\r\nq\r\n"}};
    for (const auto& c : cases) {
        PaneLines p(c.before);
        p.Append(c.added);
        EXPECT_EQ(p.Text(), c.after) << c.before << " + " << c.added;
    }
}

TEST(PaneLines, ReplaceAndInsertKeepBreaks) {
    PaneLines p("first\r\nsecond\r\n");
    p.ReplaceLine(1, "2nd");
    p.ReplaceLine(0, "");
    p.ReplaceLine(5, "none");
    EXPECT_EQ(p.Text(), "\r\n2nd\r\n");
    p.InsertAtTop("top");
    EXPECT_EQ(p.Text(), "top\r\n\r\n2nd\r\n");
    p.Clear();
    EXPECT_EQ(p.Count(), 0u);
}
