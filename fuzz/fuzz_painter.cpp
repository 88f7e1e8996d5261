// Fuzzes the key painter through the fake edit control of the painter's tests: any text,
// wrapped, scrolled and selected anyhow, painted whole and by the caret's line. The runs must
// keep their invariant and every drawn text must lie inside the control's text.
#include "ColMemo/KeyPainter.h"
#include "FuzzCheck.h"
#include "app/layout/ResultPaneRules.h"
#include "tests/support/FakeEdit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace scrivlet;

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    TFakeEdit edit;
    // Panes hold CR LF pairs only: every lone CR or LF of the input becomes one.
    for (std::size_t i = 4; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\r' || c == '\n')
            edit.Text += "\r\n";
        else
            edit.Text += c;
    }
    const auto length = static_cast<std::int32_t>(edit.Text.size());
    edit.WrapAt = data[0] % 9;
    const auto rows = static_cast<std::int32_t>(edit.Rows().size());
    edit.First = rows > 0 ? data[1] % rows : 0;
    edit.Bottom = (1 + data[1] % 12) * RowH;
    edit.Sel = length > 0 ? data[2] % (length + 1) : 0;
    edit.SelLen = data[3] % 5 == 0 ? (length - edit.Sel) / 2 : 0;
    edit.Tabs = data[3] & 8;

    TKeyPainter painter;
    SetResultPaneRules(painter.ColorRules);
    painter.HotSpot.Active = data[3] & 16;
    TRecordingSurface surface;
    for (const bool lineOnly : {false, true, false}) {
        surface.Drawn.clear();
        painter.PaintKeys(lineOnly, edit, surface);
        Check(RunsAreWellFormed(painter.KeyList));
        for (const TDrawn& d : surface.Drawn)
            Check(d.Pos >= 0 && d.Pos + static_cast<std::int32_t>(d.Text.size()) <= length &&
                  edit.Text.compare(static_cast<std::size_t>(d.Pos), d.Text.size(), d.Text) == 0);
    }
    return 0;
}
