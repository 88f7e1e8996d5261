// One colouring rule: which stretches of a colouring control's text are drawn in which colour,
// with the prepared form of its lists that the key scanner reads.
#pragma once

#include "ColMemo/TCollection.h"
#include "ColMemo/TColor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scrivlet {

class TKeyScanHost;

using TStringList = std::vector<std::string>;

enum TKeyDrawingType : std::uint8_t { dtKeyShow, dtEventDraw, dtBeginEnd, dtBeginLineEnd };

// One prepared line of KeyBegEndLst or KeyLineEndLst.
struct TDelimEntry {
    char BegKey[7] = {}; // at most 6 characters; an empty one ends the table
    char EndKey[7] = {}; // empty in line-end entries
    TColor DelimColor = 0;
    const char* FoundAt = nullptr; // scanner scratch
};

inline constexpr std::int32_t DelimTableSize = 40;
inline constexpr std::int32_t KeyPaletteSize = 41;

class TColorRule : public TCollectionItem {
public:
    // Takes the collection's OwnerMemo when it is a TDrawRules, then joins Collection (which
    // takes ownership when it is not null).
    explicit TColorRule(TCollection* Collection);
    TColorRule(const TColorRule&) = delete;
    TColorRule& operator=(const TColorRule&) = delete;
    const char* ClassName() const override { return "TColorRule"; }

    // Copies everything but KeySelColor and IntChar from another TColorRule, the lists
    // through their setters (Keywords, KeyLineEndLst, KeyBegEndLst); refuses other classes.
    void Assign(const TPersistent& Source) override;

    // Published properties (plain fields unless a setter is named).
    std::uint8_t ZOrder = 0;
    std::string IntChar;
    std::int32_t KeyMaxHeight = 1;
    TKeyDrawingType KeyDrawingType = dtBeginEnd;
    bool Enabled = true;
    bool PartWord = false;
    TColor DefKeyColor = clRed;
    TColor KeySelColor = clYellow;
    TColor KeyBrushColor = clWindow;

    bool KeyCase() const { return FKeyCase; }
    void SetKeyCase(bool Value) { FKeyCase = Value; }

    // The lists as written; code (and the window layout) may fill them directly, which then
    // takes effect at the next preparation.
    TStringList Keywords;
    TStringList KeyBegEndLst;
    TStringList KeyLineEndLst;

    // Setters: prepare List, then copy it into the property (unless it is that very list).
    void SetKeywords(const TStringList& List);
    void SetKeyBegEndLst(const TStringList& List);
    void SetKeyLineEndLst(const TStringList& List);

    // Prepares the lists the rule's kind needs; tells whether KeyBegEndLst or the kind's own
    // extra list has lines.
    bool PrepareLists();
    void SetDelimCount(std::int32_t N);

    // Fields read by the scanner.
    TKeyScanHost* OwnerMemo = nullptr;
    std::int32_t DelimCount = 0;
    std::unique_ptr<TDelimEntry[]> DelimTable;
    // "*", then for each keyword: the keyword with every "*" in it doubled, "*+", the
    // character whose code is its palette index (1 to 41), "*".
    std::string KeyPattern;
    std::array<TColor, KeyPaletteSize> KeyPalette{};
    // Scanner scratch: the keyword being searched (grows as needed, so a keyword of any
    // length is searched whole), and the capitalised copy of the stretch for KeyCase false
    // (room for UpperSize characters and a NUL).
    std::string KeyBuffer;
    std::unique_ptr<char[]> UpperText;
    std::int32_t UpperSize = 0;

private:
    void SetList(TStringList& Field, const TStringList& List,
                 void (TColorRule::*Prepare)(const TStringList&));
    void PrepareKeywords(const TStringList& List);
    void PrepareBegEnd(const TStringList& List);
    void PrepareLineEnd(const TStringList& List);
    // Empties the table (making it when there is none); returns how many of List's lines it
    // takes.
    std::size_t ClearDelimTable(const TStringList& List);
    std::uint8_t PaletteIndex(TColor Color, std::int32_t& SlotsUsed);

    bool FKeyCase = false;
};

} // namespace scrivlet
