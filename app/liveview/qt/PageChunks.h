// A page cut into chunks that Qt's parser can take one by one, each after the page's head: an
// edit in the text of one chunk is then parsed again in that chunk alone, not the whole page.
#pragma once

#include "app/liveview/qt/PageParts.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

namespace scrivlet {

// Characters [Start, Start + Length) of the page's source, which give the rendered page's
// blocks [FirstBlock, FirstBlock + Blocks). The first chunk is the head, parsed before each
// of the others.
struct PageChunk {
    qsizetype Start = 0, Length = 0;
    int FirstBlock = 0, Blocks = 0;
};

// A rendered page as the next render starts from.
struct ShownPage {
    QString Source;
    PageMarks Marks;
    std::vector<PageChunk> Chunks; // none: the page is only parsed whole
};

// Parses a page prepared by PageForView into a document.
using ParsePage = std::function<std::unique_ptr<QTextDocument>(const QString& viewHtml)>;

// Source cut into chunks of at least ChunkChars characters, after checking that the chunks
// parsed one by one give the blocks Marks describes; none when they do not, or once Dropped
// says the work is no longer wanted.
std::vector<PageChunk> ChunksOf(const QString& source, const PageMarks& marks,
                                const ParsePage& parse, qsizetype chunkChars,
                                const std::function<bool()>& dropped);

// A render that parsed one chunk again: Doc holds the head and that chunk; the shown page's
// blocks [From, To) give way to Doc's blocks Part.
struct ChunkEdit {
    std::shared_ptr<ShownPage> Page;
    std::unique_ptr<QTextDocument> Doc;
    int From = 0, To = 0;
    BlockRange Part;
};

// Source as an edit of Shown that changed the text of one chunk and no markup, rendered by
// parsing that chunk alone; false when it is not such an edit.
bool EditInChunk(const ShownPage& shown, const QString& source, const ParsePage& parse,
                 ChunkEdit& out);

} // namespace scrivlet
