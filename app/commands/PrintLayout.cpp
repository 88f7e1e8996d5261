// How the result pane's lines fall on printed pages.
#include "app/commands/PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace scrivlet {

namespace {

std::u16string ExpandTabs(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c == u'\t')
            out.append(PrintTabSize - out.size() % PrintTabSize, u' ');
        else
            out.push_back(c);
    }
    return out;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A surrogate pair is one character: it is never cut, even when it is wider than the page.
bool IsOneCharacter(std::u16string_view s) {
    return s.size() == 1 || (s.size() == 2 && IsLowSurrogate(s[1]));
}

// More lines than this on a page cannot be told apart from a page without end.
constexpr double MostLinesPerPage = 1e9;

// The longest start of s that fits the width, at least one character so that printing always
// moves on.
std::size_t FittingLength(std::u16string_view s, double pageWidth, const TextWidth& width) {
    std::size_t lo = 1, hi = s.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (width(s.substr(0, mid)) <= pageWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo < s.size() && IsLowSurrogate(s[lo]))
        lo = lo > 1 ? lo - 1 : lo + 1;
    return lo;
}

class Pager {
public:
    explicit Pager(std::size_t linesPerPage) : FLinesPerPage(linesPerPage) {
        FPages.emplace_back();
    }

    void Print(std::u16string line) {
        if (FPages.back().size() >= FLinesPerPage)
            FPages.emplace_back();
        FPages.back().push_back(std::move(line));
    }
    void FormFeed() { FPages.emplace_back(); }

    std::vector<PrintedPage> Finish() {
        // A form feed at the very end leaves no blank sheet behind.
        if (FPages.size() > 1 && FPages.back().empty())
            FPages.pop_back();
        return std::move(FPages);
    }

private:
    std::size_t FLinesPerPage;
    std::vector<PrintedPage> FPages;
};

} // namespace

std::vector<PrintedPage> LayoutPrint(const std::vector<std::u16string>& lines,
                                     const PrintGeometry& geometry, const TextWidth& width) {
    const double fit = geometry.LineHeight > 0
                           ? std::floor(geometry.PageHeight / geometry.LineHeight + 1e-9)
                           : 1.0;
    // A line height near zero gives a count no integer holds.
    Pager pager(fit >= 1 ? static_cast<std::size_t>(std::min(fit, MostLinesPerPage)) : 1);

    for (const std::u16string& line : lines) {
        std::u16string_view rest = line;
        bool first = true;
        for (;;) {
            const std::size_t ff = rest.find(u'\f');
            const std::u16string_view part = rest.substr(0, ff);
            // The text on either side of a form feed prints only when there is some: a line
            // that is just a form feed does not add blank lines.
            if (!part.empty() || (first && ff == std::u16string_view::npos)) {
                std::u16string s = ExpandTabs(part);
                std::u16string_view left = s;
                while (!left.empty() && !IsOneCharacter(left) && width(left) > geometry.PageWidth) {
                    const std::size_t n = FittingLength(left, geometry.PageWidth, width);
                    pager.Print(std::u16string(left.substr(0, n)));
                    left.remove_prefix(n);
                }
                pager.Print(std::u16string(left));
            }
            if (ff == std::u16string_view::npos)
                break;
            pager.FormFeed();
            rest.remove_prefix(ff + 1);
            first = false;
        }
    }
    return pager.Finish();
}

std::vector<std::size_t> PrintSequence(std::size_t pageCount, const PrintRun& run) {
    std::size_t first = 0, last = pageCount; // [first, last)
    if (run.FromPage > 0) {
        first = static_cast<std::size_t>(run.FromPage - 1);
        last = std::min(last, static_cast<std::size_t>(std::max(run.FromPage, run.ToPage)));
    }
    std::vector<std::size_t> pages;
    for (std::size_t p = first; p < last; ++p)
        pages.push_back(p);
    if (run.LastPageFirst)
        std::reverse(pages.begin(), pages.end());

    const auto copies = static_cast<std::size_t>(std::max(1, run.Copies));
    std::vector<std::size_t> sequence;
    sequence.reserve(pages.size() * copies);
    if (run.Collate) {
        for (std::size_t c = 0; c < copies; ++c)
            sequence.insert(sequence.end(), pages.begin(), pages.end());
    } else {
        for (std::size_t p : pages)
            sequence.insert(sequence.end(), copies, p);
    }
    return sequence;
}

} // namespace scrivlet
