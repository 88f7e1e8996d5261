// The differing stretches of two texts.
#include "app/commands/ChangedSpan.h"

#include <algorithm>

namespace scrivlet {

namespace {

// Where each line starts, and the end of the text last.
std::vector<std::size_t> LineStarts(std::u16string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = 0; (at = text.find(u'\n', at)) != std::u16string_view::npos;)
        starts.push_back(++at);
    if (starts.back() != text.size())
        starts.push_back(text.size());
    return starts;
}

struct Lines {
    std::u16string_view Text;
    std::vector<std::size_t> Starts;
    std::size_t Count() const { return Starts.size() - 1; }
    std::u16string_view operator[](std::size_t i) const {
        return Text.substr(Starts[i], Starts[i + 1] - Starts[i]);
    }
};

} // namespace

ChangedSpan FindChangedSpan(std::u16string_view before, std::u16string_view after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t start = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first -
        before.begin());
    const std::size_t room = shorter - start;
    const std::size_t end = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + room, after.rbegin()).first -
        before.rbegin());
    return {start, before.size() - start - end, start, after.size() - start - end};
}

std::vector<ChangedSpan> FindChangedSpans(std::u16string_view before, std::u16string_view after,
                                          std::size_t maxSkip) {
    const ChangedSpan whole = FindChangedSpan(before, after);
    if (whole.OldLength == 0 && whole.NewLength == 0)
        return {};
    // Whole lines from here on: the line the first difference is in starts the middle part.
    const std::size_t from = before.substr(0, whole.Start).rfind(u'\n') + 1;
    const std::size_t oldEnd = whole.Start + whole.OldLength;
    const std::size_t newEnd = whole.NewStart + whole.NewLength;
    const Lines a{before.substr(from, oldEnd - from),
                  LineStarts(before.substr(from, oldEnd - from))};
    const Lines b{after.substr(from, newEnd - from), LineStarts(after.substr(from, newEnd - from))};

    std::vector<ChangedSpan> spans;
    // A run of lines a[i, i + skipA) replaced by b[j, j + skipB), trimmed to what differs.
    const auto add = [&](std::size_t i, std::size_t skipA, std::size_t j, std::size_t skipB) {
        const std::size_t oldAt = a.Starts[i], newAt = b.Starts[j];
        ChangedSpan span = FindChangedSpan(a.Text.substr(oldAt, a.Starts[i + skipA] - oldAt),
                                           b.Text.substr(newAt, b.Starts[j + skipB] - newAt));
        span.Start += from + oldAt;
        span.NewStart += from + newAt;
        spans.push_back(span);
    };
    std::size_t i = 0, j = 0;
    while (i < a.Count() && j < b.Count()) {
        if (a[i] == b[j]) {
            ++i, ++j;
            continue;
        }
        // The nearest place where the two meet again: the same number of lines replaced
        // first, then fewer on either side.
        bool met = false;
        for (std::size_t s = 1; s <= maxSkip && !met; ++s) {
            for (std::size_t t = s + 1; t-- > 0 && !met;) {
                for (const auto& [da, db] : {std::pair{s, t}, std::pair{t, s}}) {
                    if (i + da < a.Count() && j + db < b.Count() && a[i + da] == b[j + db]) {
                        add(i, da, j, db);
                        i += da, j += db;
                        met = true;
                        break;
                    }
                }
            }
        }
        if (!met)
            break;
    }
    if (i < a.Count() || j < b.Count())
        add(i, a.Count() - i, j, b.Count() - j);
    return spans;
}

} // namespace scrivlet
