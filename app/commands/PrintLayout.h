// How the result pane's lines fall on printed pages: from the top-left of the printable area one
// below the other, a too-wide line continued on the next printed line, a new page when a page
// is full and at a form feed; and which of the pages a print run sends, in which order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlet {

struct PrintGeometry {
    double PageWidth = 0;  // of the printable area, in the units of TextWidth
    double PageHeight = 0; // of the printable area
    double LineHeight = 0; // distance from one printed line to the next
};

// Width of a text in the printer's font.
using TextWidth = std::function<double(std::u16string_view)>;

// The printed lines of one page, top to bottom.
using PrintedPage = std::vector<std::u16string>;

// Tabs stop every this many characters.
inline constexpr std::size_t PrintTabSize = 8;

// Lays out the pane's lines (its displayed rows, without the empty last line the pane does not
// count) on pages. There is always at least one page, so an empty pane prints one blank page.
std::vector<PrintedPage> LayoutPrint(const std::vector<std::u16string>& lines,
                                     const PrintGeometry& geometry, const TextWidth& width);

// The choices of the print dialog that decide which pages go out, in which order.
struct PrintRun {
    int FromPage = 0; // 1-based; 0 for all pages
    int ToPage = 0;
    int Copies = 1; // copies the job itself holds
    bool Collate = true;
    bool LastPageFirst = false;
};

// The pages to print, as 0-based indices in the order they are printed. Pages of the range that
// lie beyond the text are left out.
std::vector<std::size_t> PrintSequence(std::size_t pageCount, const PrintRun& run);

} // namespace scrivlet
