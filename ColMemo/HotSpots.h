// Hot spots: the marked stretches the painter colours, and what the pointer over one means.
#pragma once

#include "ColMemo/EditQueries.h"
#include "ColMemo/FindKeys.h"
#include "ColMemo/THotSpot.h"
#include "ColMemo/TKeyDescr.h"
#include "ColMemo/TKeyScanHost.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scrivlet {

// The text a click on a hot spot delivers, and where it starts.
struct THotSpotText {
    std::int32_t Start = 0;
    std::string Text;
};

// The painter's producer of hot-spot records: three slots per hot spot (begin marker, text,
// end marker) from slot Index on, each widening Host's key range. Returns the slot for the
// next producer.
std::int32_t FindHotSpots(const THotSpot& Spot, std::int32_t Index, const TScanText& Text,
                          TKeyDescrList& List, TKeyScanHost& Host);

// Whether the pointer at (X, Y) rests over a hot spot: an end marker comes, on the pointer's
// line, to its right before any begin marker.
bool OverHotSpot(const THotSpot& Spot, const TEditQueries& Edit, double X, double Y);

// The text a click at (X, Y) delivers, when the point is over a hot spot.
std::optional<THotSpotText> HotSpotClickText(const THotSpot& Spot, const TEditQueries& Edit,
                                             double X, double Y);

} // namespace scrivlet
