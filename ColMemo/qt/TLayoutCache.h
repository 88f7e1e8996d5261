// Keeping Qt's shaped text of the blocks in view from one paint to the next.
#pragma once

#include "ColMemo/qt/TMemoQueries.h"

#include <QTextCursor>

#include <vector>

class QPainter;

namespace scrivlet {

// The edit control's drawing throws a block's shaped text away once drawn. While kept, the
// blocks in view hold it from one paint to the next, for the key pass and for the edit
// control's own drawing; blocks that left the view, or all of them when no longer kept, let
// it go at the release.
class TLayoutCache {
public:
    bool Holding() const { return !FKept.empty(); }
    void Keep(bool Wanted, const TMemoQueries& InView);
    void Release(QPainter& Painter, const TMemoQueries& InView);

private:
    std::vector<QTextCursor> FKept; // at the start of each kept block
    bool FKeeping = false;
};

} // namespace scrivlet
