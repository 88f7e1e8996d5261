// Qt's layout cache, switched on for the blocks in view and off again once they leave it.
#include "ColMemo/qt/TLayoutCache.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace scrivlet {

void TLayoutCache::Keep(bool Wanted, const TMemoQueries& InView) {
    FKeeping = Wanted;
    if (!Wanted)
        return;
    for (const TMemoQueries::TPlacedBlock& P : InView.PlacedBlocks()) {
        const bool Known = std::any_of(FKept.begin(), FKept.end(), [&](const QTextCursor& C) {
            return C.position() == P.DocStart;
        });
        QTextLayout* Layout = P.Block.layout();
        if (Known || !Layout)
            continue;
        Layout->setCacheEnabled(true);
        QTextCursor Cursor(P.Block);
        Cursor.setKeepPositionOnInsert(true);
        FKept.push_back(Cursor);
    }
}

void TLayoutCache::Release(QPainter& Painter, const TMemoQueries& InView) {
    // Cursors follow the text through edits; one that no longer stands at the start of a
    // block in view lets its block go. A block merged away took its layout with it.
    std::vector<int> Seen;
    for (auto It = FKept.begin(); It != FKept.end();) {
        const int At = It->position();
        const auto& Placed = InView.PlacedBlocks();
        const bool Shown =
            std::any_of(Placed.begin(), Placed.end(),
                        [&](const TMemoQueries::TPlacedBlock& P) { return P.DocStart == At; });
        const bool Twice = std::find(Seen.begin(), Seen.end(), At) != Seen.end();
        if (FKeeping && Shown && !Twice) {
            Seen.push_back(At);
            ++It;
            continue;
        }
        if (QTextLayout* Layout = It->block().layout(); Layout && !Twice) {
            Layout->setCacheEnabled(false);
            // Drawing frees what a layout without cache holds; a clip above its first line
            // draws nothing.
            Layout->draw(&Painter, QPointF(0, 0), {}, QRectF(0, -16, 1, 1));
        }
        It = FKept.erase(It);
    }
}

} // namespace scrivlet
