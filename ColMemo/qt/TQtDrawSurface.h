// The drawing surface of the colour painter: a QPainter on a TColorMemo's viewport.
#pragma once

#include "ColMemo/DrawSurface.h"

#include <QFont>

class QPainter;

namespace scrivlet {

class TColorMemo;
class TMemoQueries;

// Texts with a position in view are drawn from the glyphs of the control's own layout, so a
// key lands exactly on the characters the edit control drew; any other text is drawn as given.
class TQtDrawSurface : public TDrawSurface {
public:
    TQtDrawSurface(TColorMemo& Memo, const TMemoQueries& Queries)
        : FMemo(Memo), FQueries(Queries) {}

    // Drawing goes to Painter while attached; nothing is drawn while detached.
    void Attach(QPainter* Painter) { FPainter = Painter; }
    void Detach() { FPainter = nullptr; }
    QPainter* Painter() const { return FPainter; }
    const QFont& Font() const { return FFont; }

    void TakeControlFont() override;
    TColor FontColor() const override { return FFontColor; }
    void SetFontColor(TColor Color) override { FFontColor = Color; }
    TColor BrushColor() const override { return FBrushColor; }
    void SetBrushColor(TColor Color) override { FBrushColor = Color; }
    bool Underline() const override { return FFont.underline(); }
    void SetUnderline(bool Value) override { FFont.setUnderline(Value); }

    void DrawText(TTextPoint At, std::int32_t Pos, const char* Text, std::int32_t Len) override;
    double TextWidth(std::int32_t Pos, const char* Text, std::int32_t Len) override;
    void ShowCaret() override;

private:
    QString TextFor(std::int32_t Pos, const char* Text, std::int32_t Len) const;

    TColorMemo& FMemo;
    const TMemoQueries& FQueries;
    QPainter* FPainter = nullptr;
    QFont FFont;
    TColor FFontColor = 0;
    TColor FBrushColor = 0;
};

} // namespace scrivlet
