// The user's snippet file, the snippets it gives, and the element a typed "</" closes.
#include "app/commands/OpenElements.h"
#include "app/commands/UserSnippets.h"

#include <gtest/gtest.h>

namespace scrivlet {
namespace {

// Cuts each UTF-16 unit down to one char, which keeps the text intact only for ASCII. The snippets
// and tag names in these tests are ASCII, so results can be compared with plain literals and print
// readably on failure.
std::string Narrow(std::u16string_view s) {
    return {s.begin(), s.end()};
}

TEST(UserSnippets, AMalformedEntryIsNamedByItsLineAndTheOthersLoad) {
    // The first line holds an "=" yet gives neither a snippet nor an error. In the last line the
    // text runs from the first "=", so the second one belongs to it, and the blanks around the
    // name are dropped.
    const SnippetFile file = ParseSnippetFile(u"# a comment = not a snippet\n"
                                              u"\n"
                                              u"Note = <p class=\"note\">{selection}{caret}</p>\n"
                                              u"no equals sign\n"
                                              u" = no name\n"
                                              u"Empty =   \r\n"
                                              u"Twice = {caret}{caret}\n"
                                              u"Escape = a\\tb\n"
                                              u"  Two lines  = a\\nb\\\\c = d");
    ASSERT_EQ(file.Snippets.size(), 2u);
    EXPECT_EQ(Narrow(file.Snippets[0].Name), "Note");
    EXPECT_EQ(Narrow(file.Snippets[1].Name), "Two lines");
    EXPECT_EQ(file.Errors,
              (std::vector<std::string>{
                  "line 4: no \"=\" between the name and the text", "line 5: no name before \"=\"",
                  "line 6: no text after \"=\"",
                  "line 7: {caret} more than once, or a \\ before something other than n or \\",
                  "line 8: {caret} more than once, or a \\ before something other than n or \\"}));
    const SnippetFile shipped = ParseSnippetFile(SnippetFileTemplate);
    EXPECT_EQ(shipped.Snippets.size(), 2u);
    EXPECT_TRUE(shipped.Errors.empty());
}

TEST(UserSnippets, SelectionAndCaretTakeTheirPlaces) {
    const struct {
        std::u16string_view text, selection;
        const char* result;
        // An offset in the expanded text, not in the snippet: the opening tag is 16 units and
        // "word" 4, giving 20. Without {caret} it is the end of the result, as in "x and x" with
        // 7.
        std::size_t caret;
    } cases[] = {
        {u"<p class=\"note\">{selection}{caret}</p>", u"word", "<p class=\"note\">word</p>", 20},
        {u"<em>{caret}</em>", u"", "<em></em>", 4},
        {u"{selection} and {selection}", u"x", "x and x", 7},
        {u"a\\nb\\\\c", u"", "a\nb\\c", 5},
    };
    for (const auto& c : cases) {
        const ExpandedSnippet made = ExpandSnippet({u"n", std::u16string(c.text)}, c.selection);
        EXPECT_EQ(Narrow(made.Text), c.result);
        EXPECT_EQ(made.Caret, c.caret) << c.result;
    }
}

TEST(OpenElements, TheInnermostOpenElementIsClosed) {
    // A nullptr means nothing is left to close. Names match whatever their case, but the answer
    // keeps the opening tag's spelling. An open <p> is passed over, so "<div><p>text" gives "div".
    const std::pair<std::u16string_view, const char*> cases[] = {
        {u"<ul><li>one", "li"},
        {u"<UL><LI>one</li>", "UL"},
        {u"<b>bold <i>both</i> ", "b"},
        {u"<p>para<br><img src=x><hr/>", nullptr},
        {u"<div><p>text", "div"},
        {u"<span/>x", nullptr},
        {u"<!DOCTYPE html><html><!-- <b> --><body>", "body"},
        {u"<table><tr><td>x</td></tr></table>", nullptr},
        {u"<a href=\"x\">link", "a"},
        {u"<b>1 < 2", "b"},
        {u"<em>x</b>", "em"}, // a stray close closes nothing
        {u"", nullptr},
    };
    for (const auto& [before, name] : cases) {
        const auto open = InnermostOpenElement(before);
        // Must stay an ASSERT: it ends the test when only one side has a name, so a null pointer
        // never reaches the string comparison below.
        ASSERT_EQ(open.has_value(), name != nullptr) << Narrow(before);
        if (open) {
            EXPECT_EQ(Narrow(*open), name);
        }
    }
}

} // namespace
} // namespace scrivlet
