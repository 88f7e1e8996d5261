// Tests of the key scanner: the keys each kind of rule records, slots and the owner's range.
#include "ColMemo/FindKeys.h"

#include "ColMemo/TDrawRules.h"
#include "ColMemo/TKeyScanHost.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace scrivlet {
namespace {

// Runs FindKeys on small texts and compares the keys it records, the index it returns and the
// range it leaves in the host. A test adds a rule through AddRule, and Scan wraps the text in a
// TScanText and lets FindKeys fill List from a given slot. Keys then copies the occupied slots
// into plain Key values that can be compared and printed. List and Host live as long as the test,
// so results of one scan carry over into the next unless the test resets them.
struct Key {
    // Both are offsets in the whole text and End is inclusive: "<b>" at offset 1 is {1, 3}.
    std::int32_t Start, End;
    TColor Color;
    int ZOrder = 0;
    int IsKeyword = 0;
    bool operator==(const Key&) const = default;
};

// GoogleTest finds this operator by the type's namespace and uses it to print keys when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Key& k) {
    return os << "{" << k.Start << ".." << k.End << " color " << k.Color << " z " << k.ZOrder
              << " kw " << k.IsKeyword << "}";
}

class FindKeysTest : public ::testing::Test {
protected:
    TKeyScanHost Host;
    // Host must be declared before Rules, which receives its address: members are built in order
    // of declaration and destroyed in reverse.
    TDrawRules Rules{&Host};
    TKeyDescrList List;
    // TScanText holds raw pointers into this string, so it has to outlive the scan. Assigning to
    // it makes earlier pointers stale.
    std::string Text;

    // The kind decides which setter parses the lines; dtEventDraw takes the last branch with an
    // empty list. Tests keep using the returned reference after adding further rules, so Rules.Add
    // must not move the earlier ones.
    TColorRule& AddRule(TKeyDrawingType Kind, const std::vector<std::string>& Lines) {
        TColorRule& Rule = Rules.Add();
        Rule.KeyDrawingType = Kind;
        if (Kind == dtKeyShow)
            Rule.SetKeywords(Lines);
        else if (Kind == dtBeginLineEnd)
            Rule.SetKeyLineEndLst(Lines);
        else
            Rule.SetKeyBegEndLst(Lines);
        return Rule;
    }

    // Scans Text from offset From to its end, as a paint that starts its range afresh.
    std::int32_t Scan(TColorRule& Rule, std::string_view T, std::int32_t From = 0,
                      std::int32_t Index = 0) {
        Text = T;
        Host.KeyLow = Host.KeyHigh = -1;
        // The fields are the text, the offset of its first character in the control's text, the
        // place where scanning starts, and the end as an offset in the control's text. The end is
        // no length: it remains Text.size() whatever From is.
        const TScanText Stretch{Text.c_str(), 0, Text.c_str() + From,
                                static_cast<std::int32_t>(Text.size())};
        return FindKeys(Rule, Index, Stretch, List);
    }

    // The keys recorded from slot From on, vacant slots left out.
    std::vector<Key> Keys(std::int32_t From = 0) const {
        std::vector<Key> Result;
        for (std::int32_t i = From; i < List.Count(); ++i)
            if (List[i].KeyStart != VacantKey)
                Result.push_back({List[i].KeyStart, List[i].KeyEnd, List[i].KeyColor,
                                  List[i].KeyZOrder, List[i].IsKeyword});
        return Result;
    }
};

// The earliest begin key wins, and at the same place the entry listed first: on "<ax>" the order
// of "<;>" and "<a;x" decides between {0, 3} and {0, 2}. A begin key without its end key stops the
// scan, so "< [x]" yields nothing. A line without a semicolon ends the list of entries: "[;]"
// after "abc" finds no key.
TEST_F(FindKeysTest, BeginEnd) {
    struct Case {
        std::vector<std::string> Lines;
        std::string Text;
        std::vector<Key> Keys;
        bool EndsVacant; // the last slot taken is left vacant
    };
    const Case Cases[] = {
        {{"<;>"}, "a<b>c<d", {{1, 3, clRed}}, true},
        {{"<;>", "[;]"}, "< [x]", {}, true},
        {{"<;>"}, "<>", {{0, 1, clRed}}, false},
        {{"<;>;navy", "<a;x;green"}, "<ax>", {{0, 3, clNavy}}, false},
        {{"<a;x;green", "<;>;navy"}, "<ax>", {{0, 2, clGreen}}, false},
        {{"\";\""}, "\"a\" \"b\"", {{0, 2, clRed}, {4, 6, clRed}}, false},
        {{"Ozmer;Tavik"}, "Ozmer Tavik, Ozmer", {{0, 10, clRed}}, true},
        {{"<!--;-->"}, "<!-->x-->", {{0, 4, clRed}}, false}, // end key overlaps the begin key
        {{"<;"}, "a<b>", {}, true},                          // an empty end key never occurs
        {{"(;)", "[;]"}, "[a] (b) [c] ", {{0, 2, clRed}, {4, 6, clRed}, {8, 10, clRed}}, false},
        {{"<;>", "abc", "[;]"}, "[x] <y>", {{4, 6, clRed}}, false},
        {{"<;>"}, "no tags", {}, false},
        {{}, "<x>", {}, false},
    };
    for (const Case& c : Cases) {
        // Slots of the previous case would otherwise still be counted.
        List = TKeyDescrList();
        TColorRule& Rule = AddRule(dtBeginEnd, c.Lines);
        const std::vector<Key>& Expected = c.Keys;
        const std::int32_t Next = Scan(Rule, c.Text);
        EXPECT_EQ(Keys(), Expected) << c.Text;
        EXPECT_EQ(Next, static_cast<std::int32_t>(Expected.size())) << c.Text;
        // A begin key takes its slot before its end key is looked for. When the end is not found,
        // the slot stays in the list, but the returned index does not count it.
        EXPECT_EQ(List.Count(), Next + (c.EndsVacant ? 1 : 0)) << c.Text;
    }
}

// A key runs to the character before CR LF, or to the end of the text: "a // b" gives {2, 5}. What
// lies inside a key starts no further one, so "rem" after "//" is not found on that line. An empty
// first line leaves the "//" after it without effect.
TEST_F(FindKeysTest, BeginLineEnd) {
    struct Case {
        std::vector<std::string> Lines;
        std::string Text;
        std::vector<Key> Keys;
    };
    const Case Cases[] = {
        {{"//"}, "a // b\r\nc // d", {{2, 5, clRed}, {10, 13, clRed}}},
        {{"//"}, "//x\ny\rz\r\n", {{0, 6, clRed}}}, // lone LF and CR do not end the key
        {{"//"}, "//a//b\r\n//", {{0, 5, clRed}, {8, 9, clRed}}},
        {{"//"}, "//\r\n", {{0, 1, clRed}}},
        {{"rem;navy", "//;green"}, "x // rem\r\nrem", {{2, 7, clGreen}, {10, 12, clNavy}}},
        {{"", "//"}, "//", {}},
    };
    for (const Case& c : Cases) {
        List = TKeyDescrList();
        TColorRule& Rule = AddRule(dtBeginLineEnd, c.Lines);
        const std::int32_t Next = Scan(Rule, c.Text);
        EXPECT_EQ(Keys(), c.Keys) << c.Text;
        EXPECT_EQ(Next, static_cast<std::int32_t>(c.Keys.size())) << c.Text;
    }
}

// In Ifs, whole-word "if" is found at 0, 7, 10 and 14. The "G" and the "@" before it rule out 4
// and 19, but the "_" and the "2" after it rule out nothing. With PartWord these two places count
// as well. Matches of one keyword do not overlap: "AA" is found once in "AAA".
TEST_F(FindKeysTest, KeyShow) {
    struct Case {
        std::vector<std::string> Lines;
        bool KeyCase, PartWord;
        std::string Text;
        std::vector<std::int32_t> Starts;
    };
    const std::string Ifs = "if Gif IF if_ if2 @if";
    const std::string Long(40, 'k');
    const Case Cases[] = {
        {{"IF"}, false, false, Ifs, {0, 7, 10, 14}},
        {{"IF"}, false, true, Ifs, {0, 4, 7, 10, 14, 19}},
        {{"IF"}, true, false, Ifs, {7}},
        {{"if"}, false, false, "\xe9if\xe9", {1}}, // letters above 127 are no word characters
        {{"AA"}, false, true, "AAA", {0}},
        {{"AA"}, false, false, "AAA", {}},
        {{"a*b"}, false, false, "a*b ab *", {0}},
        {{"*"}, false, false, "a*b ab *", {7}}, // the first "*" follows a letter
        {{Long}, false, false, "x " + Long + " " + Long.substr(1), {2}},
        {{" if "}, false, false, "1 if 2", {1}},
        {{}, false, false, "if", {}},
    };
    for (const Case& c : Cases) {
        List = TKeyDescrList();
        TColorRule& Rule = Rules.Add();
        Rule.KeyDrawingType = dtKeyShow;
        Rule.SetKeyCase(c.KeyCase);
        Rule.PartWord = c.PartWord;
        Rule.SetKeywords(c.Lines);
        const std::int32_t Next = Scan(Rule, c.Text);
        std::vector<std::int32_t> Starts;
        for (const Key& k : Keys()) {
            Starts.push_back(k.Start);
            // Each case has at most one keyword, so its length fits every key found. With an empty
            // list there are no keys and Lines[0] is not reached.
            EXPECT_EQ(k.End - k.Start + 1, static_cast<std::int32_t>(c.Lines[0].size()));
            EXPECT_EQ(k.IsKeyword, 1);
        }
        EXPECT_EQ(Starts, c.Starts) << c.Text;
        EXPECT_EQ(Next, static_cast<std::int32_t>(c.Starts.size())) << c.Text;
    }
}

TEST_F(FindKeysTest, KeyShowColoursAndOrder) {
    TColorRule& Rule = AddRule(dtKeyShow, {"then;navy", "if;blue", "i", "FI;green"});
    Rule.ZOrder = 5;
    Rule.PartWord = true;
    Scan(Rule, "if then fi");
    // Keys come in the order of the keyword list, and by position only within one keyword.
    // Different keywords may overlap: "if" and "i" both start at 0. A keyword without a colour
    // gets clRed.
    const std::vector<Key> Expected = {{3, 6, clNavy, 5, 1},
                                       {0, 1, clBlue, 5, 1},
                                       {0, 0, clRed, 5, 1},
                                       {9, 9, clRed, 5, 1},
                                       {8, 9, clGreen, 5, 1}};
    EXPECT_EQ(Keys(), Expected);
    EXPECT_EQ(Host.KeyLow, 0);
    EXPECT_EQ(Host.KeyHigh, 9);
}

TEST_F(FindKeysTest, KeywordsNeverPreparedFindNothing) {
    TColorRule& Rule = Rules.Add();
    Rule.KeyDrawingType = dtKeyShow;
    // Assigning the field bypasses SetKeywords, so the scan has nothing prepared to search for and
    // returns the index it was given.
    Rule.Keywords = {"if"};
    EXPECT_EQ(Scan(Rule, "if", 0, 3), 3);
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(FindKeysTest, StretchInsideTheText) {
    TColorRule& Keywords = AddRule(dtKeyShow, {"if"});
    const std::string Before = std::string(39, ' ') + "x";
    // The "x" at 39 touches the keyword at 40 and would rule it out as a whole word, but it lies
    // before the start of the stretch and is not looked at.
    Scan(Keywords, Before + "if x", 40);
    EXPECT_EQ(Keys(), (std::vector<Key>{{40, 41, clRed, 0, 1}}));

    // A paint that copies only the examined text: offsets still count from the whole text.
    List = TKeyDescrList();
    TColorRule& Tags = AddRule(dtBeginEnd, {"<;>"});
    std::string Copy = "<a> <b> <c>"; // at offset 1000 of the control's text
    Copy[7] = '\0';                   // the painter's NUL: "<c>" lies beyond
    Host.KeyLow = Host.KeyHigh = -1;
    // Scanning starts at the "a" of "<a>", so that tag has lost its begin key. "<b>" is at 4 to 6
    // of the copy, hence 1004 to 1006, and the end 1007 is where the NUL stands.
    const TScanText Part{Copy.c_str(), 1000, Copy.c_str() + 1, 1007};
    EXPECT_EQ(FindKeys(Tags, 0, Part, List), 1);
    EXPECT_EQ(Keys(), (std::vector<Key>{{1004, 1006, clRed}}));
    EXPECT_EQ(Host.KeyLow, 1004);
    EXPECT_EQ(Host.KeyHigh, 1006);
}

TEST_F(FindKeysTest, SlotsAreReusedThenAppended) {
    TColorRule& Tags = AddRule(dtBeginEnd, {"<;>"});
    for (int i = 0; i < 3; ++i) {
        std::int32_t Index = i;
        List.TakeSlot(Index).KeyColor = clGreen;
    }
    // Vacating keeps the slots and their other fields: the count stays 3, and slot 0 still has its
    // green colour below.
    List.VacateAll();
    EXPECT_EQ(Scan(Tags, "<a> <b> <c>", 0, 1), 4); // slots 1 and 2 overwritten, one appended
    EXPECT_EQ(List.Count(), 4);
    EXPECT_EQ(List[0].KeyStart, VacantKey);
    EXPECT_EQ(List[0].KeyColor, clGreen);
    EXPECT_EQ(Keys(), (std::vector<Key>{{0, 2, clRed}, {4, 6, clRed}, {8, 10, clRed}}));

    // A running index equal to the count appends; the unmatched "<" leaves its slot vacant,
    // and the next rule fills it.
    TColorRule& Words = AddRule(dtKeyShow, {"b"});
    List.VacateAll();
    // With 4 slots and index 4, "<a>" goes into a new slot 4. The open "<" at 4 takes slot 5 and
    // leaves it vacant, so the count is 6 while the returned index is 5.
    const std::int32_t Next = Scan(Tags, "<a> <b", 0, 4);
    EXPECT_EQ(Next, 5);
    EXPECT_EQ(List.Count(), 6);
    EXPECT_EQ(List[5].KeyStart, VacantKey);
    EXPECT_EQ(Scan(Words, "<a> <b", 0, Next), 6);
    EXPECT_EQ(List.Count(), 6);
    EXPECT_EQ(Keys(), (std::vector<Key>{{0, 2, clRed}, {5, 5, clRed, 0, 1}}));
}

TEST_F(FindKeysTest, RangeIsOnlyWidened) {
    TColorRule& Tags = AddRule(dtBeginEnd, {"<;>"});
    Text = "x <a> <bc> y";
    // FindKeys is called directly because Scan would reset the range to -1.
    const TScanText Stretch{Text.c_str(), 0, Text.c_str(), static_cast<std::int32_t>(Text.size())};
    Host.KeyLow = 4;
    Host.KeyHigh = 5;
    FindKeys(Tags, 0, Stretch, List);
    // The keys are {2, 4} and {6, 9}, so 4..5 grows at both ends to 2..9. The range 0..100 already
    // covers them and must stay.
    EXPECT_EQ(Host.KeyLow, 2);
    EXPECT_EQ(Host.KeyHigh, 9);
    Host.KeyLow = 0;
    Host.KeyHigh = 100;
    FindKeys(Tags, 0, Stretch, List);
    EXPECT_EQ(Host.KeyLow, 0);
    EXPECT_EQ(Host.KeyHigh, 100);
}

TEST_F(FindKeysTest, CapitalisedCopyOnlyGrows) {
    TColorRule& Words = AddRule(dtKeyShow, {"if"});
    Scan(Words, "if if if");
    // An unchanged address after two more scans shows that the buffer was reused, also for the
    // shorter text. The buffer grows only when a text is longer than UpperSize, as with the 17
    // characters at the end.
    const char* Buffer = Words.UpperText.get();
    EXPECT_EQ(Words.UpperSize, 8);
    Scan(Words, "if if if");
    Scan(Words, "x if");
    EXPECT_EQ(Words.UpperText.get(), Buffer);
    // The list is not reset between scans. "x if" overwrites slot 0 with {2, 3}, while slots 1 and
    // 2 still hold the keys of "if if if".
    EXPECT_EQ(Keys(),
              (std::vector<Key>{{2, 3, clRed, 0, 1}, {3, 4, clRed, 0, 1}, {6, 7, clRed, 0, 1}}));
    Scan(Words, "a longer text, if");
    EXPECT_EQ(Words.UpperSize, 17);
}

// The begin/end scan written plainly: every begin key searched afresh from P in every cycle.
std::vector<Key> PlainBeginEnd(const std::vector<std::pair<std::string, std::string>>& Entries,
                               const std::string& T, bool& EndsVacant) {
    std::vector<Key> Result;
    EndsVacant = false;
    for (std::size_t P = 0;;) {
        std::size_t At = std::string::npos, Chosen = 0;
        // The strict comparison lets the entry listed first win a tie. A key that is not found
        // gives npos, which is not less than the initial npos.
        for (std::size_t i = 0; i < Entries.size(); ++i)
            if (const std::size_t f = T.find(Entries[i].first, P); f < At) {
                At = f;
                Chosen = i;
            }
        if (At == std::string::npos)
            return Result;
        const std::string& End = Entries[Chosen].second;
        // An empty string would match at once in find, so it is treated as not found. Searching
        // from At + 1 lets the end key overlap the begin key.
        const std::size_t Q = End.empty() ? std::string::npos : T.find(End, At + 1);
        if (Q == std::string::npos) {
            EndsVacant = true;
            return Result;
        }
        Result.push_back(
            {static_cast<std::int32_t>(At), static_cast<std::int32_t>(Q + End.size() - 1), clRed});
        // The next search starts one past the start of the end key, not past its end, so keys may
        // overlap. In "bba>" the entry "b;ba" gives {0, 2}; the search goes on at 2, where "a;>"
        // gives {2, 3}.
        P = Q + 1;
    }
}

TEST_F(FindKeysTest, BeginEndAgreesWithThePlainScan) {
    const std::vector<std::pair<std::string, std::string>> Entries = {
        {"<", ">"}, {"ab", "<"}, {"a", ">"}, {"[a", "]"}, {"b", "ba"}, {"]", ""}};
    std::vector<std::string> Lines;
    for (const auto& [Beg, End] : Entries)
        Lines.push_back(Beg + ";" + End);
    // One rule serves all the random texts, so state it keeps from one scan would show up as a
    // difference in a later one.
    TColorRule& Rule = AddRule(dtBeginEnd, Lines);
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 Random(7);
    // Nearly all the characters belong to some key, which makes matches, ties and open begin keys
    // frequent in texts of 0 to 39 characters.
    const std::string Alphabet = "<>ab[] ";
    for (int n = 0; n < 3000; ++n) {
        std::string T(Random() % 40, ' ');
        for (char& c : T)
            c = Alphabet[Random() % Alphabet.size()];
        bool EndsVacant = false;
        const std::vector<Key> Expected = PlainBeginEnd(Entries, T, EndsVacant);
        List = TKeyDescrList();
        const std::int32_t Next = Scan(Rule, T);
        ASSERT_EQ(Keys(), Expected) << T;
        ASSERT_EQ(Next, static_cast<std::int32_t>(Expected.size())) << T;
        ASSERT_EQ(List.Count(), Next + (EndsVacant ? 1 : 0)) << T;
    }
}

class EventDrawTest : public FindKeysTest {
protected:
    TColorRule* Rule = nullptr;
    int Calls = 0;

    void SetUp() override {
        Rule = &AddRule(dtEventDraw, {});
        Rule->ZOrder = 4;
    }
    // A handler that fills Count entries with (i, i + 1, colour i + 1, layer 0) and returns
    // Reported; it checks that it is given a cleared array.
    void Handler(std::int32_t Count, std::int32_t Reported) {
        // Count and Reported are captured by value because the handler runs after this function
        // has returned.
        Host.OnDraw = [this, Count, Reported](TColorRule& Sender, const char* From, TKeyDescr* A,
                                              std::int32_t& ItemsCount) {
            ++Calls;
            EXPECT_EQ(&Sender, Rule);
            // The pointer must be the start of the stretch, so tests that use this handler scan
            // from offset 2.
            EXPECT_EQ(From, Text.c_str() + 2);
            EXPECT_EQ(ItemsCount, 0);
            // The OR of the four fields is 0 only if each of them is 0.
            for (std::int32_t i = 0; i < Host.ColorLimMax(); ++i)
                ASSERT_EQ(A[i].KeyStart | A[i].KeyEnd | A[i].KeyColor | A[i].KeyZOrder, 0);
            for (std::int32_t i = 0; i < Count; ++i)
                A[i] = {i, i + 1, i + 1, 0, 1};
            ItemsCount = Reported;
        };
    }
};

// No limit has been set for the host's array here, so the handler is not called and the index 3
// comes back unchanged.
TEST_F(EventDrawTest, NoArrayNoCall) {
    Handler(0, 0);
    EXPECT_EQ(Scan(*Rule, "abcdef", 2, 3), 3);
    EXPECT_EQ(Calls, 0);
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(EventDrawTest, PositionsFromTheStretchAndLayers) {
    Host.SetColorLimMax(10);
    Host.OnDraw = [this](TColorRule&, const char*, TKeyDescr* A, std::int32_t& ItemsCount) {
        ++Calls;
        A[0] = {0, 3, clRed, 0, 1};
        A[1] = {5, 5, clBlue, 7, 0};
        ItemsCount = 2;
    };
    Text = std::string(100, ' ') + "abcdef";
    const TScanText Stretch{Text.c_str(), 0, Text.c_str() + 100,
                            static_cast<std::int32_t>(Text.size())};
    EXPECT_EQ(FindKeys(*Rule, 0, Stretch, List), 2);
    // The handler's positions count from the start of the stretch, so 0..3 becomes 100..103. Layer
    // 0 is replaced by the rule's ZOrder 4, while 7 is kept. The keyword mark set by the handler
    // is recorded as 0.
    EXPECT_EQ(Keys(), (std::vector<Key>{{100, 103, clRed, 4, 0}, {105, 105, clBlue, 7, 0}}));
}

TEST_F(EventDrawTest, ItemsCountIsClamped) {
    struct Case {
        std::int32_t ColorLimMax, Filled, Reported, Expected;
    };
    const Case Cases[] = {
        {10, 10, 50, 10},
        {10, 3, 3, 3},
        {10, 3, -1, 0},
        {9000, 9000, 9000, 8001}, // the handler may use at most 8001 entries
    };
    for (const Case& c : Cases) {
        List = TKeyDescrList();
        Host.SetColorLimMax(c.ColorLimMax);
        // Left over from an earlier paint: cleared before the handler runs.
        Host.EventKeys()[0] = {9, 9, 9, 9, 9};
        Handler(c.Filled, c.Reported);
        EXPECT_EQ(Scan(*Rule, "abcdef", 2, 0), c.Expected);
        ASSERT_EQ(List.Count(), c.Expected);
        if (c.Expected > 0) {
            // The last entry has i = Expected - 1, and its positions are moved by the 2 of the
            // stretch. For 10 keys that is start 11, end 12 and colour 10.
            EXPECT_EQ(Keys().back(), (Key{c.Expected + 1, c.Expected + 2, c.Expected, 4, 0}));
        }
    }
}

TEST_F(EventDrawTest, NoHandlerStillClears) {
    Host.SetColorLimMax(4);
    // Index 3 is the last of the 4 entries, so the whole array must be cleared even with no
    // handler set.
    Host.EventKeys()[3] = {1, 2, 3, 4, 1};
    EXPECT_EQ(Scan(*Rule, "abc", 0, 0), 0);
    EXPECT_EQ(Host.EventKeys()[3].KeyStart, 0);
    EXPECT_EQ(Host.EventKeys()[3].KeyColor, 0);

    TColorRule Alone(nullptr); // no control: no keys, nothing widened
    Alone.KeyDrawingType = dtEventDraw;
    EXPECT_EQ(Scan(Alone, "abc", 0, 0), 0);
}

} // namespace
} // namespace scrivlet
