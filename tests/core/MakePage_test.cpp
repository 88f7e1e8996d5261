// The convert command over the two panes.
#include "app/convert/MakePage.h"

#include "tests/support/SlicingSink.h"

#include <gtest/gtest.h>

#include <random>

using namespace scrivlet;

namespace {

// Runs the convert command over a source pane and a result pane and checks what it leaves in both.
// TrailerLine builds the closing comment line expected for a given character count, with its line
// break. Later tests hold WebPageFor and WriteWebPage to the same output as the command, first on
// one sample and then on random text.
std::string TrailerLine(int count) {
    return "<!-- ~" + std::to_string(count) +
           " Characters; Web Format by Ozmer Tavik` Scrivlet: www.ozmertavik.example-->\r\n";
}

// Whole pages, byte for byte, are the golden pages' job (tests/data/pages); here the command
// over the two panes: the old result goes, the source stays.
TEST(MakeWebPage, ReplacesTheResultAndLeavesTheSource) {
    PaneLines source("My Page\r\nHello world.");
    PaneLines result("old hand edits");
    EXPECT_TRUE(MakeWebPage(source, result));
    EXPECT_EQ(result.Text(), WebPageFor("My Page\r\nHello world."));
    EXPECT_EQ(result.Text().find("old hand edits"), std::string::npos);
    EXPECT_EQ(source.Text(), "My Page\r\nHello world.");
}

TEST(MakeWebPage, EmptySourceOnlyAddsTheMessage) {
    const struct {
        // Nothing is replaced here: the message goes after what the result pane already holds, and
        // the command returns false.
        std::string before, after;
    } cases[] = {{"", "No Text to Convert\r\n\r\n"}, {"abc", "abc\r\nNo Text to Convert\r\n"}};
    for (const auto& c : cases) {
        PaneLines source;
        PaneLines result(c.before);
        EXPECT_FALSE(MakeWebPage(source, result));
        EXPECT_EQ(result.Text(), c.after);
    }
}

TEST(MakeWebPage, EmptyFirstLineGetsThePromotionalLine) {
    PaneLines source("\r\n");
    PaneLines result;
    ASSERT_TRUE(MakeWebPage(source, result));
    const std::string promo = "Visit www.ozmertavik.example for Web Tools";
    // The command writes into the source pane in this case, filling its empty first line.
    EXPECT_EQ(source.Text(), promo + "\r\n");
    EXPECT_EQ(result.Line(1), "<title>VISIT WWW.OZMERTAVIK.EXAMPLE FOR WEB TOOLS</title>");
    EXPECT_EQ(result.Line(8), "<h5><center>" + promo + "</center></h5><!--title centered as h5-->");
    EXPECT_EQ(result.Line(9), "<P>");
    EXPECT_EQ(result.Line(10), "");
    EXPECT_EQ(result.Line(11), "</FONT></BODY></HTML>");
    // The count is 2, the CR LF the source held before the promotional line went in. Line gives
    // the text without its break, so the last two characters of the expected trailer are cut off.
    EXPECT_EQ(result.Line(12), TrailerLine(2).substr(0, TrailerLine(2).size() - 2));
    EXPECT_EQ(result.Count(), 13u);

    // Converting again takes the promotional line as an ordinary first line.
    PaneLines again;
    ASSERT_TRUE(MakeWebPage(source, again));
    EXPECT_EQ(again.Line(8), result.Line(8));
    // The source now counts 44 characters: 42 for the promotional line and 2 for its break.
    EXPECT_NE(again.Text().find(TrailerLine(44)), std::string::npos);
}

TEST(MakeWebPage, TitleIsUntranslatedAndOnlyAsciiRaised) {
    PaneLines source("caf\xE9 title & <x>.\r\nend\r\n");
    PaneLines result;
    ASSERT_TRUE(MakeWebPage(source, result));
    // Byte E9 stays as it is while the ASCII letters around it are raised, and the ampersand and
    // angle brackets are not turned into entities. The heading below keeps the original case.
    EXPECT_EQ(result.Line(1), "<title>CAF\xE9 TITLE & <X>.</title>");
    EXPECT_EQ(result.Line(8),
              "<h5><center>caf\xE9 title & <x>.</center></h5><!--title centered as h5-->");
    // A final line break leaves an empty line before the closing tags.
    EXPECT_EQ(result.Line(result.Count() - 3), "");
    EXPECT_EQ(result.Line(result.Count() - 2), "</FONT></BODY></HTML>");
}

TEST(MakeWebPage, SingleLineSourceHasNoBodyLines) {
    PaneLines source("Only");
    PaneLines result;
    ASSERT_TRUE(MakeWebPage(source, result));
    EXPECT_EQ(result.Line(8), "<h5><center>Only</center></h5><!--title centered as h5-->");
    // The closing tags follow the heading directly; no paragraph tag comes between them as it does
    // when the source has a second line.
    EXPECT_EQ(result.Line(9), "</FONT></BODY></HTML>");
}

TEST(WebPageFor, EqualsTheCommandOnAnEmptyResultPane) {
    const std::string source = "T\xE9tle\r\n<b>x.1 y</b>\r\n&amp;";
    PaneLines s(source), r;
    MakeWebPage(s, r);
    EXPECT_EQ(WebPageFor(source), r.Text());
}

TEST(WriteWebPage, StreamsExactlyTheCommandsResult) {
    // The characters are chosen to mix markup, entity pieces, dots, breaks and a byte above ASCII,
    // so that random strings often put them side by side.
    const std::string alphabet = "ab.@<>&;\r\n\xE9 1";
    std::mt19937 rng(7);
    for (int round = 0; round < 5000; ++round) {
        // At least one character is drawn, so the empty-source message never comes into play.
        std::string s(1 + rng() % 30, ' ');
        for (char& c : s)
            c = alphabet[rng() % alphabet.size()];
        // Panes hold CR LF pairs only.
        std::string source;
        // A drawn CR and a drawn LF each become a full pair, so CR next to LF gives two breaks and
        // the text can grow from 30 to 60 bytes.
        for (char c : s) {
            if (c == '\n' || c == '\r')
                source += "\r\n";
            else
                source += c;
        }
        std::string streamed;
        SlicingSink sink(streamed);
        WriteWebPage(source, sink);
        ASSERT_EQ(streamed, WebPageFor(source)) << source;
    }
}

} // namespace
