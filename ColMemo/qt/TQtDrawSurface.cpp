// The drawing surface of the colour painter on a TColorMemo's viewport.
#include "ColMemo/qt/TQtDrawSurface.h"

#include "ColMemo/qt/QtColor.h"
#include "ColMemo/qt/TColorMemo.h"
#include "ColMemo/qt/TMemoQueries.h"
#include "text/Windows1252.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace scrivlet {

namespace {

// The row of a block's layout that holds Pos, and how much of Len lies on it.
struct TRowPiece {
    QTextLine Line;
    int From = 0;
    int To = 0;
};

bool RowPiece(const TMemoQueries::TSpot& Spot, std::int32_t Len, TRowPiece& Piece) {
    const QTextLayout* Layout = Spot.Block.layout();
    if (!Spot.Placed || !Layout || Layout->lineCount() == 0)
        return false;
    Piece.Line = Layout->lineForTextPosition(Spot.InBlock);
    if (!Piece.Line.isValid())
        return false;
    Piece.From = Spot.InBlock;
    Piece.To = std::min(Spot.InBlock + Len, Piece.Line.textStart() + Piece.Line.textLength());
    return true;
}

} // namespace

void TQtDrawSurface::TakeControlFont() {
    FFont = FMemo.font();
}

QString TQtDrawSurface::TextFor(std::int32_t Pos, const char* Text, std::int32_t Len) const {
    if (Pos >= 0)
        return FQueries.Characters(Pos, Len);
    QString S;
    S.reserve(Len);
    for (std::int32_t i = 0; i < Len; ++i)
        S += QChar(Win1252ToUnicode(static_cast<unsigned char>(Text[i])));
    return S;
}

const TQtDrawSurface::TRowGlyphs& TQtDrawSurface::RowGlyphs(std::int32_t BlockStart,
                                                            const QTextLine& Line, QPointF Origin) {
    const int Row = Line.lineNumber();
    for (auto It = FRows.rbegin(); It != FRows.rend(); ++It)
        if (It->BlockStart == BlockStart && It->Row == Row)
            return *It;
    FRows.push_back({BlockStart, Row, Origin, Line.glyphRuns()});
    return FRows.back();
}

void TQtDrawSurface::Gather(const TRowGlyphs& Row, double X1, double X2, const QColor& Color) {
    // A character's glyphs start where its cell starts.
    const double From = std::min(X1, X2) - Row.Origin.x() - 0.01;
    const double To = std::max(X1, X2) - Row.Origin.x() - 0.01;
    for (const QGlyphRun& Run : Row.Runs) {
        const QList<QPointF> Positions = Run.positions();
        const QList<quint32> Glyphs = Run.glyphIndexes();
        TGlyphBatch* Batch = nullptr;
        for (qsizetype i = 0; i < Positions.size(); ++i) {
            if (Positions[i].x() < From || Positions[i].x() >= To)
                continue;
            if (!Batch) {
                const QRawFont Font = Run.rawFont();
                auto It = std::find_if(FBatches.begin(), FBatches.end(), [&](const TGlyphBatch& B) {
                    return B.Color == Color.rgba() && B.Font == Font;
                });
                if (It == FBatches.end())
                    It = FBatches.insert(FBatches.end(), TGlyphBatch{Font, Color.rgba(), {}, {}});
                Batch = &*It;
            }
            Batch->Glyphs.append(Glyphs[i]);
            Batch->Positions.append(Positions[i] + Row.Origin);
        }
    }
}

void TQtDrawSurface::DrawText(TTextPoint At, std::int32_t Pos, const char* Text, std::int32_t Len) {
    if (!FPainter || Len <= 0)
        return;
    const QPalette& Palette = FMemo.palette();
    const QColor Back = ToQColor(FBrushColor, Palette);
    // A block of one colour stays one block; any other key is made readable on a dark pane.
    const QColor Fore = FFontColor == FBrushColor ? Back : DrawnColor(FFontColor, Back, Palette);

    TRowPiece Piece;
    if (Pos >= 0) {
        const TMemoQueries::TSpot Spot = FQueries.Locate(Pos);
        const double Top = RowPiece(Spot, Len, Piece) ? Spot.Origin.y() + Piece.Line.y() : 0;
        // Where the control drew it: the glyphs of its own layout, so the key lands exactly
        // on the characters drawn there.
        if (Piece.Line.isValid() && std::abs(Top - At.Y) < 0.5) {
            // Rows outside the repainted area kept their colours.
            if (Piece.To <= Piece.From || Top > FRepainted.bottom() ||
                Top + Piece.Line.height() < FRepainted.top())
                return;
            const double X1 = At.X;
            const double X2 = Spot.Origin.x() + Piece.Line.cursorToX(Piece.To);
            FPainter->fillRect(QRectF(X1, Top, X2 - X1, Piece.Line.height()), Back);
            if (Fore == Back) // a block of one colour
                return;
            const TRowGlyphs& Row = RowGlyphs(Spot.BlockStart, Piece.Line, Spot.Origin);
            if (!FFont.underline()) {
                Gather(Row, X1, X2, Fore);
                return;
            }
            // Underlined texts are few (hot spots): drawn at once, each with its own line.
            const std::size_t Before = FBatches.size();
            Gather(Row, X1, X2, Fore);
            FPainter->setPen(Fore);
            for (std::size_t i = Before; i < FBatches.size(); ++i) {
                // The line starts where the run is drawn: positions from the first glyph.
                QList<QPointF> Positions = FBatches[i].Positions;
                const QPointF First = Positions.front();
                for (QPointF& P : Positions)
                    P -= First;
                QGlyphRun Run;
                Run.setRawFont(FBatches[i].Font);
                Run.setGlyphIndexes(FBatches[i].Glyphs);
                Run.setPositions(Positions);
                Run.setUnderline(true);
                FPainter->drawGlyphRun(First, Run);
            }
            FBatches.resize(Before);
            return;
        }
    }
    // Not where the control drew it (an owner's own drawing, a row out of view): the text as
    // it comes.
    const QFontMetricsF Metrics(FFont);
    if (At.Y > FRepainted.bottom() || At.Y + Metrics.height() < FRepainted.top())
        return;
    const QString S = TextFor(Pos, Text, Len);
    FPainter->fillRect(QRectF(At.X, At.Y, Metrics.horizontalAdvance(S), Metrics.height()), Back);
    FPainter->setPen(Fore);
    FPainter->setFont(FFont);
    FPainter->drawText(QPointF(At.X, At.Y + Metrics.ascent()), S);
}

double TQtDrawSurface::TextWidth(std::int32_t Pos, const char* Text, std::int32_t Len) {
    if (Pos >= 0) {
        TRowPiece Piece;
        if (RowPiece(FQueries.Locate(Pos), Len, Piece))
            return Piece.Line.cursorToX(Piece.To) - Piece.Line.cursorToX(Piece.From);
    }
    return QFontMetricsF(FFont).horizontalAdvance(TextFor(Pos, Text, Len));
}

void TQtDrawSurface::Flush() {
    if (FPainter) {
        for (const TGlyphBatch& Batch : FBatches) {
            QGlyphRun Run;
            Run.setRawFont(Batch.Font);
            Run.setGlyphIndexes(Batch.Glyphs);
            Run.setPositions(Batch.Positions);
            FPainter->setPen(QColor::fromRgba(Batch.Color));
            FPainter->drawGlyphRun(QPointF(0, 0), Run);
        }
    }
    FBatches.clear();
    FRows.clear();
}

void TQtDrawSurface::ShowCaret() {
    Flush();
    // The edit control drew its caret before the keys were drawn over it.
    const int CursorPos = FMemo.DrawnCursorPosition();
    QTextBlock Block;
    QPointF Origin;
    if (!FPainter || CursorPos < 0 || !FQueries.Placed(CursorPos, Block, Origin))
        return;
    FPainter->setPen(FMemo.palette().color(QPalette::Text));
    Block.layout()->drawCursor(FPainter, Origin, CursorPos - Block.position(), FMemo.cursorWidth());
}

} // namespace scrivlet
