// Find Next, Replace and Replace All over the pane's text, and the texts the dialog keeps.
#include "app/commands/FindReplace.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace scrivlet {
namespace {

// The preset hangs on the whole find text: "--" and "- " both begin with "-" and still get none,
// so a test on the first character alone would fail here.
TEST(FindReplace, PresetsReplaceTextForThreeFindTexts) {
    struct Case {
        std::u16string find;
        std::optional<std::u16string> preset;
    };
    const Case cases[] = {
        {u"-", u"&#8212;"},   {u"?", u"-"},        {u"_", u"'"},          {u"--", std::nullopt},
        {u"a", std::nullopt}, {u"", std::nullopt}, {u"- ", std::nullopt},
    };
    for (const Case& c : cases) {
        // The result is copied into an optional u16string first, so that both sides of the
        // comparison have one type, whatever string type PresetReplaceText hands out.
        const auto preset = PresetReplaceText(c.find);
        EXPECT_EQ(preset ? std::optional<std::u16string>(*preset) : std::nullopt, c.preset);
    }
}

// The limit of 255 counts UTF-16 units after lone breaks have grown to CR LF. With 254 letters
// before a break, CR would still fit as unit 255, but the break goes whole and the text ends
// there: the "yz" behind it isn't pulled up into the free place.
TEST(FindReplace, DialogTextIsCutTo255WithWholeBreaks) {
    const std::u16string long300(300, u'x');
    EXPECT_EQ(DialogText(long300), std::u16string(255, u'x'));
    EXPECT_EQ(DialogText(std::u16string(255, u'x')).size(), 255u);
    // The pane's only line break is CR LF, so a pasted LF or CR is one too.
    EXPECT_EQ(DialogText(u"a\nb\rc\r\nd"), u"a\r\nb\r\nc\r\nd");
    // A break or a surrogate pair that would straddle the cut is left out whole.
    EXPECT_EQ(DialogText(std::u16string(254, u'x') + u"\r\nyz"), std::u16string(254, u'x'));
    // The emoji is two UTF-16 units, so 254 + 2 is one too many. Keeping just its first half would
    // leave a lone surrogate at the end of the text.
    EXPECT_EQ(DialogText(std::u16string(254, u'x') + u"\U0001F600"), std::u16string(254, u'x'));
}

// A search starts at selection start plus length. In "abab" with {0, 3} that is position 3, where
// only "b" is left, so the occurrence at 2 isn't reported although it ends beyond the selection.
TEST(FindReplace, SearchGoesForwardFromTheSelectionEndExactly) {
    struct Case {
        const char* what;
        std::u16string text;
        // Start and length, not start and end: {2, 2} in "aaaa" covers the last two letters.
        TextSelection sel;
        std::u16string find;
        // Counted from the top of the text, not from the selection, with CR LF as two: the "y" of
        // "x\r\ny" is at 3.
        std::optional<std::size_t> hit;
    };
    const Case cases[] = {
        {"from the caret", u"aaaa", {0, 0}, u"aa", 0},
        {"overlap after a hit skipped", u"aaaa", {0, 2}, u"aa", 2},
        {"nothing after the last hit", u"aaaa", {2, 2}, u"aa", std::nullopt},
        {"from the selection's end, not its start", u"abab", {0, 3}, u"ab", std::nullopt},
        {"no wrap to the top", u"ab ab", {4, 0}, u"ab", std::nullopt},
        {"case differs", u"word Word", {0, 0}, u"Word", 5},
        {"only lower case after", u"Word word", {0, 4}, u"Word", std::nullopt},
        {"line break counts two", u"x\r\ny", {0, 0}, u"y", 3},
        {"across a line break", u"ax\r\nyb", {0, 0}, u"x\r\ny", 1},
        {"empty find text", u"abc", {0, 0}, u"", std::nullopt},
        {"caret at the end", u"abc", {3, 0}, u"c", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SearchStep(c.text, c.sel, c.find), c.hit);
        // FindNext has to agree with SearchStep in each case: the same position, widened to a
        // selection as long as the find text, or nothing where the step finds nothing.
        const auto next = FindNext(c.text, c.sel, c.find);
        EXPECT_EQ(next,
                  c.hit ? std::optional<TextSelection>({*c.hit, c.find.size()}) : std::nullopt);
    }
}

// The lines of a CR LF text, handed out as a document's blocks are, and a record of which
// were asked for.
struct Lines {
    std::vector<std::u16string> lines;
    // Filled in the order of the requests, repeats included, so a test can check both which lines
    // a search read and where it stopped.
    std::vector<std::size_t> asked;
    // Cuts at each CR LF and keeps the last piece even when it is empty: "a\r\n" gives "a" and "",
    // and an empty text gives one empty line, so there is at least one line for a caret to stand
    // on.
    explicit Lines(std::u16string_view text) {
        for (std::size_t at = 0;;) {
            const std::size_t cr = text.find(u"\r\n", at);
            lines.emplace_back(text.substr(at, cr == text.npos ? cr : cr - at));
            if (cr == text.npos)
                break;
            at = cr + 2;
        }
    }
    // The function holds a pointer to this object and returns views into its strings. The object
    // must therefore outlive the function, and the lines must not change while a view is in use.
    LineFn Fn() {
        return [this](std::size_t n) -> std::optional<std::u16string_view> {
            asked.push_back(n);
            // Asking beyond the last line is how a search learns that the text has ended. The
            // request is noted before this check, so such a question shows up in the record too.
            if (n >= lines.size())
                return std::nullopt;
            return lines[n];
        };
    }
    // The CR LF position of a line position.
    std::size_t Pos(LinePos p) const {
        // Each earlier line adds its length and two for its break. In "ab\r\nab\r\nxx" the line
        // position {2, 1} becomes 1 + 4 + 4 = 9.
        std::size_t pos = p.Offset;
        for (std::size_t i = 0; i < p.Line; ++i)
            pos += lines[i].size() + 2;
        return pos;
    }
};

// The search by lines is checked against the search over one string. So few different pieces make
// partial matches, repeated breaks and hits across lines frequent, and the fixed seed brings a
// failing case back on the next run.
TEST(FindReplace, SearchByLinesFindsWhatTheWholeTextSearchFinds) {
    std::mt19937 rng(21);
    const std::u16string pieces[] = {u"a", u"b", u"\r\n", u"ab", u"\r\n\r\n"};
    auto randomText = [&](std::size_t maxPieces) {
        std::u16string s;
        // The count is drawn once, from 0 to maxPieces, so empty texts and empty find texts occur
        // as well. Breaks come as whole CR LF pairs, never as half of one.
        for (std::size_t i = rng() % (maxPieces + 1); i > 0; --i)
            s += pieces[rng() % std::size(pieces)];
        return s;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::u16string text = randomText(12);
        const std::u16string find = randomText(3);
        Lines lines(text);
        // Every caret place: each line's every offset, the end of a line included.
        for (std::size_t line = 0; line < lines.lines.size(); ++line) {
            for (std::size_t offset = 0; offset <= lines.lines[line].size(); ++offset) {
                const LinePos from{line, offset};
                const auto byLines = FindInLines(lines.Fn(), from, find);
                // A selection of length 0 at the same place makes both searches start from the
                // same character.
                const auto whole = SearchStep(text, {lines.Pos(from), 0}, find);
                SCOPED_TRACE(testing::Message()
                             << "case " << i << " line " << line << " at " << offset);
                // This must be a fatal check: the next step reads byLines on the strength of whole
                // having a value.
                ASSERT_EQ(byLines.has_value(), whole.has_value());
                if (whole) {
                    ASSERT_EQ(lines.Pos(*byLines), *whole);
                }
            }
        }
    }
}

TEST(FindReplace, SearchByLinesStartsAtTheCaretsLine) {
    Lines lines(u"ab\r\nab\r\nxx\r\nxab\r\nab");
    EXPECT_EQ(FindInLines(lines.Fn(), {2, 1}, u"ab"), (LinePos{3, 1}));
    EXPECT_EQ(lines.asked, (std::vector<std::size_t>{2, 3}));
    // A hit across a break reads the lines after the candidate, no more.
    lines.asked.clear();
    EXPECT_EQ(FindInLines(lines.Fn(), {3, 0}, u"ab\r\nab"), (LinePos{3, 1}));
    EXPECT_EQ(lines.asked, (std::vector<std::size_t>{3, 4}));
    // From offset 1 of the last line only "b" is left. The "ab" beginning at offset 0 lies behind
    // the caret and doesn't count.
    EXPECT_EQ(FindInLines(lines.Fn(), {4, 1}, u"ab"), std::nullopt);
}

// A selection equal to the find text, case included, is the target itself; otherwise the search
// goes on from its end. In "Ab ab" with "Ab" selected the target is therefore {3, 2}. An empty
// find text equals an empty selection, yet must give no target.
TEST(FindReplace, ReplaceTakesAMatchingSelectionElseTheNextOccurrence) {
    struct Case {
        const char* what;
        std::u16string text;
        TextSelection sel;
        std::u16string find;
        std::optional<TextSelection> target;
    };
    const Case cases[] = {
        {"selection is the find text", u"a-b-c", {3, 1}, u"-", TextSelection{3, 1}},
        {"other text selected", u"a-b-c", {0, 2}, u"-", TextSelection{3, 1}},
        {"case differs from the selection", u"Ab ab", {0, 2}, u"ab", TextSelection{3, 2}},
        {"caret, next occurrence", u"a-b", {0, 0}, u"-", TextSelection{1, 1}},
        {"none after", u"a-b", {2, 0}, u"-", std::nullopt},
        {"empty find, empty selection", u"ab", {1, 0}, u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReplaceTarget(c.text, c.sel, c.find), c.target);
    }
}

// Builds the new text from a result that describes one span: SpanStart and SpanEnd are positions
// in the old text, and SpanText takes the place of all between them. With a count of 0 the span
// isn't looked at.
std::u16string Applied(std::u16string_view text, const ReplaceAllResult& r) {
    if (r.Count == 0)
        return std::u16string(text);
    return std::u16string(text.substr(0, r.SpanStart)) + r.SpanText +
           std::u16string(text.substr(r.SpanEnd));
}

TEST(FindReplace, ReplaceAllCases) {
    struct Case {
        const char* what;
        std::u16string text;
        TextSelection sel;
        std::u16string find, replace;
        std::u16string result;
        std::size_t count;
        std::size_t caret; // only when count > 0
    };
    // The caret is expected behind the last replacement, counted in the new text. For "a-b-c" with
    // a seven-character replacement: 1 + 7 + 1 + 7 = 16.
    const Case cases[] = {
        {"every later dash", u"a-b-c", {0, 0}, u"-", u"&#8212;", u"a&#8212;b&#8212;c", 2, 16},
        {"after a Find Next hit", u"x.y.z", {1, 1}, u".", u"&#46;", u"x.y&#46;z", 1, 8},
        {"before the selection's end", u"..a..", {2, 1}, u".", u"!", u"..a!!", 2, 5},
        {"replace text holds the find text", u"a.b.", {0, 0}, u".", u"..", u"a..b..", 2, 6},
        {"overlaps skipped", u"aaaaa", {0, 0}, u"aa", u"b", u"bba", 2, 2},
        {"exact case", u"Dot dot", {0, 0}, u"dot", u"X", u"Dot X", 1, 5},
        {"empty replace text", u"a.b.c", {0, 0}, u".", u"", u"abc", 2, 2},
        {"line breaks", u"a\r\nb\r\n", {0, 0}, u"\r\n", u"<br>", u"a<br>b<br>", 2, 10},
        {"caret at the end", u"a.b", {3, 0}, u".", u"!", u"a.b", 0, 0},
        {"nothing found", u"abc", {0, 0}, u".", u"!", u"abc", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplaceAllResult r = ReplaceAll(c.text, c.sel, c.find, c.replace);
        EXPECT_EQ(Applied(c.text, r), c.result);
        EXPECT_EQ(r.Count, c.count);
        if (c.count > 0) {
            EXPECT_EQ(r.Caret(), c.caret);
        }
    }
}

// Replace All done as the dialog's loop describes it: search, select, replace, and again.
struct StepByStep {
    std::u16string text;
    TextSelection sel;
    std::size_t replacements = 0;
};

// A slow reference for ReplaceAll that changes the text after each hit. The loop ends because
// every round uses up part of the text still ahead, and SearchStep finds nothing for an empty find
// text.
StepByStep ReplaceStepByStep(std::u16string text, TextSelection sel, std::u16string_view find,
                             std::u16string_view replace) {
    StepByStep r{std::move(text), sel};
    while (const auto p = SearchStep(r.text, r.sel, find)) {
        r.text.replace(*p, find.size(), replace);
        // Going on behind the inserted text keeps it from being searched. Replacing "." by ".."
        // would otherwise find its own output for ever.
        r.sel = {*p + replace.size(), 0};
        ++r.replacements;
    }
    return r;
}

TEST(FindReplace, ReplaceAllInOnePassMatchesStepByStep) {
    std::mt19937 rng(6);
    const std::u16string pieces[] = {u"a", u"b", u"\r\n", u"ab", u"aa"};
    auto randomText = [&](std::size_t maxPieces) {
        std::u16string s;
        const std::size_t n = rng() % (maxPieces + 1);
        for (std::size_t i = 0; i < n; ++i)
            s += pieces[rng() % std::size(pieces)];
        return s;
    };
    for (int i = 0; i < 2000; ++i) {
        const std::u16string text = randomText(12);
        std::u16string find = randomText(2);
        // An empty find text has no hits, so such a case would compare nothing; the replace text
        // may stay empty.
        if (find.empty())
            find = u"a";
        const std::u16string replace = randomText(2);
        const std::size_t start = rng() % (text.size() + 1);
        // The length is limited by what follows the start, so the selection never reaches past the
        // end. It may begin or end between CR and LF.
        const TextSelection sel{start, rng() % (text.size() - start + 1)};

        const StepByStep expected = ReplaceStepByStep(text, sel, find, replace);
        const ReplaceAllResult r = ReplaceAll(text, sel, find, replace);
        SCOPED_TRACE(testing::Message() << "case " << i);
        ASSERT_EQ(Applied(text, r), expected.text);
        ASSERT_EQ(r.Count, expected.replacements);
        // The caret and the undo state follow from the last replacement: with none, the
        // selection and the undo record stay as they were.
        if (r.Count > 0) {
            ASSERT_EQ(r.Caret(), expected.sel.Start);
        }
    }
}

} // namespace
} // namespace scrivlet
