// The edit-control queries of the colour painter over a TColorMemo's document and view.
#include "ColMemo/qt/TMemoQueries.h"

#include "ColMemo/qt/CrLfBlocks.h"

#include "ColMemo/qt/QtColor.h"
#include "ColMemo/qt/TColorMemo.h"
#include "text/Windows1252.h"

#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace scrivlet {

namespace {

// The painter's byte for a document character; one byte per character, so positions stay
// one to one, and never a NUL, which would end the examined text.
char PainterByte(char16_t C) {
    // ASCII maps to itself in Windows-1252, so only the other characters need the table lookup.
    if (C != 0 && C < 0x80)
        return static_cast<char>(C);
    // A NUL takes the same path as a character without a Windows-1252 byte: both give -1 here and
    // end up as 0x1A.
    const int Byte = C == 0 ? -1 : UnicodeToWin1252(C);
    return static_cast<char>(Byte < 0 ? 0x1A : Byte);
}

} // namespace

// Block N follows N line breaks, and a Qt position counts each as one character instead of two.
// With "ab" and "c", block 1 is at document position 3, and 3 + 1 = 4 is the place of "c" after a,
// b, CR and LF.
std::int32_t TMemoQueries::StartOf(const QTextBlock& Block) {
    return Block.position() + Block.blockNumber();
}

// Block positions and row numbers are looked up in the document's tree once per paint, for
// the first block in view; the others follow by counting.
void TMemoQueries::Number(std::size_t From) {
    // The entries from From on must be consecutive blocks that are already laid out, because each
    // one's numbers are the previous one's plus its length and row count.
    if (From >= FPlaced.size())
        return;
    const QTextBlock& First = FPlaced[From].Block;
    int Doc = First.position();
    int Count = First.blockNumber();
    std::int32_t Row = First.firstLineNumber();
    for (std::size_t i = From; i < FPlaced.size(); ++i) {
        TPlacedBlock& P = FPlaced[i];
        P.DocStart = Doc;
        P.Start = Doc + Count;
        P.FirstRow = Row;
        // length() includes the block separator, so this is the next block's document position.
        // Count adds the extra character for CR LF.
        Doc += P.Block.length();
        ++Count;
        Row += P.Block.lineCount();
    }
}

// Takes a snapshot of the blocks in view, with their positions, rows and tops in viewport
// coordinates. An edit, a scroll or a resize makes it stale, so callers refresh before they ask
// about places. For a hidden control the list stays empty and the queries fall back on the
// document.
void TMemoQueries::Refresh() {
    FPlaced.clear();
    FFirst = 0;
    // Before the control is shown its rows do not have their final width yet.
    if (!FMemo.isVisible())
        return;
    const QPointF Offset = FMemo.contentOffset();
    FLeft = Offset.x();
    const double Bottom = FMemo.viewport()->height();
    double Top = Offset.y();
    for (QTextBlock B = FMemo.firstVisibleBlock(); B.isValid() && Top <= Bottom; B = B.next()) {
        // Asking for the height lays the block out, which settles the row count that Number adds
        // up afterwards.
        const double Height = FMemo.blockBoundingRect(B).height();
        FPlaced.push_back({B, 0, 0, 0, Top, Height});
        Top += Height;
    }
    Number(0);
}

// Extends the snapshot upwards by whole blocks until at least Lines rows are covered: with blocks
// of 3 rows, 5 lines take two blocks. It expects the list as Refresh left it, since FFirst is set
// to the number of blocks added here.
void TMemoQueries::PrepareLookBack(std::int32_t Lines) {
    if (FPlaced.empty() || Lines <= 0)
        return;
    // Lay out enough blocks above the view for the look-back rows; their row counts settle
    // here, before any line number is handed out.
    std::int32_t Rows = 0;
    double Top = FPlaced.front().Top;
    std::vector<TPlacedBlock> Above;
    for (QTextBlock B = FPlaced.front().Block.previous(); B.isValid() && Rows < Lines;
         B = B.previous()) {
        const double Height = FMemo.blockBoundingRect(B).height();
        // Top moves up first, so that it is the upper edge of the block being added. Blocks above
        // the view thus usually have negative tops.
        Top -= Height;
        Above.push_back({B, 0, 0, 0, Top, Height});
        Rows += B.lineCount();
    }
    if (Above.empty())
        return;
    // Above was gathered from the view upwards; the reverse iterators restore document order,
    // which the binary searches over FPlaced rely on.
    FPlaced.insert(FPlaced.begin(), Above.rbegin(), Above.rend());
    FFirst = Above.size();
    // Everything is numbered again, since laying out blocks above may have changed the row numbers
    // of those in view too.
    Number(0);
}

// The block's layout if it has rows, or null when the block is to be treated as a single row
// starting at its first character. Callers must handle null.
const QTextLayout* TMemoQueries::Rows(const QTextBlock& Block) const {
    QTextLayout* Layout = Block.layout();
    if (Layout && Layout->lineCount() > 0)
        return Layout;
    // A block not laid out counts as one row; laying it out before the control is shown, or
    // just to be asked about it, would leave the document layout with a false widest line.
    if (Block.lineCount() <= 1 || !FMemo.isVisible())
        return nullptr;
    if (auto* DocLayout =
            qobject_cast<QPlainTextDocumentLayout*>(FMemo.document()->documentLayout()))
        DocLayout->ensureBlockLayout(Block);
    return Layout && Layout->lineCount() > 0 ? Layout : nullptr;
}

// Row within the block, counted from 0. A position that belongs to no row is taken to be on the
// last one.
int TMemoQueries::RowOf(const QTextBlock& Block, int InBlock) const {
    const QTextLayout* Layout = Rows(Block);
    if (!Layout)
        return 0;
    const QTextLine Line = Layout->lineForTextPosition(InBlock);
    return Line.isValid() ? Line.lineNumber() : Layout->lineCount() - 1;
}

const TMemoQueries::TPlacedBlock* TMemoQueries::PlacedAt(std::int32_t Pos) const {
    if (FPlaced.empty() || Pos < FPlaced.front().Start)
        return nullptr;
    // Finds the first block that starts after Pos; the one before it is the candidate. The check
    // above guarantees that there is one.
    const auto It =
        std::upper_bound(FPlaced.begin(), FPlaced.end(), Pos,
                         [](std::int32_t P, const TPlacedBlock& B) { return P < B.Start; });
    const TPlacedBlock& P = *std::prev(It);
    // The block's length counts one character for the break, so Start + length is its LF. For "ab"
    // at 0 the length is 3: CR is 2, LF is 3, and the next block starts at 4.
    return Pos <= P.Start + P.Block.length() ? &P : nullptr;
}

QTextBlock TMemoQueries::BlockAt(std::int32_t Pos, std::int32_t& Start) const {
    if (const TPlacedBlock* P = PlacedAt(Pos)) {
        Start = P->Start;
        return P->Block;
    }
    return BlockAtCrLf(*FMemo.document(), Pos, Start);
}

// Resolves a position to its block and the offset in it. Only a block of the snapshot gets an
// origin and a first row; for others, Placed stays unset and callers work from the document.
TMemoQueries::TSpot TMemoQueries::Locate(std::int32_t Pos) const {
    TSpot Spot;
    if (const TPlacedBlock* P = PlacedAt(Pos)) {
        Spot.Block = P->Block;
        Spot.BlockStart = P->Start;
        Spot.FirstRow = P->FirstRow;
        Spot.Placed = true;
        Spot.Origin = QPointF(FLeft, P->Top);
    } else {
        Spot.Block = BlockAt(Pos, Spot.BlockStart);
        Spot.FirstRow = -1;
    }
    // Both CR and LF land on the end of the block's text: in "ab" at 0, position 3 becomes offset
    // 2.
    Spot.InBlock = std::clamp(Pos - Spot.BlockStart, 0, Spot.Block.length() - 1);
    return Spot;
}

// Takes a document position, not a CR LF one. Block and Origin are left untouched when the result
// is false.
bool TMemoQueries::Placed(int DocPos, QTextBlock& Block, QPointF& Origin) const {
    for (const TPlacedBlock& P : FPlaced) {
        if (DocPos >= P.DocStart && DocPos < P.DocStart + P.Block.length()) {
            Block = P.Block;
            Origin = QPointF(FLeft, P.Top);
            return true;
        }
    }
    return false;
}

bool TMemoQueries::CanPaint() const {
    return FMemo.isEnabled() && FMemo.isVisible();
}

std::int32_t TMemoQueries::TextLength() const {
    const QTextDocument* Doc = FMemo.document();
    // characterCount() includes a separator after the last block, which is not text. "ab" and "c"
    // give 5 - 1 + 2 - 1 = 5: a, b, CR, LF, c.
    return Doc->characterCount() - 1 + Doc->blockCount() - 1;
}

// Writes exactly Count bytes and no terminator. What lies past the end of the text is filled with
// 0x1A.
void TMemoQueries::CopyText(std::int32_t From, std::int32_t Count, char* Dest) const {
    if (Count <= 0)
        return;
    std::int32_t Start = 0;
    QTextBlock Block = BlockAt(From, Start);
    std::int32_t Rel = From - Start;
    char* Out = Dest;
    char* const End = Dest + Count;
    while (Out < End && Block.isValid()) {
        const QString Text = Block.text();
        const std::int32_t Len = static_cast<std::int32_t>(Text.size());
        for (; Rel < Len && Out < End; ++Rel)
            *Out++ = PainterByte(Text[Rel].unicode());
        if (!Block.next().isValid())
            break;
        // From may point into a break. At Rel == Len both CR and LF are written; at Len + 1 only
        // the LF is.
        if (Rel == Len && Out < End) {
            *Out++ = '\r';
            ++Rel;
        }
        if (Rel == Len + 1 && Out < End)
            *Out++ = '\n';
        Block = Block.next();
        Rel = 0;
    }
    std::fill(Out, End, '\x1A');
}

// Unlike CopyText, this keeps the document's own characters. Line breaks use up Count but are left
// out of the result: from "ab" and "cd", From 1 and Count 4 give "bc".
QString TMemoQueries::Characters(std::int32_t From, std::int32_t Count) const {
    QString Result;
    std::int32_t Start = 0;
    QTextBlock Block = BlockAt(From, Start);
    std::int32_t Rel = From - Start;
    while (Count > 0 && Block.isValid()) {
        const QString Text = Block.text();
        const std::int32_t Len = static_cast<std::int32_t>(Text.size());
        if (Rel < Len) {
            const std::int32_t Take = std::min(Count, Len - Rel);
            Result += QStringView(Text).mid(Rel, Take);
            Count -= Take;
            Rel += Take;
        }
        if (Count <= 0 || !Block.next().isValid())
            break;
        Count -= std::min(Count, Len + 2 - Rel); // the line break's CR and LF
        Block = Block.next();
        Rel = 0;
    }
    return Result;
}

// Counts wrapped rows, not blocks. An empty document has 0 lines.
std::int32_t TMemoQueries::LineCount() const {
    const QTextBlock Last = FMemo.document()->lastBlock();
    const std::int32_t Count = Last.firstLineNumber() + Last.lineCount();
    // An empty last block is what follows a final line break: no line of its own.
    return Last.length() <= 1 ? Count - 1 : Count;
}

std::int32_t TMemoQueries::FirstVisibleLine() const {
    // The topmost row wholly inside the view.
    for (std::size_t i = FFirst; i < FPlaced.size(); ++i) {
        const TPlacedBlock& P = FPlaced[i];
        const QTextLayout* Layout = P.Block.layout();
        for (int Row = 0; Layout && Row < Layout->lineCount(); ++Row) {
            // A row whose top is up to half a pixel above the edge still counts as inside.
            if (P.Top + Layout->lineAt(Row).y() >= -0.5)
                return P.FirstRow + Row;
        }
    }
    return FPlaced.size() > FFirst ? FPlaced[FFirst].FirstRow : 0;
}

// Position of the first character of a row, or -1 for a row that does not exist. Rows within the
// snapshot are answered from it; others need a lookup in the document.
std::int32_t TMemoQueries::LineIndex(std::int32_t Line) const {
    if (Line < 0)
        return -1;
    if (!FPlaced.empty() && Line >= FPlaced.front().FirstRow &&
        Line < FPlaced.back().FirstRow + FPlaced.back().Block.lineCount()) {
        const auto It =
            std::upper_bound(FPlaced.begin(), FPlaced.end(), Line,
                             [](std::int32_t L, const TPlacedBlock& B) { return L < B.FirstRow; });
        const TPlacedBlock& P = *std::prev(It);
        const QTextLayout* Layout = Rows(P.Block);
        const int Row = Line - P.FirstRow;
        return P.Start +
               (Layout && Row < Layout->lineCount() ? Layout->lineAt(Row).textStart() : 0);
    }
    const QTextDocument* Doc = FMemo.document();
    const QTextBlock Last = Doc->lastBlock();
    if (Line >= Last.firstLineNumber() + Last.lineCount())
        return -1;
    QTextBlock Block = Doc->findBlockByLineNumber(Line);
    if (!Block.isValid())
        return -1;
    const bool WasLaidOut = Block.layout() && Block.layout()->lineCount() > 0;
    const QTextLayout* Layout = Rows(Block);
    if (Layout && !WasLaidOut) // laying it out may have changed its row count
        Block = Doc->findBlockByLineNumber(Line);
    const int Row = Line - Block.firstLineNumber();
    const int InBlock =
        Layout && Row >= 0 && Row < Layout->lineCount() ? Layout->lineAt(Row).textStart() : 0;
    return StartOf(Block) + InBlock;
}

// Length of the wrapped row that holds Pos, without the line break. A block without usable rows
// counts as one row, whose length excludes the separator.
std::int32_t TMemoQueries::LineLength(std::int32_t Pos) const {
    const TSpot Spot = Locate(Pos);
    const QTextLayout* Layout = Rows(Spot.Block);
    if (!Layout)
        return Spot.Block.length() - 1;
    return Layout->lineAt(RowOf(Spot.Block, Spot.InBlock)).textLength();
}

std::int32_t TMemoQueries::LineFromChar(std::int32_t Pos) const {
    const TSpot Spot = Locate(Pos);
    const int Row = RowOf(Spot.Block, Spot.InBlock);
    return (Spot.Placed ? Spot.FirstRow : Spot.Block.firstLineNumber()) + Row;
}

// Positions outside the text give (-1, -1), and so does the end of the text itself, where no
// character stands.
TTextPoint TMemoQueries::PosFromChar(std::int32_t Pos) const {
    if (Pos < 0 || Pos >= TextLength())
        return {-1, -1};
    const TSpot Spot = Locate(Pos);
    const QTextLayout* Layout = Rows(Spot.Block);
    const QTextLine Line = Layout ? Layout->lineAt(RowOf(Spot.Block, Spot.InBlock)) : QTextLine();
    const double X = FLeft + (Line.isValid() ? Line.cursorToX(Spot.InBlock)
                                             : FMemo.document()->documentMargin());
    return {X, Top(Spot, Line)};
}

// The vertical half of PosFromChar, without measuring the horizontal position.
double TMemoQueries::CharTop(std::int32_t Pos) const {
    if (Pos < 0 || Pos >= TextLength())
        return -1;
    const TSpot Spot = Locate(Pos);
    const QTextLayout* Layout = Rows(Spot.Block);
    return Top(Spot, Layout ? Layout->lineAt(RowOf(Spot.Block, Spot.InBlock)) : QTextLine());
}

double TMemoQueries::Top(const TSpot& Spot, const QTextLine& Line) const {
    const double LineY = Line.isValid() ? Line.y() : 0;
    if (Spot.Placed)
        return Spot.Origin.y() + LineY;
    // Far outside the view only the side matters: count rows from the nearest block in view.
    if (FPlaced.empty())
        return -LineHeight();
    const std::int32_t Number =
        Spot.Block.firstLineNumber() + (Line.isValid() ? Line.lineNumber() : 0);
    const TPlacedBlock& Front = FPlaced.front();
    if (Number < Front.FirstRow)
        return Front.Top - (Front.FirstRow - Number) * LineHeight();
    // Rows below are counted from the bottom edge of the last block, so the row right after it
    // gets exactly that edge.
    const TPlacedBlock& Back = FPlaced.back();
    return Back.Top + Back.Height +
           (Number - Back.FirstRow - Back.Block.lineCount()) * LineHeight();
}

TCharAtPoint TMemoQueries::CharFromPos(double X, double Y) const {
    if (FPlaced.size() <= FFirst)
        return {0, 0};
    // Look-back blocks are skipped. A point above the view falls to the first block in view, one
    // below all blocks to the last.
    auto It = std::find_if(FPlaced.begin() + static_cast<std::ptrdiff_t>(FFirst), FPlaced.end(),
                           [Y](const TPlacedBlock& P) { return Y < P.Top + P.Height; });
    const TPlacedBlock& P = It == FPlaced.end() ? FPlaced.back() : *It;
    const QTextLayout* Layout = P.Block.layout();
    if (!Layout || Layout->lineCount() == 0)
        return {P.Start, P.FirstRow};
    int Row = 0;
    while (Row + 1 < Layout->lineCount() && P.Top + Layout->lineAt(Row + 1).y() <= Y)
        ++Row;
    // CursorOnCharacter picks the character under the point rather than the nearest gap between
    // two. Subtracting FLeft undoes the horizontal scrolling.
    const int InBlock = Layout->lineAt(Row).xToCursor(X - FLeft, QTextLine::CursorOnCharacter);
    return {P.Start + InBlock, P.FirstRow + Row};
}

double TMemoQueries::ClientBottom() const {
    return FMemo.viewport()->height();
}

double TMemoQueries::LineHeight() const {
    return QFontMetricsF(FMemo.font()).height();
}

// The selection is read from the control at each call and is not part of the snapshot.
std::int32_t TMemoQueries::SelStart() const {
    return FMemo.SelStart();
}

std::int32_t TMemoQueries::SelLength() const {
    return FMemo.SelLength();
}

// A system colour value, which ToQColor resolves to the palette's text colour, so the answer
// follows the desktop theme.
TColor TMemoQueries::FontColor() const {
    return clWindowText;
}

TColor TMemoQueries::BackgroundColor() const {
    return clWindow;
}

bool TMemoQueries::WantTabs() const {
    // TColorMemo's constructor makes Tab move the focus, so this is false unless that setting is
    // changed later.
    return !FMemo.tabChangesFocus();
}

} // namespace scrivlet
