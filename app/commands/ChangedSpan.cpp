// The differing stretch of two texts.
#include "app/commands/ChangedSpan.h"

#include <algorithm>

namespace scrivlet {

ChangedSpan FindChangedSpan(std::u16string_view before, std::u16string_view after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t start = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first -
        before.begin());
    const std::size_t room = shorter - start;
    const std::size_t end = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + room, after.rbegin()).first -
        before.rbegin());
    return {start, before.size() - start - end, after.size() - start - end};
}

} // namespace scrivlet
