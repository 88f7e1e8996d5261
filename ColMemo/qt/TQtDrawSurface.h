// The drawing surface of the colour painter: a QPainter on a TColorMemo's viewport.
#pragma once

#include "ColMemo/DrawSurface.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QRgb>
#include <QTextBlock>
#include <QTextLine>

#include <vector>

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

    // Drawing goes to Painter while attached, within the area being repainted; nothing is
    // drawn while detached.
    void Attach(QPainter* Painter, const QRectF& Repainted) {
        FPainter = Painter;
        FRepainted = Repainted;
    }
    void Detach() {
        Flush();
        FPainter = nullptr;
    }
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
    // Glyphs of one font and colour, gathered over a paint and drawn with one call: a call
    // per run would cost more than the edit control's whole drawing of its text.
    struct TGlyphBatch {
        QRawFont Font;
        QRgb Color;
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };
    // The glyphs of one displayed row, in viewport coordinates, fetched once per paint.
    struct TRowGlyphs {
        std::int32_t BlockStart;
        int Row;
        QPointF Origin; // the glyphs' positions are the layout's
        QList<QGlyphRun> Runs;
    };
    const TRowGlyphs& RowGlyphs(std::int32_t BlockStart, const QTextLine& Line, QPointF Origin);
    void Gather(const TRowGlyphs& Row, double X1, double X2, const QColor& Color);
    void Flush();
    QString TextFor(std::int32_t Pos, const char* Text, std::int32_t Len) const;

    TColorMemo& FMemo;
    const TMemoQueries& FQueries;
    QPainter* FPainter = nullptr;
    QRectF FRepainted;
    QFont FFont;
    TColor FFontColor = 0;
    TColor FBrushColor = 0;
    std::vector<TGlyphBatch> FBatches;
    std::vector<TRowGlyphs> FRows;
};

} // namespace scrivlet
