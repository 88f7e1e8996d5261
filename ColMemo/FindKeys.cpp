// The key scanner: records the keys of one rule found in the stretch about to be painted.
#include "ColMemo/FindKeys.h"

#include "ColMemo/TKeyScanHost.h"
#include "text/ByteSearch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace scrivlet {

namespace {

constexpr std::size_t NotFound = std::string_view::npos;
constexpr std::int32_t MaxEventKeys = 8001;

// First occurrence of C at or after From.
inline std::size_t FindChar(std::string_view Hay, std::size_t From, char C) {
    const auto* const H = reinterpret_cast<const unsigned char*>(Hay.data());
    const std::size_t At =
        From + bytes::FindByte(H + From, Hay.size() - From, static_cast<unsigned char>(C));
    return At < Hay.size() ? At : NotFound;
}

// First occurrence of Key (two characters or more) at or after From, 16 positions at a
// time, each tested on the key's first and last character before the rest is compared.
std::size_t FindLong(std::string_view Hay, std::size_t From, std::string_view Key) {
    const std::size_t L = Key.size();
    const auto* const H = reinterpret_cast<const unsigned char*>(Hay.data());
    const std::size_t Size = Hay.size();
    const auto First = static_cast<unsigned char>(Key[0]);
    const auto Last = static_cast<unsigned char>(Key[L - 1]);
    std::size_t i = From;
    for (; i + 16 + L - 1 <= Size; i += 16) {
        for (std::uint32_t Mask = bytes::EqualEnds16(H + i, L - 1, First, Last); Mask != 0;
             Mask &= Mask - 1) {
            const std::size_t At = i + static_cast<std::size_t>(std::countr_zero(Mask));
            if (std::memcmp(H + At + 1, Key.data() + 1, L - 2) == 0)
                return At;
        }
    }
    for (; i + L <= Size; ++i)
        if (H[i] == First && std::memcmp(H + i + 1, Key.data() + 1, L - 1) == 0)
            return i;
    return NotFound;
}

// First occurrence of Key in Hay at or after From, wholly inside Hay. An empty key never
// occurs.
inline std::size_t Find(std::string_view Hay, std::size_t From, std::string_view Key) {
    if (Key.empty() || From > Hay.size() || Hay.size() - From < Key.size())
        return NotFound;
    if (Key.size() == 1)
        return FindChar(Hay, From, Key[0]);
    return FindLong(Hay, From, Key);
}

inline std::string_view KeyOf(const char (&Key)[7]) {
    std::size_t n = 0;
    while (n < sizeof Key && Key[n] != '\0')
        ++n;
    return {Key, n};
}

bool IsWordChar(char c) {
    return (c >= 64 && c <= 90) || (c >= 97 && c <= 122);
}

// Everything a scan needs besides the rule.
struct TScan {
    std::string_view S; // the stretch, without its NUL
    std::int32_t Base;  // offset of S[0] in the control's text
    TKeyScanHost* Host; // may be null
    TKeyDescrList& List;
    std::int32_t Index;

    std::int32_t Offset(std::size_t Pos, std::int64_t Delta = 0) const {
        return static_cast<std::int32_t>(Base + static_cast<std::int64_t>(Pos) + Delta);
    }
    void Finish(TKeyDescr& Key) {
        if (Host)
            Host->WidenRange(Key);
        ++Index;
    }
};

// A keyword pattern needs at least "*k*" between its blanks.
bool UsablePattern(std::string_view Pattern) {
    const auto Blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto First = std::find_if_not(Pattern.begin(), Pattern.end(), Blank);
    const auto Last = std::find_if_not(Pattern.rbegin(), Pattern.rend(), Blank).base();
    return First < Last && Last - First >= 3;
}

// The stretch in capitals, in the rule's buffer, which grows only.
std::string_view UpperCopy(TColorRule& Rule, std::string_view S) {
    const std::int32_t N = static_cast<std::int32_t>(S.size());
    if (!Rule.UpperText || N > Rule.UpperSize) {
        Rule.UpperText = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(N) + 1);
        Rule.UpperSize = N;
    }
    char* Upper = Rule.UpperText.get();
    std::memcpy(Upper, S.data(), S.size());
    Upper[S.size()] = '\0';
    for (std::size_t i = 0; i < S.size(); ++i)
        if (Upper[i] >= 'a' && Upper[i] <= 'z')
            Upper[i] = static_cast<char>(Upper[i] - ('a' - 'A'));
    return {Upper, S.size()};
}

// The keyword from K up to the next single "*" (a doubled one is a "*" of the keyword), into
// Keyword; returns where that "*" is, or the pattern's size when there is none.
std::size_t ReadKeyword(std::string_view Pattern, std::size_t K, std::string& Keyword) {
    Keyword.clear();
    std::size_t j = K;
    for (; j < Pattern.size(); ++j) {
        if (Pattern[j] == '*') {
            if (j + 1 < Pattern.size() && Pattern[j + 1] == '*')
                ++j;
            else
                break;
        }
        Keyword += Pattern[j];
    }
    return j;
}

// "*key*+N" takes palette slot N; anything else the rule's key colour.
TColor KeywordColor(const TColorRule& Rule, std::string_view Pattern, std::size_t Star) {
    if (Star + 2 < Pattern.size() && Pattern[Star + 1] == '+') {
        const unsigned Slot = static_cast<unsigned char>(Pattern[Star + 2]);
        if (Slot >= 1 && Slot <= KeyPaletteSize)
            return Rule.KeyPalette[Slot - 1];
    }
    return Rule.DefKeyColor;
}

void RecordKeyword(const TColorRule& Rule, TScan& Scan, std::string_view S,
                   std::string_view Keyword, TColor Color) {
    const std::size_t L = Keyword.size();
    for (std::size_t P = Find(S, 0, Keyword); P != NotFound; P = Find(S, P + L, Keyword)) {
        if (!Rule.PartWord &&
            ((P > 0 && IsWordChar(S[P - 1])) || (P + L < S.size() && IsWordChar(S[P + L]))))
            continue;
        TKeyDescr& Key = Scan.List.TakeSlot(Scan.Index);
        Key.KeyZOrder = Rule.ZOrder;
        Key.KeyStart = Scan.Offset(P);
        Key.KeyEnd = Scan.Offset(P + L, -1);
        Key.KeyColor = Color;
        Key.IsKeyword = 1;
        Scan.Finish(Key);
    }
}

void ScanKeywords(TColorRule& Rule, TScan& Scan) {
    const std::string_view Pattern(Rule.KeyPattern);
    if (!UsablePattern(Pattern))
        return;
    const std::string_view S = Rule.KeyCase() ? Scan.S : UpperCopy(Rule, Scan.S);
    std::size_t k = Pattern.find('*');
    while (k != NotFound) {
        const std::size_t Star = ReadKeyword(Pattern, k + 1, Rule.KeyBuffer);
        if (Star >= Pattern.size())
            break;
        RecordKeyword(Rule, Scan, S, Rule.KeyBuffer, KeywordColor(Rule, Pattern, Star));
        k = Pattern.find('*', Star + 1);
    }
}

// Entries in use: those before the first empty begin key, at most DelimCount.
std::int32_t EntriesInUse(const TColorRule& Rule) {
    if (!Rule.DelimTable)
        return 0;
    std::int32_t n = 0;
    while (n < Rule.DelimCount && Rule.DelimTable[n].BegKey[0] != '\0')
        ++n;
    return n;
}

// The entry whose begin key occurs first at or after P (the first listed of equals), or -1.
// P only moves forward within a call, so an entry's FoundAt from an earlier cycle that is
// still at or after P, or a key that did not occur from an earlier P, is what a new search
// from P would give; only the others are searched again.
std::int32_t ChooseEntry(TDelimEntry* Table, std::int32_t Entries, std::string_view S,
                         std::size_t P, bool FirstCycle) {
    const char* const From = S.data() + P;
    std::int32_t Chosen = -1;
    const char* ChosenAt = nullptr;
    for (std::int32_t i = 0; i < Entries; ++i) {
        TDelimEntry& Entry = Table[i];
        if (FirstCycle || (Entry.FoundAt && Entry.FoundAt < From)) {
            const std::size_t At = Find(S, P, KeyOf(Entry.BegKey));
            Entry.FoundAt = At == NotFound ? nullptr : S.data() + At;
        }
        if (Entry.FoundAt && (!ChosenAt || Entry.FoundAt < ChosenAt)) {
            Chosen = i;
            ChosenAt = Entry.FoundAt;
        }
    }
    return Chosen;
}

// Both table kinds: the earliest begin key from P takes a slot, and EndOf says where its key
// ends (NotFound: nowhere; the slot then stays vacant for the next writer and the scan of this
// rule ends). The key runs through the entry's EndKey there.
template <class EndOfKey> void ScanTable(TColorRule& Rule, TScan& Scan, EndOfKey EndOf) {
    const std::int32_t Entries = EntriesInUse(Rule);
    const std::string_view S = Scan.S;
    std::size_t P = 0;
    for (bool FirstCycle = true;; FirstCycle = false) {
        const std::int32_t Chosen = ChooseEntry(Rule.DelimTable.get(), Entries, S, P, FirstCycle);
        if (Chosen < 0)
            return;
        const TDelimEntry& Entry = Rule.DelimTable[Chosen];
        const std::size_t At = static_cast<std::size_t>(Entry.FoundAt - S.data());
        TKeyDescr& Key = Scan.List.TakeSlot(Scan.Index);
        Key.KeyZOrder = Rule.ZOrder;
        Key.KeyStart = Scan.Offset(At);
        const std::string_view EndKey = KeyOf(Entry.EndKey);
        const std::size_t Q = EndOf(At, EndKey);
        if (Q == NotFound) {
            Key.KeyStart = VacantKey;
            return;
        }
        Key.KeyEnd = Scan.Offset(Q, static_cast<std::int64_t>(EndKey.size()) - 1);
        Key.KeyColor = Entry.DelimColor;
        Key.IsKeyword = 0;
        Scan.Finish(Key);
        P = Q + 1;
        if (P > S.size())
            return;
    }
}

// From a begin key to the next end key, searched from one character after the begin key's
// first.
void ScanBeginEnd(TColorRule& Rule, TScan& Scan) {
    ScanTable(Rule, Scan, [&](std::size_t At, std::string_view EndKey) {
        return Find(Scan.S, At + 1, EndKey);
    });
}

// From a begin key to the end of its line (the next CR LF) or of the stretch. EndKey is empty
// in line-end entries; a table left by KeyBegEndLst may still hold one.
void ScanBeginLineEnd(TColorRule& Rule, TScan& Scan) {
    ScanTable(Rule, Scan, [&](std::size_t At, std::string_view) {
        const std::size_t Q = Find(Scan.S, At, "\r\n");
        return Q == NotFound ? Scan.S.size() : Q;
    });
}

void ScanEventDraw(TColorRule& Rule, TScan& Scan) {
    TKeyScanHost* Host = Scan.Host;
    if (!Host || Host->ColorLimMax() <= 0 || !Host->EventKeys())
        return;
    TKeyDescr Zero;
    Zero.KeyStart = 0;
    std::fill_n(Host->EventKeys(), Host->ColorLimMax(), Zero);

    std::int32_t ItemsCount = 0;
    std::int32_t M = std::min(Host->ColorLimMax(), MaxEventKeys);
    TKeyDescr* A = Host->EventKeys();
    if (Host->OnDraw) {
        Host->OnDraw(Rule, Scan.S.data(), A, ItemsCount);
        // A handler that resized the array has left A behind: read the current one.
        A = Host->EventKeys();
        M = std::min(M, std::max(Host->ColorLimMax(), 0));
        if (!A)
            return;
    }
    const std::int32_t n = std::clamp(ItemsCount, 0, M);
    // Positions from the handler are taken as they come, so their sum wraps like the
    // control's 32-bit offsets rather than overflowing.
    const auto Shift = [&](std::int32_t v) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) +
                                         static_cast<std::uint32_t>(Scan.Base));
    };
    for (std::int32_t i = 0; i < n; ++i) {
        const TKeyDescr Entry = A[i];
        const std::int32_t End = Shift(Entry.KeyEnd);
        // A key before the text's start would make the painter's range negative and leave
        // the keys unresolved: it is cut at the start, and one wholly before it is dropped.
        if (End < 0)
            continue;
        TKeyDescr& Key = Scan.List.TakeSlot(Scan.Index);
        Key.KeyZOrder = Entry.KeyZOrder != 0 ? Entry.KeyZOrder : Rule.ZOrder;
        Key.KeyStart = std::max(Shift(Entry.KeyStart), 0);
        Key.KeyEnd = End;
        Key.KeyColor = Entry.KeyColor;
        Key.IsKeyword = 0;
        Scan.Finish(Key);
    }
}

} // namespace

std::int32_t FindKeys(TColorRule& Rule, std::int32_t Index, const TScanText& Text,
                      TKeyDescrList& List) {
    const std::int32_t Base = Text.OffsetOf(Text.FromPos);
    const std::size_t Length = Text.Limit > Base ? static_cast<std::size_t>(Text.Limit - Base) : 0;
    TScan Scan{std::string_view(Text.FromPos, Length), Base, Rule.OwnerMemo, List, Index};
    switch (Rule.KeyDrawingType) {
    case dtKeyShow:
        ScanKeywords(Rule, Scan);
        break;
    case dtEventDraw:
        ScanEventDraw(Rule, Scan);
        break;
    case dtBeginEnd:
        ScanBeginEnd(Rule, Scan);
        break;
    case dtBeginLineEnd:
        ScanBeginLineEnd(Rule, Scan);
        break;
    }
    return Scan.Index;
}

} // namespace scrivlet
