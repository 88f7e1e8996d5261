// The stretches where two texts differ: what a whole-text replacement has to touch, so its
// undo step keeps only those.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace scrivlet {

struct ChangedSpan {
    std::size_t Start = 0;     // in the text before
    std::size_t OldLength = 0; // in the text before
    std::size_t NewStart = 0;  // in the text after
    std::size_t NewLength = 0; // in the text after
};

// The one stretch between the start and end the texts share. The shared start is taken
// first; the shared end then only from what is left of the shorter text, so the two never
// overlap.
ChangedSpan FindChangedSpan(std::u16string_view before, std::u16string_view after);

// The stretches, in order, that make Before into After when each is replaced by its new text:
// lines ('\n' ends one) that both hold are matched, so edits spread over a page give one small
// stretch each rather than one stretch from the first to the last. Lines are matched again
// within a window of MaxSkip lines after a difference; beyond it the rest is one stretch.
std::vector<ChangedSpan> FindChangedSpans(std::u16string_view before, std::u16string_view after,
                                          std::size_t maxSkip = 64);

} // namespace scrivlet
