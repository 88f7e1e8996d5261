// Golden colour runs: each page under tests/data/colour is written with its expected colours
// inline, "{red}<b>{}bold{red}</b>{}", and painted through the fake edit control with the
// result pane's rules. A mismatch writes NAME.runs.new beside the page with the runs painted;
// scripts/update-golden.sh promotes such files once they are checked.
#include "ColMemo/KeyPainter.h"
#include "app/layout/ResultPaneRules.h"
#include "tests/support/FakeEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace scrivlet {
namespace {

const std::map<std::string, TColor> ColourNames = {{"red", clRed}, {"navy", clNavy}};

std::string ColourName(TColor c) {
    for (const auto& [name, colour] : ColourNames)
        if (colour == c)
            return name;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(c));
    return hex;
}

// The page without its marks, line breaks as CR LF; "{{" stands for a literal "{".
std::string PlainText(const std::string& marked) {
    std::string text;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == '{') {
            if (i + 1 < marked.size() && marked[i + 1] == '{') {
                text += '{';
                ++i;
            } else {
                i = marked.find('}', i);
            }
        } else if (marked[i] == '\n') {
            text += "\r\n";
        } else {
            text += marked[i];
        }
    }
    return text;
}

// The colour each character was drawn in; nothing where the control's own drawing shows.
using Colours = std::vector<std::optional<TColor>>;

Colours Painted(const TRecordingSurface& surface, std::size_t length) {
    Colours colours(length);
    for (const TDrawn& d : surface.Drawn)
        for (std::size_t i = 0; i < d.Text.size(); ++i)
            colours[static_cast<std::size_t>(d.Pos) + i] = d.Font;
    return colours;
}

// The page with its colours written inline; line breaks keep the colour around them.
std::string Marked(const std::string& text, const Colours& colours) {
    std::string out;
    std::optional<TColor> current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            continue;
        if (text[i] == '\n') {
            out += '\n';
            continue;
        }
        if (colours[i] != current) {
            current = colours[i];
            out += '{';
            if (current)
                out += ColourName(*current);
            out += '}';
        }
        if (text[i] == '{')
            out += '{';
        out += text[i];
    }
    return out;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> Pages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(fs::path(SCRIVLET_TEST_DATA) / "colour"))
        if (entry.path().extension() == ".runs")
            pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}

class ColourRuns : public ::testing::TestWithParam<fs::path> {
protected:
    ColourRuns() { SetResultPaneRules(Painter.ColorRules); }

    Colours Paint(bool caretLineOnly) {
        Surface.Drawn.clear();
        Painter.PaintKeys(caretLineOnly, Edit, Surface);
        return Painted(Surface, Edit.Text.size());
    }

    TKeyPainter Painter;
    TFakeEdit Edit;
    TRecordingSurface Surface;
};

TEST_P(ColourRuns, PageIsPaintedAsWritten) {
    const fs::path page = GetParam();
    const std::string expected = ReadAll(page);
    Edit.Text = PlainText(expected);
    const std::vector<TFakeEdit::Row> rows = Edit.Rows();
    Edit.Bottom = static_cast<double>(rows.size() + 1) * RowH; // every line wholly visible

    const Colours full = Paint(false);
    const std::string painted = Marked(Edit.Text, full);
    const fs::path fresh = page.string() + ".new";
    if (painted != expected)
        std::ofstream(fresh, std::ios::binary) << painted;
    else
        fs::remove(fresh);
    ASSERT_EQ(painted, expected) << "painted runs written to " << fresh;

    // Repainting only the caret's line gives that line what the whole repaint gave it. A key
    // that runs over a line break is found by the whole repaint alone, so lines joined to a
    // neighbour by colour are left out.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TFakeEdit::Row& row = rows[r];
        const auto at = [&](std::int32_t i) { return full[static_cast<std::size_t>(i)]; };
        const bool joinedAbove = r > 0 && row.Len > 0 && rows[r - 1].Len > 0 && at(row.Start) &&
                                 at(rows[r - 1].Start + rows[r - 1].Len - 1);
        const bool joinedBelow = r + 1 < rows.size() && row.Len > 0 && rows[r + 1].Len > 0 &&
                                 at(row.Start + row.Len - 1) && at(rows[r + 1].Start);
        if (joinedAbove || joinedBelow)
            continue;
        Edit.Sel = row.Start;
        const Colours line = Paint(true);
        for (std::int32_t i = row.Start; i < row.Start + row.Len; ++i)
            ASSERT_EQ(line[i], full[i]) << "character " << i << " in the line at " << row.Start;
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, ColourRuns, ::testing::ValuesIn(Pages()), [](const auto& info) {
    std::string name = info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

} // namespace
} // namespace scrivlet
