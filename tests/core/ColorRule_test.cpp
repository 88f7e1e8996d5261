// Tests of the colouring rule model: colour texts, list preparation, the collection and copying.
#include "ColMemo/TColorRule.h"
#include "ColMemo/TDrawRules.h"
#include "ColMemo/THotSpot.h"
#include "ColMemo/TKeyScanHost.h"
#include "ColMemo/TextToColor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace scrivlet {
namespace {

// A text that yields no colour never raises an error: TextToColor falls back to clWhite, so white
// as a result can mean either "white" or "not understood".
TEST(TextToColor, NamesAndNumbers) {
    struct Case {
        const char* Text;
        TColor Expected;
    };
    // Digits are read as RRGGBB while TColor holds red in its low byte, so the bytes swap: "255"
    // is 000255, red 00, green 02, blue 55, giving 0x550200. "#12345678" loses 12 and becomes 34,
    // 56, 78, giving 0x785634. "#00000000FF" is cut to "#00000000F", which leaves blue 0F.
    const Case Cases[] = {
        {" navy ", clNavy},
        {"Navy", clNavy},
        {"\tfuchsia\r\n", clFuchsia},
        {"#FF0000", clRed},
        {"$FF0000", clRed},
        {"ff0000", clRed},
        {"#0000ff", clBlue},
        {"255", 0x550200},         // every number is hexadecimal
        {"clNavy", clWhite},       // neither a name nor a number
        {"NAVYX", clWhite},        // names match whole only
        {"BLU", clWhite},          //
        {"#12345678", 0x785634},   // the top byte is dropped
        {"#00000000FF", 0x0F0000}, // cut to 10 characters first
        {"$#00FF00", clLime},      // the "#" is removed wherever it stands
        {"# $00FF00", clLime},     // blanks may precede the "$"
        {"12$", clWhite},          // a "$" after other characters
        {"-1", clWhite},           // no sign
        {"#", clWhite},            // no digit
        {"", clWhite},             //
        {"$100000000", clWhite},   // 2^32 is too big
    };
    for (const Case& c : Cases)
        EXPECT_EQ(TextToColor(c.Text), c.Expected) << '"' << c.Text << '"';
}

// One keyword of a prepared pattern: "*" text "*+" index "*".
std::string Entry(const std::string& Keyword, int Index) {
    std::string Result = Keyword;
    Result += "*+";
    // The index is one raw byte, not a digit, and counts from 1, so index 1 means KeyPalette[0].
    Result += static_cast<char>(Index);
    Result += '*';
    return Result;
}

// A whole prepared pattern from its entries.
std::string Pattern(std::initializer_list<std::string> Entries) {
    // The closing "*" of one entry is also the opening "*" of the next, so only the first needs
    // adding here. IF with index 1 and THEN with index 2 give "*IF*+", byte 1, "*THEN*+", byte 2,
    // "*".
    std::string Result = "*";
    for (const std::string& e : Entries)
        Result += e;
    return Result;
}

TEST(PrepareKeywords, PatternAndPalette) {
    struct Case {
        std::vector<std::string> Lines;
        // False raises the keywords to upper case in the pattern; true keeps them as written.
        bool KeyCase;
        std::string Pattern;
        // Only as many leading slots as are listed here are compared; what the later slots hold is
        // not checked.
        std::vector<TColor> Palette;
    };
    // In the first case blue takes slot 0, "then" has no colour and takes the default red in slot
    // 1, and "else" finds its blue again and reuses index 1. Keywords keep their blanks, an empty
    // colour part means the default colour, and an unreadable one means white. Upper-casing leaves
    // the byte E9 alone.
    const Case Cases[] = {
        // Blank lines and lines with a blank keyword part are skipped.
        {{"if;blue", "", "then", " ;red", "else;#0000FF"},
         false,
         Pattern({Entry("IF", 1), Entry("THEN", 2), Entry("ELSE", 1)}),
         {clBlue, clRed}},
        {{" if "}, false, Pattern({Entry(" IF ", 1)}), {clRed}},
        {{"if;"}, false, Pattern({Entry("IF", 1)}), {clRed}},
        {{"If", "IF"}, true, Pattern({Entry("If", 1), Entry("IF", 1)}), {clRed}},
        {{"x;;green"}, false, Pattern({Entry("X", 1)}), {clWhite}}, // colour part ";green"
        {{"\xe9t\xe9;navy"}, false, Pattern({Entry("\xe9T\xe9", 1)}), {clNavy}},
        // A "*" of a keyword is doubled so that the keyword stays whole.
        {{"a*b;green", "*"}, false, Pattern({Entry("A**B", 1), Entry("**", 2)}), {clGreen, clRed}},
        {{}, false, "*", {}},
    };
    for (const Case& c : Cases) {
        TColorRule Rule(nullptr);
        // The case must be set before the keywords, because SetKeywords builds the pattern with
        // the setting in force at that moment.
        Rule.SetKeyCase(c.KeyCase);
        Rule.SetKeywords(c.Lines);
        EXPECT_EQ(Rule.KeyPattern, c.Pattern) << c.Lines.size() << " lines";
        for (std::size_t i = 0; i < c.Palette.size(); ++i)
            EXPECT_EQ(Rule.KeyPalette[i], c.Palette[i]) << "slot " << i;
        // The list keeps the lines as given, blank ones included; skipping, upper-casing and
        // doubling of "*" show only in the pattern.
        EXPECT_EQ(Rule.Keywords, c.Lines);
    }
}

// A list line with the number i in it, e.g. Numbered("k%d;%02X0000", 3, 18).
std::string Numbered(const char* Format, int i, int j = 0) {
    char Text[32];
    // A format with a single conversion simply ignores j. Text longer than 31 characters would be
    // cut, not overflow.
    std::snprintf(Text, sizeof Text, Format, i, j);
    return Text;
}

TEST(PrepareKeywords, FullPaletteGivesNearestColour) {
    std::vector<std::string> Lines;
    // Fills every slot with its own shade of red: slot i gets the red value 6 * i, so neighbouring
    // slots lie 6 apart.
    for (int i = 0; i < KeyPaletteSize; ++i)
        Lines.push_back(Numbered("k%d;%02X0000", i, 6 * i));
    // Red 32 is 2 away from slot 5 (30) and 4 away from slot 6 (36), so the entry gets slot 5,
    // which is index 6.
    Lines.push_back(Numbered("late;%02X0000", 6 * 5 + 2)); // nearer to slot 5 than to slot 6
    Lines.push_back(Numbered("k3;%02X0000", 6 * 40));      // already in the palette
    TColorRule Rule(nullptr);
    Rule.SetKeywords(Lines);
    // Holds only while KeyPaletteSize is 41, since the last slot has red 6 * (KeyPaletteSize - 1).
    // A larger palette needs a smaller step, or the red value soon outgrows its two hexadecimal
    // digits.
    EXPECT_EQ(Rule.KeyPalette[KeyPaletteSize - 1], TextToColor(Numbered("%02X0000", 6 * 40)));
    // The last two entries take 14 characters: LATE is 4 plus 4 for "*+", index and "*", and K3 is
    // 2 plus 4.
    const std::string Tail = Rule.KeyPattern.substr(Rule.KeyPattern.size() - 14);
    EXPECT_EQ(Tail, Entry("LATE", 6) + Entry("K3", KeyPaletteSize));
}

TEST(PrepareKeywords, ColourAndCaseOfTheMomentOfPreparation) {
    TColorRule Rule(nullptr);
    // Assigning the field directly prepares nothing; the setter on the next line does, here with
    // the rule's own list as its argument.
    Rule.Keywords = {"if"};
    Rule.SetKeywords(Rule.Keywords);
    Rule.DefKeyColor = clGreen;
    Rule.SetKeyCase(true);
    EXPECT_EQ(Rule.KeyPattern, Pattern({Entry("IF", 1)})); // unchanged until prepared again
    EXPECT_EQ(Rule.KeyPalette[0], clRed);
    Rule.SetKeywords(Rule.Keywords);
    EXPECT_EQ(Rule.KeyPattern, Pattern({Entry("if", 1)}));
    EXPECT_EQ(Rule.KeyPalette[0], clGreen);
}

// One list line and the table entry expected from it. An empty BegKey stands for an entry that
// holds nothing, and its Color is then not compared.
struct DelimCase {
    std::string Line;
    std::string BegKey;
    std::string EndKey;
    TColor Color;
};

void ExpectEntry(const TColorRule& Rule, std::size_t i, const DelimCase& c) {
    // DelimCount is the size of the whole table once it exists, not the number of entries in use.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(Rule.DelimCount, DelimTableSize);
    const TDelimEntry& E = Rule.DelimTable[i];
    EXPECT_EQ(std::string(E.BegKey), c.BegKey) << c.Line;
    EXPECT_EQ(std::string(E.EndKey), c.EndKey) << c.Line;
    if (!c.BegKey.empty()) {
        EXPECT_EQ(E.DelimColor, c.Color) << c.Line;
    }
}

TEST(PrepareBegEnd, OneLine) {
    // The first ";" ends the begin key, the second ends the end key, and all the rest is the
    // colour part, so "a;b;c;d" has the unreadable colour "c;d" and turns white. Each key is cut
    // to 6 characters. A line without ";" or with nothing before it gives an empty entry, but a
    // missing end key does not.
    const DelimCase Cases[] = {
        {"<;>", "<", ">", clRed},
        {"<!--;-->;green", "<!--", "-->", clGreen},
        {"<;", "<", "", clRed},
        {"abcdefgh;x", "abcdef", "x", clRed},
        {"a;abcdefgh;navy", "a", "abcdef", clNavy},
        {" < ; > ; ", " < ", " > ", clRed}, // keys untrimmed, blank colour part
        {"a;b;c;d", "a", "b", clWhite},     // colour part "c;d"
        {"abc", "", "", 0},
        {";x", "", "", 0},
        {"", "", "", 0},
    };
    for (const DelimCase& c : Cases) {
        TColorRule Rule(nullptr);
        // A new rule has no table at all; the first preparation creates it, so readers must allow
        // for a null DelimTable before that.
        EXPECT_EQ(Rule.DelimCount, 0);
        EXPECT_EQ(Rule.DelimTable, nullptr);
        Rule.SetKeyBegEndLst({c.Line});
        ExpectEntry(Rule, 0, c);
        EXPECT_EQ(Rule.KeyBegEndLst, std::vector<std::string>{c.Line});
    }
}

TEST(PrepareBegEnd, EmptyEntryAndFortyLines) {
    TColorRule Rule(nullptr);
    Rule.SetKeyBegEndLst({"<;>", "abc", "[;]"});
    ExpectEntry(Rule, 0, {"<;>", "<", ">", clRed});
    // A line that prepares to nothing still uses up its entry, so entry i always belongs to line i
    // and "[;]" stays at 2.
    ExpectEntry(Rule, 1, {"abc", "", "", 0});
    ExpectEntry(Rule, 2, {"[;]", "[", "]", clRed});

    std::vector<std::string> Lines;
    for (int i = 0; i < 41; ++i)
        Lines.push_back(Numbered("b%d;e", i));
    Rule.SetKeyBegEndLst(Lines);
    ExpectEntry(Rule, 39, {"", "b39", "e", clRed});
    // The list itself keeps all 41 lines, whatever part of them the table takes.
    EXPECT_EQ(Rule.KeyBegEndLst.size(), 41u);

    // A shorter list leaves no entry of the longer one behind.
    Rule.SetKeyBegEndLst({"<;>"});
    ExpectEntry(Rule, 1, {"", "", "", 0});
    ExpectEntry(Rule, 39, {"", "", "", 0});
}

TEST(PrepareLineEnd, OneLine) {
    // The separator is looked for only after the first character, so a key may begin with ";":
    // ";;navy" is the key ";" in navy, and ";x" is a key as a whole. There is no end key, so
    // everything behind the separator is the colour part.
    const DelimCase Cases[] = {
        {"//;gray", "//", "", clGray},
        {";;navy", ";", "", clNavy},
        {";x", ";x", "", clRed},
        {";", ";", "", clRed},
        {"rem", "rem", "", clRed},
        {"abcdefgh;blue", "abcdef", "", clBlue},
        {"a;b;c", "a", "", clWhite}, // colour part "b;c"
        {"", "", "", 0},
    };
    for (const DelimCase& c : Cases) {
        TColorRule Rule(nullptr);
        // Both setters fill the same DelimTable, so whichever runs last decides what it holds.
        Rule.SetKeyBegEndLst({"<;>"});
        Rule.SetKeyLineEndLst({c.Line});
        ExpectEntry(Rule, 0, c); // replaces the begin/end entry
        EXPECT_EQ(Rule.KeyLineEndLst, std::vector<std::string>{c.Line});
    }
}

TEST(PrepareLists, PreparesWhatTheKindNeeds) {
    struct Case {
        TKeyDrawingType Kind;
        std::vector<std::string> BegEnd, Keywords, LineEnd;
        // The expected result of PrepareLists: whether the lists that count for this kind have
        // lines, not whether those lines gave usable entries. A dtBeginLineEnd rule counts
        // begin/end lines too, yet its table is filled from the line-end list.
        bool Has;
        bool KeywordsPrepared;
        std::string FirstBegKey;
    };
    const Case Cases[] = {
        {dtEventDraw, {"<;>"}, {"if"}, {"//"}, true, false, "<"},
        {dtEventDraw, {}, {"if"}, {"//"}, false, false, ""},
        {dtBeginEnd, {}, {"if"}, {}, false, false, ""},
        {dtBeginEnd, {"x"}, {}, {}, true, false, ""}, // a line that prepares to nothing
        {dtKeyShow, {}, {"if"}, {}, true, true, ""},
        {dtBeginLineEnd, {}, {}, {"//"}, true, false, "//"},
        {dtBeginLineEnd, {"<;>"}, {}, {}, true, false, ""},
    };
    for (const Case& c : Cases) {
        TColorRule Rule(nullptr);
        Rule.KeyDrawingType = c.Kind;
        // The lists are set as plain fields, so whatever is prepared afterwards comes from
        // PrepareLists alone.
        Rule.KeyBegEndLst = c.BegEnd;
        Rule.Keywords = c.Keywords;
        Rule.KeyLineEndLst = c.LineEnd;
        EXPECT_EQ(Rule.PrepareLists(), c.Has) << int(c.Kind);
        // An empty pattern means the keywords were never prepared, because even an empty list
        // prepares to "*".
        EXPECT_EQ(Rule.KeyPattern.empty(), !c.KeywordsPrepared) << int(c.Kind);
        // The table exists after PrepareLists for every kind tried here, even dtKeyShow; the next
        // line reads from it.
        ASSERT_NE(Rule.DelimTable, nullptr);
        EXPECT_EQ(std::string(Rule.DelimTable[0].BegKey), c.FirstBegKey) << int(c.Kind);
    }
}

// Tells whether a PrepareRules call prepared, by a line added behind the setter's back.
bool Prepares(TDrawRules& Rules, TColorRule& Probe, const std::string& Line) {
    Probe.KeyBegEndLst.assign(1, Line);
    Rules.PrepareRules();
    // Compares one character, so Line must have a one-letter begin key, and a different one at
    // each call, or an entry left from an earlier preparation would pass for a new one.
    return Probe.DelimTable && std::string(Probe.DelimTable[0].BegKey) == Line.substr(0, 1);
}

TEST(PrepareRules, AlternatesOnceSomeRuleHasLines) {
    TKeyScanHost Host;
    TDrawRules Rules(&Host);
    EXPECT_TRUE(Rules.NeedPrepare);
    TColorRule& Empty = Rules.Add();
    Empty.Keywords = {"if"}; // a dtBeginEnd rule does not count its keywords
    TColorRule& Probe = Rules.Add();
    Probe.KeyDrawingType = dtBeginLineEnd;

    // No line anywhere (the probe's line-end list stays empty): every call prepares.
    for (int i = 0; i < 3; ++i) {
        Probe.KeyBegEndLst.clear();
        Rules.PrepareRules();
        EXPECT_TRUE(Rules.NeedPrepare);
    }
    EXPECT_EQ(Empty.DelimCount, DelimTableSize);

    // Under dtBeginEnd the probe's begin/end line both counts as a line and reaches the table,
    // where Prepares looks for it.
    Probe.KeyDrawingType = dtBeginEnd;
    EXPECT_TRUE(Prepares(Rules, Probe, "a;b"));
    EXPECT_FALSE(Rules.NeedPrepare);
    // With NeedPrepare false the call prepares nothing and only sets the flag again, so the line
    // "c;d" is passed by and the next call takes up "e;f".
    EXPECT_FALSE(Prepares(Rules, Probe, "c;d"));
    EXPECT_TRUE(Rules.NeedPrepare);
    EXPECT_TRUE(Prepares(Rules, Probe, "e;f"));
    EXPECT_FALSE(Rules.NeedPrepare);
}

TEST(TDrawRules, RulesTakeTheOwnerOfTheirCollection) {
    TKeyScanHost Host;
    TDrawRules Rules(&Host);
    TColorRule& A = Rules.Add();
    TColorRule& B = Rules.Add();
    EXPECT_EQ(Rules.Count(), 2);
    // The reference from the first Add is still good after the second: adding a rule does not move
    // those already there.
    EXPECT_EQ(&Rules.Rule(0), &A);
    EXPECT_EQ(&Rules.Rule(1), &B);
    EXPECT_EQ(A.OwnerMemo, &Host);
    EXPECT_EQ(A.Collection(), &Rules);

    TCollection Plain;
    EXPECT_EQ(Plain.Add().OwnerMemo, nullptr);
    EXPECT_EQ(TColorRule(nullptr).OwnerMemo, nullptr);

    B.ZOrder = 7;
    // Assign copies the values of the rules, but the copies belong to Plain and so have its null
    // owner, not Host.
    Plain.Assign(Rules);
    ASSERT_EQ(Plain.Count(), 2);
    EXPECT_EQ(Plain.Items(1).ZOrder, 7);
    EXPECT_EQ(Plain.Items(1).OwnerMemo, nullptr);
    // A refers to the deleted rule and must not be used from here on. B moves to index 0 while its
    // address stays the same.
    Rules.Delete(0);
    EXPECT_EQ(&Rules.Rule(0), &B);
}

TEST(TColorRule, Defaults) {
    TColorRule Rule(nullptr);
    EXPECT_EQ(Rule.ZOrder, 0);
    EXPECT_EQ(Rule.IntChar, "");
    EXPECT_EQ(Rule.KeyMaxHeight, 1);
    EXPECT_EQ(Rule.KeyDrawingType, dtBeginEnd);
    EXPECT_FALSE(Rule.KeyCase());
    EXPECT_TRUE(Rule.Enabled);
    EXPECT_FALSE(Rule.PartWord);
    EXPECT_EQ(Rule.DefKeyColor, 255);
    EXPECT_EQ(Rule.KeySelColor, 65535);
    EXPECT_EQ(Rule.KeyBrushColor, -2147483643);
    // Empty until the first preparation, unlike the "*" that an empty keyword list gives.
    EXPECT_EQ(Rule.KeyPattern, "");
    EXPECT_EQ(Rule.UpperText, nullptr);
    EXPECT_EQ(Rule.UpperSize, 0);
    for (TColor c : Rule.KeyPalette)
        EXPECT_EQ(c, 0);
}

TEST(TColorRule, AssignCopiesAllButSelColorAndIntChar) {
    TColorRule Source(nullptr);
    // Each property gets a value other than its default, so one that Assign forgets shows up in
    // the target. The lists are set as fields and Source stays unprepared, so the target's pattern
    // and table must come from its own preparation.
    Source.KeyDrawingType = dtBeginLineEnd;
    Source.ZOrder = 3;
    Source.KeyMaxHeight = 4;
    Source.SetKeyCase(true);
    Source.Enabled = false;
    Source.PartWord = true;
    Source.DefKeyColor = clGreen;
    Source.KeySelColor = clNavy;
    Source.KeyBrushColor = clGray;
    Source.IntChar = "x";
    Source.Keywords = {"if"};
    Source.KeyLineEndLst = {"//"};
    Source.KeyBegEndLst = {"<;>"};

    TColorRule Target(nullptr);
    Target.IntChar = "keep";
    Target.Assign(Source);
    EXPECT_EQ(Target.KeyDrawingType, dtBeginLineEnd);
    EXPECT_EQ(Target.ZOrder, 3);
    EXPECT_EQ(Target.KeyMaxHeight, 4);
    EXPECT_TRUE(Target.KeyCase());
    EXPECT_FALSE(Target.Enabled);
    EXPECT_TRUE(Target.PartWord);
    EXPECT_EQ(Target.DefKeyColor, clGreen);
    EXPECT_EQ(Target.KeyBrushColor, clGray);
    // Yellow is the target's own default (65535), not the source's navy.
    EXPECT_EQ(Target.KeySelColor, clYellow);
    EXPECT_EQ(Target.IntChar, "keep");
    EXPECT_EQ(Target.Keywords, Source.Keywords);
    EXPECT_EQ(Target.KeyLineEndLst, Source.KeyLineEndLst);
    EXPECT_EQ(Target.KeyBegEndLst, Source.KeyBegEndLst);
    // Prepared with the copied case and colour; KeyBegEndLst last, so its entry is in the table.
    EXPECT_EQ(Target.KeyPattern, Pattern({Entry("if", 1)}));
    EXPECT_EQ(Target.KeyPalette[0], clGreen);
    EXPECT_EQ(std::string(Target.DelimTable[0].BegKey), "<");
    // "<;>" names no colour, so its entry takes DefKeyColor, which must therefore be copied before
    // the lists are prepared.
    EXPECT_EQ(Target.DelimTable[0].DelimColor, clGreen);

    Target.Assign(Target); // its own lists: prepared again, kept
    EXPECT_EQ(Target.KeyBegEndLst, Source.KeyBegEndLst);
}

TEST(TPersistent, ForeignClassesAreRefused) {
    TColorRule Rule(nullptr);
    THotSpot HotSpot;
    TCollection Rules;
    // Runs one assignment and returns the error text, or "no error" when nothing is thrown, so a
    // missing refusal fails as an ordinary text mismatch. The text names the source class first,
    // then the target.
    const auto Message = [](auto&& Assign) {
        try {
            Assign();
        } catch (const EAssignError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(Message([&] { Rule.Assign(HotSpot); }), "Cannot assign a THotSpot to a TColorRule");
    EXPECT_EQ(Message([&] { HotSpot.CopyFrom(Rule); }), "Cannot assign a TColorRule to a THotSpot");
    EXPECT_EQ(Message([&] { HotSpot.Assign(Rules); }), "Cannot assign a TCollection to a THotSpot");
    EXPECT_EQ(Message([&] { Rules.Assign(Rule); }), "Cannot assign a TColorRule to a TCollection");
}

TEST(THotSpot, DefaultsAndCopy) {
    THotSpot Source;
    EXPECT_EQ(Source.BeginChar, 30);
    EXPECT_EQ(Source.EndChar, 31);
    EXPECT_EQ(Source.Color, 16711680);
    EXPECT_EQ(Source.MarkerColor, -2147483643);
    EXPECT_FALSE(Source.Active);
    EXPECT_TRUE(Source.Underlined);

    // All six values differ from the defaults checked above, so a field that CopyFrom misses is
    // noticed.
    Source.BeginChar = '[';
    Source.EndChar = ']';
    Source.Color = clGreen;
    Source.MarkerColor = clGray;
    Source.Active = true;
    Source.Underlined = false;
    THotSpot Target;
    Target.CopyFrom(Source);
    EXPECT_EQ(Target.BeginChar, '[');
    EXPECT_EQ(Target.EndChar, ']');
    EXPECT_EQ(Target.Color, clGreen);
    EXPECT_EQ(Target.MarkerColor, clGray);
    EXPECT_TRUE(Target.Active);
    EXPECT_FALSE(Target.Underlined);
}

} // namespace
} // namespace scrivlet
