// One coloured key (a character range with colour and layer) and the owning list of them.
#pragma once

#include "ColMemo/TColor.h"

#include <cstdint>
#include <vector>

namespace scrivlet {

// KeyStart of a slot that holds no key; in the drawing pass it also ends the list.
inline constexpr std::int32_t VacantKey = 2147483647;

// Layers the control reserves for its own producers.
inline constexpr std::uint8_t zoHotSpotText = 252;
inline constexpr std::uint8_t zoHotSpotMarker = 253;
inline constexpr std::uint8_t zoSelection = 254;
inline constexpr std::uint8_t zoTab = 255;

struct TKeyDescr {
    std::int32_t KeyStart = VacantKey; // offset of the first character (inclusive)
    std::int32_t KeyEnd = 0;           // offset of the last character (inclusive)
    TColor KeyColor = 0;
    std::uint8_t KeyZOrder = 0;
    std::uint8_t IsKeyword = 0;
};

// Slots reused from paint to paint; the list never shrinks, so once it has grown a paint
// allocates nothing.
class TKeyDescrList {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    TKeyDescr& operator[](std::int32_t i) { return FItems[static_cast<std::size_t>(i)]; }
    const TKeyDescr& operator[](std::int32_t i) const {
        return FItems[static_cast<std::size_t>(i)];
    }

    // The slot at Index: the existing record when there is one, else a new record appended,
    // in which case Index becomes the appended record's index.
    TKeyDescr& TakeSlot(std::int32_t& Index) {
        if (Index >= 0 && Index < Count())
            return FItems[static_cast<std::size_t>(Index)];
        return Append(Index);
    }

    // Marks every record vacant.
    void VacateAll();

    void Reserve(std::int32_t n) { FItems.reserve(static_cast<std::size_t>(n)); }

private:
    TKeyDescr& Append(std::int32_t& Index);
    std::vector<TKeyDescr> FItems;
};

} // namespace scrivlet
