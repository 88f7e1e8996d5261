// The one stretch where two texts differ, between the start and end they share: what a
// whole-text replacement has to touch, so its undo step keeps only that.
#pragma once

#include <cstddef>
#include <string_view>

namespace scrivlet {

struct ChangedSpan {
    std::size_t Start = 0;
    std::size_t OldLength = 0; // in the text before
    std::size_t NewLength = 0; // in the text after
};

// The shared start is taken first; the shared end then only from what is left of the shorter
// text, so the two never overlap.
ChangedSpan FindChangedSpan(std::u16string_view before, std::u16string_view after);

} // namespace scrivlet
