// The edit-control queries of the colour painter, answered by a TColorMemo.
#pragma once

#include "ColMemo/EditQueries.h"

#include <QPointF>
#include <QString>
#include <QTextBlock>
#include <QTextLine>

#include <vector>

namespace scrivlet {

class TColorMemo;

// Lines are the displayed rows of the blocks; positions count each block break as CR LF.
// Where the blocks in view lie is read by Refresh; the answers hold until the text, the view
// or the layout changes, so call it before every use.
class TMemoQueries : public TEditQueries {
public:
    explicit TMemoQueries(TColorMemo& Memo) : FMemo(Memo) {}

    void Refresh();

    bool CanPaint() const override;
    std::int32_t TextLength() const override;
    void CopyText(std::int32_t From, std::int32_t Count, char* Dest) const override;
    std::int32_t LineCount() const override;
    std::int32_t FirstVisibleLine() const override;
    std::int32_t LineIndex(std::int32_t Line) const override;
    std::int32_t LineLength(std::int32_t Pos) const override;
    std::int32_t LineFromChar(std::int32_t Pos) const override;
    TTextPoint PosFromChar(std::int32_t Pos) const override;
    double CharTop(std::int32_t Pos) const override;
    TCharAtPoint CharFromPos(double X, double Y) const override;
    double ClientBottom() const override;
    double LineHeight() const override;
    std::int32_t SelStart() const override;
    std::int32_t SelLength() const override;
    TColor FontColor() const override;
    TColor BackgroundColor() const override;
    bool WantTabs() const override;
    void PrepareLookBack(std::int32_t Lines) override;

    // Where a position lies: its block, the offset in the block (a line break's two
    // positions both give the block's end) and, for a block in view, the block's top-left
    // corner in viewport coordinates.
    struct TSpot {
        QTextBlock Block;
        int InBlock = 0;
        std::int32_t BlockStart = 0; // position of the block's first character
        std::int32_t FirstRow = 0;   // the number of its first row, for a block in view
        bool Placed = false;
        QPointF Origin;
    };
    TSpot Locate(std::int32_t Pos) const;

    // The document's own characters from From on, line breaks left out.
    QString Characters(std::int32_t From, std::int32_t Count) const;

    // The block holding the document position and its top-left corner, when it is in view.
    bool Placed(int DocPos, QTextBlock& Block, QPointF& Origin) const;

    // The blocks Refresh found in view, with those above it that PrepareLookBack laid out,
    // in document order.
    struct TPlacedBlock {
        QTextBlock Block;
        int DocStart;       // document position of its first character
        std::int32_t Start; // the same counted with CR LF line breaks
        std::int32_t FirstRow;
        double Top;
        double Height;
    };
    const std::vector<TPlacedBlock>& PlacedBlocks() const { return FPlaced; }

private:
    void Number(std::size_t From);
    const TPlacedBlock* PlacedAt(std::int32_t Pos) const;
    QTextBlock BlockAt(std::int32_t Pos, std::int32_t& Start) const;
    double Top(const TSpot& Spot, const QTextLine& Line) const;
    static std::int32_t StartOf(const QTextBlock& Block);
    // The block's rows; null for a block that counts as one row without a layout.
    const QTextLayout* Rows(const QTextBlock& Block) const;
    int RowOf(const QTextBlock& Block, int InBlock) const;

    TColorMemo& FMemo;
    std::vector<TPlacedBlock> FPlaced; // in document order, the first visible one at FFirst
    std::size_t FFirst = 0;
    double FLeft = 0;
};

} // namespace scrivlet
