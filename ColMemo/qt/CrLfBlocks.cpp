// Positions with CR LF breaks against a Qt document's blocks.
#include "ColMemo/qt/CrLfBlocks.h"

namespace scrivlet {

QTextBlock BlockAtCrLf(const QTextDocument& Doc, std::int32_t Pos, std::int32_t& Start) {
    int Lo = 0;
    int Hi = Doc.blockCount() - 1;
    while (Lo < Hi) {
        const int Mid = (Lo + Hi + 1) / 2;
        if (Doc.findBlockByNumber(Mid).position() + Mid <= Pos)
            Lo = Mid;
        else
            Hi = Mid - 1;
    }
    const QTextBlock Block = Doc.findBlockByNumber(Lo);
    Start = Block.position() + Lo;
    return Block;
}

} // namespace scrivlet
