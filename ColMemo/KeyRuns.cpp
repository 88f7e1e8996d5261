// Run resolution: a cell per character of the keys' span, the winning key's look in each,
// then runs of equal look.
#include "ColMemo/KeyRuns.h"

#include <algorithm>

namespace scrivlet {

namespace {

// Flattens keys into runs in two passes over scratch cells: the first writes the usable keys into
// the cells they cover, the second walks the cells and writes runs where the look changes. Both
// passes use the same list, which works because every key has been read before the first slot is
// overwritten. SameLook decides where a run breaks, and RunsAreWellFormed compares the same three
// fields, so the two must change together.
bool SameLook(const TCharAttr& A, const TCharAttr& B) {
    return A.Color == B.Color && A.ZOrder == B.ZOrder && A.IsKeyword == B.IsKeyword;
}

} // namespace

void ResolveRuns(TKeyDescrList& List, std::int32_t Low, std::int32_t High,
                 std::vector<TCharAttr>& Cells) {
    if (Low < 0 || High < Low)
        return;
    const std::int32_t Span = High - Low + 1;
    if (static_cast<std::int32_t>(Cells.size()) < Span + 1)
        Cells.resize(static_cast<std::size_t>(Span) + 1);
    // Cells may be longer than this span and still hold looks from an earlier call, so the part in
    // use is emptied first.
    std::fill_n(Cells.begin(), Span + 1, TCharAttr{});

    for (std::int32_t i = 0; i < List.Count(); ++i) {
        const TKeyDescr& Key = List[i];
        if (Key.KeyStart == VacantKey || Key.KeyEnd >= VacantKey || Key.KeyEnd < Key.KeyStart)
            continue;
        const std::int32_t First = std::max(Key.KeyStart, Low);
        const std::int32_t Last = std::min(Key.KeyEnd, High);
        for (std::int32_t p = First; p <= Last; ++p) {
            TCharAttr& Cell = Cells[static_cast<std::size_t>(p - Low)];
            if (Key.KeyZOrder >= Cell.ZOrder)
                Cell = TCharAttr{Key.KeyColor, Key.KeyZOrder, Key.IsKeyword, 1};
        }
    }

    // The cell after the span is always empty, so the last run is closed there.
    std::int32_t k = 0;
    std::int32_t RunStart = 0;
    TCharAttr Cur = Cells[0];
    for (std::int32_t c = 0; c <= Span; ++c) {
        const TCharAttr& Cell = Cells[static_cast<std::size_t>(c)];
        if (SameLook(Cell, Cur))
            continue;
        const TCharAttr& Prev = Cells[static_cast<std::size_t>(c - 1)];
        if (Prev.Covered) {
            // With a red key on 10..14 and a later blue one on 12..13 of the same layer, Low is 10
            // and the look changes at c = 2, 4 and 5, which gives the runs 10..11, 12..13 and
            // 14..14.
            TKeyDescr& Run = List.TakeSlot(k);
            Run.KeyStart = Low + RunStart;
            Run.KeyEnd = Low + c - 1;
            Run.KeyColor = Cur.Color;
            Run.KeyZOrder = Prev.ZOrder;
            Run.IsKeyword = Prev.IsKeyword;
            ++k;
        }
        RunStart = c;
        Cur = Cell;
    }
    // Slots from k on may still hold input keys, and the vacant mark stops readers before them.
    // When k equals Count, the end of the list does that.
    if (k < List.Count())
        List[k].KeyStart = VacantKey;
}

bool RunsAreWellFormed(const TKeyDescrList& List) {
    for (std::int32_t i = 0; i < List.Count() && List[i].KeyStart != VacantKey; ++i) {
        const TKeyDescr& Run = List[i];
        if (Run.KeyEnd < Run.KeyStart)
            return false;
        if (i == 0)
            continue;
        const TKeyDescr& Prev = List[i - 1];
        // KeyEnd is inclusive, so an equal start would already share a character.
        if (Run.KeyStart <= Prev.KeyEnd)
            return false;
        if (Run.KeyStart == Prev.KeyEnd + 1 && Run.KeyColor == Prev.KeyColor &&
            Run.KeyZOrder == Prev.KeyZOrder && Run.IsKeyword == Prev.IsKeyword)
            return false;
    }
    return true;
}

} // namespace scrivlet
