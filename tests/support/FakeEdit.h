// A fixed-pitch fake of the edit control and a surface that records what is drawn: the
// painter's tests and the golden colour runs paint through these.
#pragma once

#include "ColMemo/DrawSurface.h"
#include "ColMemo/EditQueries.h"
#include "ColMemo/TColor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace scrivlet {

constexpr double CharW = 8;
constexpr double RowH = 16;
constexpr TColor FontCol = 0x111111;
constexpr TColor BackCol = 0xEEEEEE;

// A fixed-pitch edit control: every character 8 pixels wide, every row 16 high, rows wrapped
// at WrapAt characters when it is above 0.
class TFakeEdit : public TEditQueries {
public:
    explicit TFakeEdit(std::string T = {}) : Text(std::move(T)) {}

    std::string Text;
    int WrapAt = 0;
    // Row shown at the top. PosFromChar subtracts it and CharFromPos adds it, so the two stay in
    // step when it changes.
    std::int32_t First = 0;
    double Bottom = 10 * RowH;
    std::int32_t Sel = 0;
    std::int32_t SelLen = 0;
    bool Tabs = true;
    bool Paintable = true;
    // Running total over CopyText calls, mutable because that method is const. Nothing here resets
    // it.
    mutable std::int64_t CopiedChars = 0;

    struct Row {
        std::int32_t Start;
        std::int32_t Len;
    };
    // Worked out afresh from Text and WrapAt on each call, so a change to either field takes
    // effect at once. With WrapAt 2, "abcde\r\nfg" gives rows (0,2), (2,2), (4,1) and (7,2). The
    // result holds at least one row, which LineCount relies on for back().
    std::vector<Row> Rows() const {
        std::vector<Row> R;
        std::size_t LineStart = 0;
        for (;;) {
            const std::size_t Brk = Text.find("\r\n", LineStart);
            const std::int32_t Len = static_cast<std::int32_t>(
                (Brk == std::string::npos ? Text.size() : Brk) - LineStart);
            std::int32_t At = 0;
            // The body runs before the test so that an empty line still gets its row, of length 0.
            do {
                const std::int32_t Piece = WrapAt > 0 ? std::min(WrapAt, Len - At) : Len;
                R.push_back({static_cast<std::int32_t>(LineStart) + At, Piece});
                At += Piece;
            } while (At < Len);
            // Text that ends in a line break has already gone round once more by here, adding an
            // empty row that starts at the text's end.
            if (Brk == std::string::npos)
                return R;
            LineStart = Brk + 2;
        }
    }
    // The last row that starts at or before Pos. A position on a line break belongs to the row
    // before it, and one past the end to the last row.
    std::int32_t RowOf(std::int32_t Pos) const {
        const std::vector<Row> R = Rows();
        std::int32_t i = 0;
        while (i + 1 < static_cast<std::int32_t>(R.size()) && R[i + 1].Start <= Pos)
            ++i;
        return i;
    }

    bool CanPaint() const override { return Paintable; }
    std::int32_t TextLength() const override { return static_cast<std::int32_t>(Text.size()); }
    // Copies bytes without a terminator. From and Count must lie within Text, as nothing is
    // checked here.
    void CopyText(std::int32_t From, std::int32_t Count, char* Dest) const override {
        CopiedChars += Count;
        std::memcpy(Dest, Text.data() + From, static_cast<std::size_t>(Count));
    }
    // An empty last row is left out: "ab\r\n" counts 1 and empty text 0, though LineIndex still
    // finds that row.
    std::int32_t LineCount() const override {
        const std::vector<Row> R = Rows();
        return static_cast<std::int32_t>(R.size()) - (R.back().Len == 0 ? 1 : 0);
    }
    std::int32_t FirstVisibleLine() const override { return First; }
    std::int32_t LineIndex(std::int32_t Line) const override {
        const std::vector<Row> R = Rows();
        return Line >= 0 && Line < static_cast<std::int32_t>(R.size()) ? R[Line].Start : -1;
    }
    std::int32_t LineLength(std::int32_t Pos) const override { return Rows()[RowOf(Pos)].Len; }
    std::int32_t LineFromChar(std::int32_t Pos) const override { return RowOf(Pos); }
    TTextPoint PosFromChar(std::int32_t Pos) const override {
        if (Pos >= TextLength())
            return {-1, -1};
        const std::int32_t R = RowOf(Pos);
        // Rows scrolled off above First get a negative Y.
        return {(Pos - Rows()[R].Start) * CharW, (R - First) * RowH};
    }
    TCharAtPoint CharFromPos(double X, double Y) const override {
        const std::vector<Row> R = Rows();
        const std::int32_t Line = std::clamp(First + static_cast<std::int32_t>(Y / RowH), 0,
                                             static_cast<std::int32_t>(R.size()) - 1);
        // Col may equal the row's length, which gives the position just after it. On a wrapped row
        // that is also the next row's start, so Line is returned along with the position.
        const std::int32_t Col = std::clamp(static_cast<std::int32_t>(X / CharW), 0, R[Line].Len);
        return {R[Line].Start + Col, Line};
    }
    double ClientBottom() const override { return Bottom; }
    double LineHeight() const override { return RowH; }
    std::int32_t SelStart() const override { return Sel; }
    std::int32_t SelLength() const override { return SelLen; }
    TColor FontColor() const override { return FontCol; }
    TColor BackgroundColor() const override { return BackCol; }
    bool WantTabs() const override { return Tabs; }
};

// One DrawText call, with the colours and underline in force at that moment and its own copy of
// the text.
struct TDrawn {
    double X, Y;
    std::int32_t Pos;
    std::string Text;
    TColor Font, Brush;
    bool Underline;
};

class TRecordingSurface : public TDrawSurface {
public:
    std::vector<TDrawn> Drawn;
    int Hidden = 0, Shown = 0;

    // Clears the underline only; both colours stay as last set.
    void TakeControlFont() override { FUnderline = false; }
    TColor FontColor() const override { return FFont; }
    void SetFontColor(TColor C) override { FFont = C; }
    TColor BrushColor() const override { return FBrush; }
    void SetBrushColor(TColor C) override { FBrush = C; }
    bool Underline() const override { return FUnderline; }
    void SetUnderline(bool V) override { FUnderline = V; }
    void DrawText(TTextPoint At, std::int32_t Pos, const char* Text, std::int32_t Len) override {
        Drawn.push_back({At.X, At.Y, Pos, std::string(Text, Len), FFont, FBrush, FUnderline});
    }
    double TextWidth(std::int32_t, const char*, std::int32_t Len) override { return Len * CharW; }
    void HideCaret() override { ++Hidden; }
    void ShowCaret() override { ++Shown; }

private:
    TColor FFont = 0, FBrush = 0;
    bool FUnderline = false;
};

} // namespace scrivlet
