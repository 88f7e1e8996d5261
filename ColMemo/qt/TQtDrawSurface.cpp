// The drawing surface of the colour painter on a TColorMemo's viewport.
#include "ColMemo/qt/TQtDrawSurface.h"

#include "ColMemo/qt/QtColor.h"
#include "ColMemo/qt/TColorMemo.h"
#include "ColMemo/qt/TMemoQueries.h"
#include "app/convert/Windows1252.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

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

void TQtDrawSurface::DrawText(TTextPoint At, std::int32_t Pos, const char* Text, std::int32_t Len) {
    if (!FPainter || Len <= 0)
        return;
    const QPalette& Palette = FMemo.palette();
    const QColor Fore = ToQColor(FFontColor, Palette);
    const QColor Back = ToQColor(FBrushColor, Palette);

    TRowPiece Piece;
    if (Pos >= 0) {
        const TMemoQueries::TSpot Spot = FQueries.Locate(Pos);
        if (RowPiece(Spot, Len, Piece)) {
            const QPointF Origin = Spot.Origin;
            const double X1 = Origin.x() + Piece.Line.cursorToX(Piece.From);
            const double Top = Origin.y() + Piece.Line.y();
            if (std::abs(X1 - At.X) < 0.5 && std::abs(Top - At.Y) < 0.5) {
                if (Piece.To <= Piece.From)
                    return;
                const double X2 = Origin.x() + Piece.Line.cursorToX(Piece.To);
                FPainter->fillRect(QRectF(X1, Top, X2 - X1, Piece.Line.height()), Back);
                FPainter->setPen(Fore);
                const QList<QGlyphRun> Runs =
                    Spot.Block.layout()->glyphRuns(Piece.From, Piece.To - Piece.From);
                for (QGlyphRun Run : Runs) {
                    Run.setUnderline(FFont.underline());
                    FPainter->drawGlyphRun(Origin, Run);
                }
                return;
            }
        }
    }
    // Not where the control drew it (an owner's own drawing): the text as it comes.
    const QString S = TextFor(Pos, Text, Len);
    const QFontMetricsF Metrics(FFont);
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

void TQtDrawSurface::ShowCaret() {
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
