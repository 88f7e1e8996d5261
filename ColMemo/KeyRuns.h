// Run resolution: the keys of one paint, which may overlap, become the sorted, disjoint runs
// that are drawn. Where keys overlap the higher layer wins, and on equal layers the later key.
#pragma once

#include "ColMemo/TKeyDescr.h"

#include <cstdint>
#include <vector>

namespace scrivlet {

// One character cell of the resolution pass; all zeros means no key covers the character.
struct TCharAttr {
    TColor Color = 0;
    std::uint8_t ZOrder = 0;
    std::uint8_t IsKeyword = 0;
    std::uint8_t Covered = 0;
};

// Replaces the keys in List, which all lie within Low..High, by their runs from slot 0 on,
// ended by a vacant slot. Cells is scratch, grown as needed and never shrunk.
void ResolveRuns(TKeyDescrList& List, std::int32_t Low, std::int32_t High,
                 std::vector<TCharAttr>& Cells);

// The runs' invariant: from slot 0 up to the first vacant slot, every run is non-empty, the
// runs are sorted and disjoint, and touching runs differ in colour, layer or keyword mark.
bool RunsAreWellFormed(const TKeyDescrList& List);

} // namespace scrivlet
