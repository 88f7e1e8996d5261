// Tests of the key painter against a fake edit control and a recording drawing surface.
#include "ColMemo/HotSpots.h"
#include "ColMemo/KeyPainter.h"
#include "FakeEdit.h"
#include "app/layout/ResultPaneRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace scrivlet {
namespace {

// What a test expects of one text output: where, what, in which colour.
struct TRun {
    double X, Y;
    std::string Text;
    TColor Color;
};

// Keeps the order of drawing, so a comparison also checks the order of the outputs. Background
// colour and underline are left out; tests that need them read Surface.Drawn.
std::vector<TRun> Runs(const TRecordingSurface& S) {
    std::vector<TRun> R;
    for (const TDrawn& D : S.Drawn)
        R.push_back({D.X, D.Y, D.Text, D.Font});
    return R;
}

// Comparing two vectors of runs needs this operator. It has to stay in the namespace of TRun to be
// found from inside the standard library.
bool operator==(const TRun& A, const TRun& B) {
    return A.X == B.X && A.Y == B.Y && A.Text == B.Text && A.Color == B.Color;
}

// Found by googletest through its name and the type's namespace. Without it a failed comparison
// would print the runs as raw bytes.
void PrintTo(const TRun& R, std::ostream* Os) {
    *Os << "(" << R.X << "," << R.Y << " \"" << R.Text << "\" " << std::hex << R.Color << ")";
}

// Googletest builds a new fixture for each test, so rules and hot spot settings changed in one
// don't reach the next. Within one test the painter keeps its state from paint to paint.
class KeyPainterTest : public ::testing::Test {
protected:
    KeyPainterTest() { SetResultPaneRules(Painter.ColorRules); }

    std::vector<TRun> Paint(bool LineOnly = false) {
        // Only the outputs are emptied, so each call returns its own runs. The Hidden and Shown
        // counters of the surface run on through the whole test.
        Surface.Drawn.clear();
        Painter.PaintKeys(LineOnly, Edit, Surface);
        return Runs(Surface);
    }

    TKeyPainter Painter;
    TFakeEdit Edit;
    TRecordingSurface Surface;
};

struct TPageCase {
    const char* Name;
    std::string Text;
    std::vector<TRun> Expected;
};

// One painter goes through all the texts, so keys left over from an earlier case would show up as
// extra runs in the next. The last case, an empty text after many keys, depends on that most.
TEST_F(KeyPainterTest, ResultPaneRulesGiveTheseRuns) {
    // Positions are character columns times CharW. In the case of the name inside a tag, the name
    // starts at column 6 and is 11 characters long, so the rest of the tag goes on at 17.
    const std::vector<TPageCase> Cases = {
        {"two tags, the word between untouched",
         "a <b>bold</b> c",
         {{2 * CharW, 0, "<b>", clRed}, {9 * CharW, 0, "</b>", clRed}}},
        {"touching tags merge into one output", "<p><b>", {{0, 0, "<p><b>", clRed}}},
        {"name between two tags",
         "<i>Ozmer Tavik</i>",
         {{0, 0, "<i>", clRed},
          {3 * CharW, 0, "Ozmer Tavik", clNavy},
          {14 * CharW, 0, "</i>", clRed}}},
        {"name inside a tag: the higher layer wins",
         "<m c=\"Ozmer Tavik Scrivlet\">",
         {{0, 0, "<m c=\"", clRed},
          {6 * CharW, 0, "Ozmer Tavik", clNavy},
          {17 * CharW, 0, " Scrivlet\">", clRed}}},
        {"capitals inside a tag: equal layers, the later rule wins",
         "<m c=\"OZMER TAVIK\">",
         {{0, 0, "<m c=\"", clRed},
          {6 * CharW, 0, "OZMER TAVIK", clNavy},
          {17 * CharW, 0, "\">", clRed}}},
        {"an unterminated tag is not coloured", "x <b>y <z", {{2 * CharW, 0, "<b>", clRed}}},
        {"a tag over a line break: two outputs at their lines",
         "x <a\r\nhref> y",
         {{2 * CharW, 0, "<a", clRed}, {0, RowH, "href>", clRed}}},
        {"no key", "plain text\r\nmore", {}},
        {"empty text", "", {}},
    };
    for (const TPageCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit.Text = C.Text;
        EXPECT_EQ(Paint(), C.Expected);
    }
}

// One key, characters 3 to 12, has to be split at each row end: 3 to 4, 5 to 9 and 10 to 12. Drawn
// in one piece it would run on beyond the place where the control wraps.
TEST_F(KeyPainterTest, WrappedTagIsDrawnRowByRow) {
    Edit.Text = "ab <cdefghij> k";
    Edit.WrapAt = 5; // rows "ab <c", "defgh", "ij> k"
    EXPECT_EQ(Paint(), (std::vector<TRun>{{3 * CharW, 0, "<c", clRed},
                                          {0, RowH, "defgh", clRed},
                                          {0, 2 * RowH, "ij>", clRed}}));
}

// The selection covers characters 4 to 6, so the tag is drawn in two pieces around it and the
// second begins at column 7. Drawing over the gap would paint out the control's own selection
// colours.
TEST_F(KeyPainterTest, SelectedCharactersAreLeftToTheEditControl) {
    Edit.Text = "x <abcdef> y";
    Edit.Sel = 4;
    Edit.SelLen = 3; // "bcd"
    EXPECT_EQ(Paint(),
              (std::vector<TRun>{{2 * CharW, 0, "<a", clRed}, {7 * CharW, 0, "ef>", clRed}}));
}

// The selection runs from character 1 to the end of the text, over 100,000 characters, while the
// only tag is three long. CharAttrs must stay small, so it can't be given an entry for each
// selected character.
TEST_F(KeyPainterTest, FarReachingSelectionNeedsNoCellPerCharacter) {
    Edit.Text = "<a> " + std::string(100000, 'x');
    Edit.Sel = 1;
    Edit.SelLen = static_cast<std::int32_t>(Edit.Text.size()) - 1;
    EXPECT_EQ(Paint(), (std::vector<TRun>{{0, 0, "<", clRed}}));
    EXPECT_LT(Painter.CharAttrs.size(), 100u);
}

// With tabs wanted, the tab at column 2 cuts the tag in two and is itself not drawn. Otherwise the
// tab is a character like others and the tag stays one output.
TEST_F(KeyPainterTest, TabsShowThroughOnlyWhenTheControlWantsTabs) {
    Edit.Text = "<a\tb>";
    Edit.Tabs = true;
    EXPECT_EQ(Paint(), (std::vector<TRun>{{0, 0, "<a", clRed}, {3 * CharW, 0, "b>", clRed}}));
    Edit.Tabs = false;
    EXPECT_EQ(Paint(), (std::vector<TRun>{{0, 0, "<a\tb>", clRed}}));
}

// A row counts only if its bottom edge lies above that of the client area. Each line here takes
// five characters with its break, so two examined rows give a Limit of 10, the start of the third
// line.
TEST_F(KeyPainterTest, PartlyVisibleBottomLineIsNotExamined) {
    Edit.Text = "<a>\r\n<b>\r\n<c>\r\n<d>";
    Edit.Bottom = 2 * RowH + RowH / 2; // the third row is cut
    EXPECT_EQ(Paint(), (std::vector<TRun>{{0, 0, "<a>", clRed}, {0, RowH, "<b>", clRed}}));
    EXPECT_EQ(Painter.Limit, 10);

    Edit.Bottom = 3 * RowH; // ends exactly at the bottom edge: still not inside
    EXPECT_EQ(Paint().size(), 2u);

    Edit.First = 1; // scrolled: the cut row is now wholly visible
    Edit.Bottom = 2 * RowH + RowH / 2;
    EXPECT_EQ(Paint(), (std::vector<TRun>{{0, 0, "<b>", clRed}, {0, RowH, "<c>", clRed}}));
}

// Joins Count equal lines by CR LF with no break after the last one, so that no empty line follows
// at the end.
std::string NumberedLines(int Count, const std::string& Each) {
    std::string T;
    for (int i = 0; i < Count; ++i)
        T += (i ? "\r\n" : "") + Each;
    return T;
}

TEST_F(KeyPainterTest, CaretLineOnlyExaminesThatLine) {
    Edit.Text = NumberedLines(20, "<t>");
    Edit.Bottom = 20 * RowH;
    Edit.Sel = Edit.LineIndex(10) + 1;
    EXPECT_EQ(Paint(true), (std::vector<TRun>{{0, 10 * RowH, "<t>", clRed}}));
    EXPECT_EQ(Painter.TextCopyStart, Edit.LineIndex(10));
    EXPECT_EQ(Painter.Limit, Edit.LineIndex(10) + 3);
}

TEST_F(KeyPainterTest, LookBackOfTheFirstRuleColoursRunsFromAbove) {
    // A tag from line 3 to line 5, with line 5 the first visible one.
    Edit.Text = "l0\r\nl1\r\nl2\r\n<a\r\nbc\r\nd> e <f>";
    Edit.First = 5;
    // The height counts the first visible line too: with 3 the copy starts two lines above it, 5 -
    // 2 = 3, which is where the tag opens.
    Painter.ColorRules.Rule(0).KeyMaxHeight = 3;
    const std::vector<TRun> Drawn = Paint();
    EXPECT_EQ(Painter.TextCopyStart, Edit.LineIndex(3));
    // The lines above the client area are drawn where they are, and the walk goes on to the
    // visible part.
    EXPECT_EQ(Drawn, (std::vector<TRun>{{0, -2 * RowH, "<a", clRed},
                                        {0, -RowH, "bc", clRed},
                                        {0, 0, "d>", clRed},
                                        {5 * CharW, 0, "<f>", clRed}}));

    // With a height of 1 the copy starts at the visible line itself. The "<" of the long tag is
    // then not in it, so "d>" is left uncoloured.
    Painter.ColorRules.Rule(0).KeyMaxHeight = 1;
    EXPECT_EQ(Paint(), (std::vector<TRun>{{5 * CharW, 0, "<f>", clRed}}));
}

TEST_F(KeyPainterTest, OnlyTheExaminedTextIsCopied) {
    Edit.Text = NumberedLines(5000, "<p>Some text with <b>bold</b> tags");
    Edit.First = 2500;
    Edit.Bottom = 20 * RowH;
    const std::vector<TRun> Drawn = Paint();
    ASSERT_FALSE(Drawn.empty());
    EXPECT_EQ(Drawn.front().Y, 0);
    EXPECT_EQ(Painter.TextCopyStart, Edit.LineIndex(2500));
    EXPECT_LT(Edit.CopiedChars, 19 * 40);
    EXPECT_LT(Painter.TextCopy.size(), 4096u);
}

TEST_F(KeyPainterTest, KeywordRunsGoToOnDrawKey) {
    TColorRule& Words = Painter.ColorRules.Add();
    Words.KeyDrawingType = dtKeyShow;
    // The word stands before the semicolon and its colour after it, as the blue font further down
    // shows.
    Words.Keywords = {"if;blue"};
    struct TCall {
        std::string Key;
        TKeyRect Rect;
        TColor KColor, FontNow, BrushNow;
    };
    std::vector<TCall> Calls;
    // The handler notes the canvas colours at the moment of the call, since they may be changed
    // again before the paint is over.
    Painter.OnDrawKey = [&](TDrawSurface& Canvas, const std::string& Key, const TKeyRect& Rect,
                            TColor KColor) {
        Calls.push_back({Key, Rect, KColor, Canvas.FontColor(), Canvas.BrushColor()});
    };
    Edit.Text = "x\r\n<b> if y";
    // The surface gets the tag only: with a handler set, the keyword is left entirely to it.
    EXPECT_EQ(Paint(), (std::vector<TRun>{{0, RowH, "<b>", clRed}}));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Key, "if");
    EXPECT_EQ(Calls[0].Rect.Left, 4 * CharW);
    EXPECT_EQ(Calls[0].Rect.Top, RowH);
    // The right edge lies behind the last character: the word fills columns 4 and 5, so the
    // rectangle ends at 6.
    EXPECT_EQ(Calls[0].Rect.Right, 6 * CharW);
    EXPECT_EQ(Calls[0].Rect.Bottom, 2 * RowH);
    // The colour passed along isn't the one set on the canvas: the argument is the ordinary font
    // colour, while the keyword's blue is already selected as font.
    EXPECT_EQ(Calls[0].KColor, FontCol);
    EXPECT_EQ(Calls[0].FontNow, clBlue);
    EXPECT_EQ(Calls[0].BrushNow, BackCol);

    Painter.OnDrawKey = nullptr; // without a handler the control draws keywords itself
    EXPECT_EQ(Paint(),
              (std::vector<TRun>{{0, RowH, "<b>", clRed}, {4 * CharW, RowH, "if", clBlue}}));
}

// The first paint fills the list, and the later ones must leave no slot in use. A slot still
// holding a start from the earlier text would be drawn at a place that means nothing in the new
// one.
TEST_F(KeyPainterTest, NothingFoundLeavesEverySlotVacant) {
    Edit.Text = "<a><b> Ozmer Tavik <c>";
    Paint();
    ASSERT_GE(Painter.KeyList.Count(), 3);
    for (const char* Text : {"", "no keys here"}) {
        Edit.Text = Text;
        EXPECT_TRUE(Paint().empty());
        for (std::int32_t i = 0; i < Painter.KeyList.Count(); ++i)
            EXPECT_EQ(Painter.KeyList[i].KeyStart, VacantKey) << i;
        // The value -1 stands for no key found, since 0 is a valid position in the text.
        EXPECT_EQ(Painter.KeyLow, -1);
    }
}

TEST_F(KeyPainterTest, NothingIsDoneForAHiddenControlOrWithoutRules) {
    Edit.Text = "<a>";
    Edit.Paintable = false;
    EXPECT_TRUE(Paint().empty());
    Edit.Paintable = true;
    Painter.ColorRules.Clear();
    EXPECT_TRUE(Paint().empty());
    // The counter isn't reset between paints, so 0 here covers both calls above: neither got as
    // far as hiding anything.
    EXPECT_EQ(Surface.Hidden, 0);
    Painter.HotSpot.Active = true; // hot spots alone are worth a paint
    Paint();
    EXPECT_EQ(Surface.Hidden, 1);
    // Hiding and showing must come in pairs, also when the paint finds nothing to draw.
    EXPECT_EQ(Surface.Shown, 1);
}

TEST_F(KeyPainterTest, RedrawAlwaysRedrawsTheCaretLineUpToTheCaret) {
    Painter.RedrawAlways = true;
    Edit.Text = "top\r\nabc <b> def";
    // Five characters for "top" and its break, then nine into the line. The redraw includes the
    // character at the caret, so the last run is " de" and "f" is left alone.
    Edit.Sel = 5 + 9; // on "e"
    EXPECT_EQ(Paint(), (std::vector<TRun>{{0, RowH, "abc ", FontCol},
                                          {4 * CharW, RowH, "<b>", clRed},
                                          {7 * CharW, RowH, " de", FontCol}}));
}

// Each line takes four characters with its break, so the two examined rows end at 8. The rules are
// cleared and hot spots switched on, so the paint runs although no key can be found; whatever is
// drawn comes from the caret line.
TEST_F(KeyPainterTest, CaretLineRecordOutsideTheExaminedText) {
    Painter.RedrawAlways = true;
    Painter.ColorRules.Clear();
    Painter.HotSpot.Active = true;
    Edit.Text = "aa\r\nbb\r\ncc\r\ndd";
    Edit.Bottom = 2 * RowH + RowH / 2; // rows 0 and 1 examined, row 2 cut
    Edit.Sel = 8 + 1; // on the cut row: the record starts at the end of the examined text
    EXPECT_TRUE(Paint().empty());
    Edit.Sel = 12 + 1; // below it: drawn in full, though not copied for the scan
    EXPECT_EQ(Paint(), (std::vector<TRun>{{0, 3 * RowH, "dd", FontCol}}));
}

TEST_F(KeyPainterTest, HotSpotsAreDrawnInTheirColourWithVanishingMarkers) {
    Painter.ColorRules.Clear();
    Painter.HotSpot.Active = true;
    // The literal is split because a hex escape takes in every hex digit that follows: the "d" of
    // "docs" would become part of the marker's number.
    Edit.Text = "see \x1E"
                "docs\x1F now";
    Paint();
    // A fatal check, as the references below index the list.
    ASSERT_EQ(Surface.Drawn.size(), 3u);
    const TDrawn& Begin = Surface.Drawn[0];
    const TDrawn& Text = Surface.Drawn[1];
    const TDrawn& End = Surface.Drawn[2];
    EXPECT_EQ(Begin.Text, "\x1E");
    // Font and background get the same colour, so the marker keeps its cell in the row but can't
    // be seen.
    EXPECT_EQ(Begin.Font, clWindow);
    EXPECT_EQ(Begin.Brush, clWindow);
    EXPECT_EQ(Text.Text, "docs");
    EXPECT_EQ(Text.X, 5 * CharW);
    EXPECT_EQ(Text.Font, clBlue);
    EXPECT_EQ(Text.Brush, BackCol);
    EXPECT_TRUE(Text.Underline);
    EXPECT_EQ(End.Text, "\x1F");
    EXPECT_FALSE(End.Underline);

    Painter.HotSpot.Underlined = false;
    Paint();
    EXPECT_FALSE(Surface.Drawn[1].Underline);

    Painter.HotSpot.Active = false;
    EXPECT_TRUE(Paint().empty());
}

// The four outputs are the begin marker, one piece of text for each line, and the end marker.
// Underlining is on unless it is switched off, as the test above shows, so its absence here comes
// from the line break alone.
TEST_F(KeyPainterTest, HotSpotOverTwoLinesIsColouredNotUnderlined) {
    Painter.ColorRules.Clear();
    Painter.HotSpot.Active = true;
    Edit.Text = "a \x1Eone\r\ntwo\x1F b";
    Paint();
    ASSERT_EQ(Surface.Drawn.size(), 4u);
    EXPECT_EQ(Surface.Drawn[1].Text, "one");
    EXPECT_EQ(Surface.Drawn[2].Text, "two");
    EXPECT_EQ(Surface.Drawn[2].Y, RowH);
    for (const TDrawn& D : Surface.Drawn)
        EXPECT_FALSE(D.Underline);
}

// Markers stand at 1 and 4, then at 5 and 6 with nothing between, and a lone begin marker at 10.
// The empty hot spot still takes three slots; its text slot has start 6 and end 5, the form of an
// empty stretch.
TEST_F(KeyPainterTest, FindHotSpotsRecordsThreeSlotsPerHotSpot) {
    Painter.HotSpot.Active = true;
    const std::string Text = "a\x1E"
                             "bc\x1F\x1E\x1F d \x1E tail";
    std::vector<char> Copy(Text.begin(), Text.end());
    Copy.push_back('\0');
    // The scan points into Copy, so Copy mustn't grow after this. The tab written into it later is
    // seen without building the scan again.
    const TScanText Scan{Copy.data(), 0, Copy.data(), static_cast<std::int32_t>(Text.size())};
    TKeyDescrList List;
    // The producer is called directly here, without PaintKeys, so the test itself has to put the
    // bounds back to "nothing found".
    Painter.KeyLow = Painter.KeyHigh = -1;
    const std::int32_t Next = FindHotSpots(Painter.HotSpot, 0, Scan, List, Painter);
    EXPECT_EQ(Next, 6); // the unmatched begin marker's slot is left for the next producer
    struct TSlot {
        std::int32_t Start, End;
        std::uint8_t Z;
    };
    const std::vector<TSlot> Expected = {{1, 1, zoHotSpotMarker},         {2, 3, zoHotSpotText},
                                         {4, 4, zoHotSpotMarker},         {5, 5, zoHotSpotMarker},
                                         {6, 5, zoHotSpotText},           {6, 6, zoHotSpotMarker},
                                         {VacantKey, 10, zoHotSpotMarker}};
    ASSERT_EQ(List.Count(), 7);
    for (std::size_t i = 0; i < Expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(List[i].KeyStart, Expected[i].Start);
        EXPECT_EQ(List[i].KeyEnd, Expected[i].End);
        EXPECT_EQ(List[i].KeyZOrder, Expected[i].Z);
    }
    EXPECT_EQ(Painter.KeyLow, 1);
    EXPECT_EQ(Painter.KeyHigh, 10); // widened by the unmatched marker too

    // The tab producer fills the vacant slot.
    Copy[static_cast<std::size_t>(Text.size()) - 2] = '\t';
    // Next names the first free slot, and each producer returns the one after its last. Slot 6,
    // left vacant by the lone marker, is reused, so the result is 7.
    EXPECT_EQ(Painter.FindTabs(Next, Scan, List, BackCol), 7);
    EXPECT_EQ(List[6].KeyStart, static_cast<std::int32_t>(Text.size()) - 2);
    EXPECT_EQ(List[6].KeyZOrder, zoTab);
}

struct TPointerCase {
    const char* Name;
    std::string Text;
    char Begin, End;
    std::int32_t Column; // the character under the pointer, on row 0 unless Row says
    std::int32_t Row;
    bool Over;
    // Null when the pointer isn't over a hot spot, and so no click text is expected at all.
    const char* Src; // what a click delivers
};

// Both functions judge by the markers in the row under the pointer. Without a begin marker a hot
// spot reaches back to the start of its line, which is why the second line of a broken one answers
// "two" while the first, lacking an end marker, doesn't answer. The painter's Active switch isn't
// set here.
TEST_F(KeyPainterTest, PointerTestAndClickText) {
    const std::string Line = "see \x1E"
                             "docs\x1F now";
    const std::vector<TPointerCase> Cases = {
        {"a letter of the hot spot", Line, 30, 31, 6, 0, true, "docs"},
        {"its first letter", Line, 30, 31, 5, 0, true, "docs"},
        {"the end marker", Line, 30, 31, 9, 0, true, "docs"},
        {"the begin marker", Line, 30, 31, 4, 0, false, nullptr},
        {"before it", Line, 30, 31, 1, 0, false, nullptr},
        {"after it", Line, 30, 31, 11, 0, false, nullptr},
        {"beyond the line's end", Line, 30, 31, 40, 0, false, nullptr},
        {"an end marker without begin marker", "plain text\x1F z", 30, 31, 2, 0, true,
         "plain text"},
        {"the second of two",
         "\x1E"
         "one\x1F \x1E"
         "two\x1F",
         30, 31, 7, 0, true, "two"},
        {"same marker: b", "a|b|c|d|", '|', '|', 2, 0, true, "b"},
        {"same marker: c counts too", "a|b|c|d|", '|', '|', 4, 0, true, "c"},
        {"over two lines: first line",
         "x \x1E"
         "one\r\ntwo\x1F y",
         30, 31, 3, 0, false, nullptr},
        {"over two lines: second line",
         "x \x1E"
         "one\r\ntwo\x1F y",
         30, 31, 1, 1, true, "two"},
    };
    for (const TPointerCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit.Text = C.Text;
        Painter.HotSpot.BeginChar = C.Begin;
        Painter.HotSpot.EndChar = C.End;
        // A few pixels are added so that the point falls inside the character's cell and not on
        // its border.
        const double X = C.Column * CharW + 3;
        const double Y = C.Row * RowH + 5;
        EXPECT_EQ(OverHotSpot(Painter.HotSpot, Edit, X, Y), C.Over);
        const std::optional<THotSpotText> Click = HotSpotClickText(Painter.HotSpot, Edit, X, Y);
        // A fatal check in both directions: a click text where none is expected fails as well as
        // one that is lacking.
        ASSERT_EQ(Click.has_value(), C.Src != nullptr);
        if (Click) {
            EXPECT_EQ(Click->Text, C.Src);
        }
    }
}

// The answer is yes only if the text has grown by exactly one character and the line count is the
// same. Typing on a new last line adds a line, so it needs a full repaint although only one letter
// is visible.
TEST_F(KeyPainterTest, OnlyAOneCharacterInsertionWithinALineRepaintsTheCaretLine) {
    struct TChange {
        const char* Name;
        std::string After;
        bool LineOnly;
    };
    const std::string Before = "ab\r\ncd";
    const std::vector<TChange> Changes = {
        {"typing a character", "abx\r\ncd", true},
        {"deleting one", "a\r\ncd", false},
        {"a line break", "ab\r\n\r\ncd", false},
        {"pasting two", "abxy\r\ncd", false},
        {"typing on a new last line", "ab\r\ncd\r\nx", false},
    };
    for (const TChange& C : Changes) {
        SCOPED_TRACE(C.Name);
        Edit.Text = Before;
        // This call only stores line count and text end as the state to compare with, so its
        // answer is ignored. Without it each case would be measured against the text of the case
        // before.
        Painter.LineOnlyAfterChange(Edit);
        Edit.Text = C.After;
        EXPECT_EQ(Painter.LineOnlyAfterChange(Edit), C.LineOnly);
    }
    // A final line break is no line of its own, so typing after it counts as one character.
    Edit.Text = "ab\r\n";
    Painter.LineOnlyAfterChange(Edit);
    EXPECT_EQ(Painter.SavedLineCount, 1);
    EXPECT_EQ(Painter.SavedTextEnd, 2);
    Edit.Text = "";
    Painter.LineOnlyAfterChange(Edit);
    EXPECT_EQ(Painter.SavedLineCount, 0);
    EXPECT_EQ(Painter.SavedTextEnd, 0);
}

TEST_F(KeyPainterTest, EventDrawKeysAreCountedFromTheExaminedStretch) {
    TColorRule& Host = Painter.ColorRules.Add();
    Host.KeyDrawingType = dtEventDraw;
    Host.ZOrder = 2;
    Painter.SetColorLimMax(4);
    Painter.OnDraw = [](TColorRule&, const char* FromPos, TKeyDescr* A, std::int32_t& Count) {
        const char* Hit = std::strstr(FromPos, "key");
        if (!Hit)
            return;
        A[0].KeyStart = static_cast<std::int32_t>(Hit - FromPos);
        // The end is the last character of the key, not the one behind it: three letters, so start
        // plus 2.
        A[0].KeyEnd = A[0].KeyStart + 2;
        A[0].KeyColor = clGreen;
        Count = 1;
    };
    Edit.Text = "l0 key\r\nl1 key";
    Edit.First = 1;
    EXPECT_EQ(Paint(), (std::vector<TRun>{{3 * CharW, 0, "key", clGreen}}));
}

// Keys the handler places before the text's start: cut there, or dropped when they end before
// it; the keys after them are still resolved into runs.
TEST_F(KeyPainterTest, EventDrawKeysBeforeTheTextAreCutAtItsStart) {
    struct TEventCase {
        const char* Name;
        std::vector<TKeyDescr> Keys;
        std::vector<TRun> Expected;
    };
    // In the second case the first key is dropped, and the higher layer 3 wins from character 2
    // on, which cuts the lower key down to "ke". In the third, start and end are so far apart that
    // a 32-bit length would overflow.
    const std::vector<TEventCase> Cases = {
        {"starts before, ends inside", {{-2, 2, clGreen, 2, 0}}, {{0, 0, "key", clGreen}}},
        {"wholly before, then two overlapping",
         {{-5, -1, clGreen, 2, 0}, {0, 3, clGreen, 2, 0}, {2, 5, clBlue, 3, 0}},
         {{0, 0, "ke", clGreen}, {2 * CharW, 0, "ys h", clBlue}}},
        {"far before the start", {{-2147483647, 1, clGreen, 2, 0}}, {{0, 0, "ke", clGreen}}},
    };
    TColorRule& Host = Painter.ColorRules.Add();
    Host.KeyDrawingType = dtEventDraw;
    Painter.SetColorLimMax(4);
    Edit.Text = "keys here";
    for (const TEventCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The handler refers to the current case. That is sound because the paint happens in the
        // same round, and the next round sets a new handler before painting.
        Painter.OnDraw = [&C](TColorRule&, const char*, TKeyDescr* A, std::int32_t& Count) {
            std::copy(C.Keys.begin(), C.Keys.end(), A);
            Count = static_cast<std::int32_t>(C.Keys.size());
        };
        EXPECT_EQ(Paint(), C.Expected);
        // The right output alone isn't enough: the key list itself must also be in order after
        // keys have been cut or dropped.
        EXPECT_TRUE(RunsAreWellFormed(Painter.KeyList));
    }
}

} // namespace
} // namespace scrivlet
