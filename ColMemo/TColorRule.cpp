// Colouring rules: their properties and the preparation of their lists for the key scanner.
#include "ColMemo/TColorRule.h"

#include "ColMemo/TDrawRules.h"
#include "ColMemo/TextToColor.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

namespace scrivlet {

namespace {

// Turns a rule's lists, written as text lines, into the tables a scanner reads: keywords become
// one pattern string plus a palette, delimiter lines become entries of DelimTable. Each list
// setter runs its Prepare method before storing the list. Preparation uses the default colour and,
// for keywords, the case setting in force at that moment, so a later change of either shows only
// after the next preparation. The begin/end and line-end lists share DelimTable, which holds
// whichever was prepared last.
constexpr std::size_t MaxDelimKey = 6;

// Empty text counts as blank, so a missing colour part leads to DefKeyColor. The cast keeps bytes
// above 127 from comparing as negative numbers and passing for blanks.
bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

char FoldUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A longer key is cut to its first six characters, so "<!--abc" is kept as "<!--ab", which leaves
// room for the NUL.
void CopyDelimKey(char (&Dst)[7], std::string_view Src) {
    const std::size_t n = std::min(Src.size(), MaxDelimKey);
    std::memcpy(Dst, Src.data(), n);
    Dst[n] = '\0';
}

// Distance for the palette-full fallback: plain colours by their components, a system colour
// only near another system colour.
std::int64_t ColorDistance(TColor a, TColor b) {
    // Three components differ by at most 3 * 255 * 255 = 195075, far below 2^40, so a colour of
    // the other kind is chosen only when the palette holds none of the same kind. Red against
    // maroon gives 127 * 127 = 16129.
    std::int64_t d = IsSystemColor(a) != IsSystemColor(b) ? (std::int64_t{1} << 40) : 0;
    for (int Shift = 0; Shift < 24; Shift += 8) {
        const std::int64_t x = (a >> Shift) & 0xFF, y = (b >> Shift) & 0xFF;
        d += (x - y) * (x - y);
    }
    return d;
}

} // namespace

TColorRule::TColorRule(TCollection* Collection) : TCollectionItem(Collection) {
    if (auto* Rules = dynamic_cast<TDrawRules*>(Collection))
        OwnerMemo = Rules->OwnerMemo;
    SetKeyCase(false);
    KeyBuffer.reserve(31);
    // Last, so that the collection never owns a rule whose construction failed.
    if (Collection)
        Collection->InsertItem(this);
}

void TColorRule::Assign(const TPersistent& Source) {
    const auto* Other = dynamic_cast<const TColorRule*>(&Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    KeyDrawingType = Other->KeyDrawingType;
    ZOrder = Other->ZOrder;
    KeyMaxHeight = Other->KeyMaxHeight;
    SetKeyCase(Other->KeyCase());
    Enabled = Other->Enabled;
    PartWord = Other->PartWord;
    DefKeyColor = Other->DefKeyColor;
    KeyBrushColor = Other->KeyBrushColor;
    // The colour and case just copied are the ones the lists are prepared with.
    SetKeywords(Other->Keywords);
    SetKeyLineEndLst(Other->KeyLineEndLst);
    SetKeyBegEndLst(Other->KeyBegEndLst);
}

void TColorRule::SetKeywords(const TStringList& List) {
    SetList(Keywords, List, &TColorRule::PrepareKeywords);
}

void TColorRule::SetKeyBegEndLst(const TStringList& List) {
    SetList(KeyBegEndLst, List, &TColorRule::PrepareBegEnd);
}

void TColorRule::SetKeyLineEndLst(const TStringList& List) {
    SetList(KeyLineEndLst, List, &TColorRule::PrepareLineEnd);
}

// Prepares first: a list may be set from the field itself, as PrepareLists does.
void TColorRule::SetList(TStringList& Field, const TStringList& List,
                         void (TColorRule::*Prepare)(const TStringList&)) {
    std::invoke(Prepare, *this, List);
    if (&List != &Field)
        Field = List;
}

bool TColorRule::PrepareLists() {
    bool Has = !KeyBegEndLst.empty();
    SetKeyBegEndLst(KeyBegEndLst);
    if (KeyDrawingType == dtKeyShow) {
        SetKeywords(Keywords);
        Has = Has || !Keywords.empty();
    }
    // Must follow the begin/end list: preparing this one clears the shared table, so a rule of
    // this kind ends up with line-end entries alone, although lines in KeyBegEndLst still count
    // towards the result.
    if (KeyDrawingType == dtBeginLineEnd) {
        SetKeyLineEndLst(KeyLineEndLst);
        Has = Has || !KeyLineEndLst.empty();
    }
    return Has;
}

void TColorRule::SetDelimCount(std::int32_t N) {
    // An unchanged count keeps the table with its entries. Any other count drops them, and a new
    // table stays empty until a list is prepared again.
    if (N == DelimCount)
        return;
    DelimTable.reset();
    if (N > 0)
        DelimTable = std::make_unique<TDelimEntry[]>(static_cast<std::size_t>(N));
    DelimCount = N;
}

// The index counts from 1 and ends at 41, one below the character code of "*", so in the pattern
// it can be neither a NUL nor a separator.
std::uint8_t TColorRule::PaletteIndex(TColor Color, std::int32_t& SlotsUsed) {
    for (std::int32_t i = 0; i < SlotsUsed; ++i)
        if (KeyPalette[static_cast<std::size_t>(i)] == Color)
            return static_cast<std::uint8_t>(i + 1);
    if (SlotsUsed < KeyPaletteSize) {
        KeyPalette[static_cast<std::size_t>(SlotsUsed)] = Color;
        return static_cast<std::uint8_t>(++SlotsUsed);
    }
    // Palette full: the nearest colour in it, the first of equally near ones.
    std::int32_t Best = 0;
    std::int64_t BestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::int32_t i = 0; i < KeyPaletteSize; ++i) {
        const std::int64_t d = ColorDistance(KeyPalette[static_cast<std::size_t>(i)], Color);
        if (d < BestDistance) {
            Best = i;
            BestDistance = d;
        }
    }
    return static_cast<std::uint8_t>(Best + 1);
}

void TColorRule::PrepareKeywords(const TStringList& List) {
    KeyPattern.assign(1, '*');
    std::int32_t SlotsUsed = 0;
    for (const std::string& Line : List) {
        if (IsBlank(Line))
            continue;
        const std::size_t Semi = Line.find(';');
        const std::string_view Whole(Line);
        const std::string_view Keyword = Whole.substr(0, Semi);
        const std::string_view ColorPart =
            Semi == std::string::npos ? std::string_view() : Whole.substr(Semi + 1);
        const TColor Color = IsBlank(ColorPart) ? DefKeyColor : TextToColor(ColorPart);
        // Tested before the palette is touched, so a line such as ";red" uses up no slot.
        if (IsBlank(Keyword))
            continue;
        const std::uint8_t Index = PaletteIndex(Color, SlotsUsed);
        for (char c : Keyword) {
            if (!FKeyCase)
                c = FoldUpper(c);
            // A doubled "*" keeps the keyword whole where the pattern uses "*" as separator.
            if (c == '*')
                KeyPattern += '*';
            KeyPattern += c;
        }
        // With KeyCase false, a first line "if;red" adds "IF*+", the character with code 1 and
        // "*". A keyword "a*b" goes in as "A**B".
        KeyPattern += "*+";
        KeyPattern += static_cast<char>(Index);
        KeyPattern += '*';
    }
}

std::size_t TColorRule::ClearDelimTable(const TStringList& List) {
    if (!DelimTable)
        SetDelimCount(DelimTableSize);
    // Every entry is emptied, not just those about to be filled, because a shorter list would
    // otherwise leave old keys behind its last line. Lines beyond the table's size are ignored.
    std::fill_n(DelimTable.get(), DelimCount, TDelimEntry{});
    return std::min(
        {List.size(), std::size_t{DelimTableSize}, static_cast<std::size_t>(DelimCount)});
}

void TColorRule::PrepareBegEnd(const TStringList& List) {
    const std::size_t Lines = ClearDelimTable(List);
    for (std::size_t i = 0; i < Lines; ++i) {
        const std::string_view Line(List[i]);
        const std::size_t Semi = Line.find(';');
        // Entry i belongs to line i, so a line skipped here leaves an empty entry in its place
        // instead of moving later lines up.
        if (Semi == std::string_view::npos || Semi == 0)
            continue;
        TDelimEntry& Entry = DelimTable[i];
        CopyDelimKey(Entry.BegKey, Line.substr(0, Semi));
        const std::string_view Rest = Line.substr(Semi + 1);
        const std::size_t Semi2 = Rest.find(';');
        // For "{;};green" Rest is "};green", so the end key is "}" and the colour part "green".
        // Without a second semicolon the whole rest is the end key.
        CopyDelimKey(Entry.EndKey, Rest.substr(0, Semi2));
        const std::string_view ColorPart =
            Semi2 == std::string_view::npos ? std::string_view() : Rest.substr(Semi2 + 1);
        Entry.DelimColor = IsBlank(ColorPart) ? DefKeyColor : TextToColor(ColorPart);
    }
}

void TColorRule::PrepareLineEnd(const TStringList& List) {
    const std::size_t Lines = ClearDelimTable(List);
    for (std::size_t i = 0; i < Lines; ++i) {
        const std::string_view Line(List[i]);
        const std::size_t Semi = Line.find(';');
        std::string_view Key = Line, ColorPart;
        // "//;green" gives the key "//" in green. A leading semicolon followed by another is
        // itself the key, so ";;green" colours from ";". Other lines, ";x" included, are taken
        // whole as the key and get DefKeyColor.
        if (Semi != std::string_view::npos && Semi >= 1) {
            Key = Line.substr(0, Semi);
            ColorPart = Line.substr(Semi + 1);
        } else if (Semi == 0 && Line.size() >= 2 && Line[1] == ';') {
            Key = Line.substr(0, 1);
            ColorPart = Line.substr(2);
        }
        TDelimEntry& Entry = DelimTable[i];
        CopyDelimKey(Entry.BegKey, Key);
        Entry.DelimColor = IsBlank(ColorPart) ? DefKeyColor : TextToColor(ColorPart);
    }
}

} // namespace scrivlet
