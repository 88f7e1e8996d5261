// Pages of printed lines from the pane's lines, page size, line height and text width.
#include "app/commands/PrintLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace scrivlet {
namespace {

using Pages = std::vector<PrintedPage>;

// One unit per character, two for "M"; "W" and the clef (a surrogate pair, counted at its first
// half) are wider than any page here.
double CharWidths(std::u16string_view s) {
    double w = 0;
    // Adds up the whole piece it is given: five "M" make 10 and just fill a line of the page
    // below, a sixth makes 12 and does not fit.
    for (char16_t c : s)
        w += c == u'W' || c == 0xD834 ? 50 : c == u'M' ? 2 : c == 0xDD1E ? 0 : 1;
    return w;
}

TEST(PrintLayout, LinesWrappingAndFormFeeds) {
    const PrintGeometry page{10, 3, 1}; // ten units wide, three lines high
    struct Case {
        const char* what;
        std::vector<std::u16string> lines;
        Pages pages;
    };
    // The 25 letters break after 10 and 20. A character wider than the page gets a line to itself,
    // so the layout always moves on. A form feed ends the page and leaves no blank line on either
    // side: "\f4" after three full lines puts "4" on page two, with no empty page between. In
    // "a\tb" the tab fills seven columns, up to column 8.
    const Case cases[] = {
        {"empty pane: one blank page", {}, {{}}},
        {"one line", {u"abc"}, {{u"abc"}}},
        {"blank lines print", {u"a", u"", u"b"}, {{u"a", u"", u"b"}}},
        {"a full page goes on at the top of the next",
         {u"1", u"2", u"3", u"4", u"5"},
         {{u"1", u"2", u"3"}, {u"4", u"5"}}},
        {"too wide a line continues from the left edge",
         {u"abcdefghijklmnopqrstuvwxy"},
         {{u"abcdefghij", u"klmnopqrst", u"uvwxy"}}},
        {"continued lines run onto the next page",
         {u"0", u"abcdefghijklmnopqrstuvwxy"},
         {{u"0", u"abcdefghij", u"klmnopqrst"}, {u"uvwxy"}}},
        {"split by width, not by count", {u"MMMMMMabc"}, {{u"MMMMM", u"Mabc"}}},
        {"a character wider than the page still prints", {u"WW"}, {{u"W", u"W"}}},
        {"so does a surrogate pair, once", {u"\U0001D11E"}, {{u"\U0001D11E"}}},
        {"a wide pair at a line's end", {u"a\U0001D11E", u"b"}, {{u"a", u"\U0001D11E", u"b"}}},
        {"a wide pair inside a line", {u"a\U0001D11Eb"}, {{u"a", u"\U0001D11E", u"b"}}},
        {"form feed inside a line", {u"ab\fcd"}, {{u"ab"}, {u"cd"}}},
        {"a line that is just a form feed", {u"a", u"\f", u"b"}, {{u"a"}, {u"b"}}},
        {"two form feeds leave a blank page", {u"a\f\fb"}, {{u"a"}, {}, {u"b"}}},
        {"no blank page after a final form feed", {u"a\f"}, {{u"a"}}},
        {"a form feed on a full page", {u"1", u"2", u"3", u"\f4"}, {{u"1", u"2", u"3"}, {u"4"}}},
        {"tabs stop every eight characters", {u"a\tb"}, {{u"a       b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LayoutPrint(c.lines, page, CharWidths), c.pages);
    }
}

TEST(PrintLayout, LinesPerPageFromPageAndLineHeight) {
    const std::vector<std::u16string> lines{u"1", u"2", u"3", u"4"};
    struct Case {
        double pageHeight, lineHeight;
        Pages pages;
    };
    // Only whole lines count: a height of 3.5 holds three lines of 1, and 6 holds four of 1.5. A
    // page always takes at least one line, or the layout could not advance. With a height of 3,
    // lines of 1e-300 would give a count far beyond any integer type, and the smallest double
    // gives infinity, so the count has to be limited before it is converted. A line height of 0 or
    // NaN falls back to one line a page.
    const Case cases[] = {
        {3.5, 1, {{u"1", u"2", u"3"}, {u"4"}}},
        {6, 1.5, {{u"1", u"2", u"3", u"4"}}},
        {1, 2, {{u"1"}, {u"2"}, {u"3"}, {u"4"}}}, // a line taller than the page
        // Lines too thin to count, or a page without end: every line on one page.
        {3, 1e-300, {{u"1", u"2", u"3", u"4"}}},
        {3, std::numeric_limits<double>::denorm_min(), {{u"1", u"2", u"3", u"4"}}},
        {std::numeric_limits<double>::infinity(), 1, {{u"1", u"2", u"3", u"4"}}},
        {3, 0, {{u"1"}, {u"2"}, {u"3"}, {u"4"}}},
        {3, std::numeric_limits<double>::quiet_NaN(), {{u"1"}, {u"2"}, {u"3"}, {u"4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageHeight << " / " << c.lineHeight);
        // Ten units are ample for lines of one digit, so no line wraps and the heights alone
        // decide.
        EXPECT_EQ(LayoutPrint(lines, {10, c.pageHeight, c.lineHeight}, CharWidths), c.pages);
    }
}

TEST(PrintLayout, SequenceFollowsRangeOrderAndCopies) {
    using Seq = std::vector<std::size_t>;
    struct Case {
        const char* what;
        PrintRun run;
        Seq pages;
    };
    // The run's values are first page, last page, copies, collated and reversed; 0, 0 stands for
    // all pages. The range counts from 1 but the result from 0, so {2, 3} gives pages 1 and 2.
    // Collated copies repeat the whole run, uncollated ones repeat each page in place, and
    // reversed collated copies each run from the last page to the first.
    const Case cases[] = {
        {"all pages", {}, {0, 1, 2}},
        {"a range", {2, 3}, {1, 2}},
        {"a range past the end is cut", {3, 9}, {2}},
        {"a range beyond the text prints nothing", {4, 5}, {}},
        {"last page first", {0, 0, 1, true, true}, {2, 1, 0}},
        {"collated copies", {1, 2, 2, true}, {0, 1, 0, 1}},
        {"uncollated copies", {1, 2, 2, false}, {0, 0, 1, 1}},
        {"reversed copies", {0, 0, 2, true, true}, {2, 1, 0, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The document has three pages in every case, so the range {3, 9} keeps just the last,
        // index 2.
        EXPECT_EQ(PrintSequence(3, c.run), c.pages);
    }
}

} // namespace
} // namespace scrivlet
