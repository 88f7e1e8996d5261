// The cuts are taken where the preparation for Qt's parser has no formatting tag open, and are
// kept only if the chunks parsed one by one give exactly the blocks of the whole page; an edit
// is taken in one chunk only if no tag, comment, script or style sheet changed, so that what
// comes before and after the chunk is parsed as before.
#include "app/liveview/qt/PageChunks.h"
#include "app/liveview/qt/ViewMarkup.h"

#include <QTextDocument>
#include <algorithm>

namespace scrivlet {

namespace {

bool SameSigns(const PageMarks& a, int aFrom, const PageMarks& b, int bFrom, int count) {
    if (aFrom < 0 || bFrom < 0 || aFrom + count > int(a.Blocks.size()) ||
        bFrom + count > int(b.Blocks.size()))
        return false;
    for (int i = 0; i < count; ++i)
        if (a.Blocks[size_t(aFrom) + size_t(i)].Sign != b.Blocks[size_t(bFrom) + size_t(i)].Sign)
            return false;
    return true;
}

QString HeadAnd(const QString& source, const PageChunk& head, QStringView chunk) {
    QString page;
    page.reserve(head.Length + chunk.size());
    page += QStringView(source).mid(head.Start, head.Length);
    page += chunk;
    return page;
}

} // namespace

std::vector<PageChunk> ChunksOf(const QString& source, const PageMarks& marks,
                                const ParsePage& parse, qsizetype chunkChars,
                                const std::function<bool()>& dropped) {
    ViewCuts cuts;
    PageForView(source, cuts);
    std::vector<PageChunk> chunks;
    qsizetype start = 0;
    for (const qsizetype cut : cuts.Paragraphs) {
        // The head ends at the first paragraph; the others are ChunkChars long at least.
        if (cut == 0 || (!chunks.empty() && cut - start < chunkChars))
            continue;
        chunks.push_back({start, cut - start, 0, 0});
        start = cut;
    }
    chunks.push_back({start, source.size() - start, 0, 0});
    if (chunks.size() < 3)
        return {}; // nothing to gain over the whole page
    // Each chunk after the head: its blocks, the head's among them.
    std::vector<PageMarks> parsed;
    long long sum = 0;
    for (size_t k = 1; k < chunks.size(); ++k) {
        if (dropped())
            return {};
        const std::unique_ptr<QTextDocument> doc = parse(PageForView(HeadAnd(
            source, chunks.front(), QStringView(source).mid(chunks[k].Start, chunks[k].Length))));
        parsed.push_back(MarksOf(*doc));
        sum += qsizetype(parsed.back().Blocks.size());
    }
    // The head's blocks come once in the page and once in each chunk's parse.
    const long long others = qsizetype(chunks.size()) - 2;
    const long long headBlocks = (sum - qsizetype(marks.Blocks.size())) / others;
    if (headBlocks < 0 || headBlocks * others != sum - qsizetype(marks.Blocks.size()))
        return {};
    chunks.front().Blocks = int(headBlocks);
    int first = int(headBlocks);
    for (size_t k = 1; k < chunks.size(); ++k) {
        const PageMarks& own = parsed[k - 1];
        const int blocks = int(own.Blocks.size()) - int(headBlocks);
        if (blocks <= 0 || !SameSigns(own, 0, marks, 0, int(headBlocks)) ||
            !SameSigns(own, int(headBlocks), marks, first, blocks) ||
            !marks.Blocks[size_t(first)].CutBefore)
            return {};
        chunks[k].FirstBlock = first;
        chunks[k].Blocks = blocks;
        first += blocks;
    }
    return chunks;
}

bool EditInChunk(const ShownPage& shown, const QString& source, const ParsePage& parse,
                 ChunkEdit& out) {
    if (shown.Chunks.empty())
        return false;
    const QString& old = shown.Source;
    const qsizetype shorter = std::min(old.size(), source.size());
    qsizetype prefix = 0;
    while (prefix < shorter && old[prefix] == source[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           old[old.size() - 1 - suffix] == source[source.size() - 1 - suffix])
        ++suffix;
    const qsizetype oldEnd = old.size() - suffix;
    const qsizetype growth = source.size() - old.size();
    // The chunk holding the edit, after its first character and up to its end.
    const auto chunk =
        std::find_if(shown.Chunks.begin() + 1, shown.Chunks.end(), [&](const PageChunk& c) {
            return c.Start < prefix && oldEnd <= c.Start + c.Length;
        });
    if (chunk == shown.Chunks.end())
        return false;
    const QStringView before = QStringView(old).mid(chunk->Start, chunk->Length);
    const QStringView after = QStringView(source).mid(chunk->Start, chunk->Length + growth);
    ViewCuts was, is;
    PageForView(before.toString(), was);
    PageForView(after.toString(), is);
    if (was.Markup != is.Markup)
        return false;
    const PageChunk& head = shown.Chunks.front();
    std::unique_ptr<QTextDocument> doc = parse(PageForView(HeadAnd(source, head, after)));
    const PageMarks own = MarksOf(*doc);
    const int blocks = int(own.Blocks.size()) - head.Blocks;
    if (blocks <= 0 || !SameSigns(own, 0, shown.Marks, 0, head.Blocks))
        return false;

    // The page after the edit: the chunk's blocks in place of the old ones.
    auto page = std::make_shared<ShownPage>();
    page->Source = source;
    const auto& was0 = shown.Marks.Blocks;
    const auto at = size_t(chunk->FirstBlock), end = at + size_t(chunk->Blocks);
    page->Marks.Page = shown.Marks.Page;
    page->Marks.Blocks.assign(was0.begin(), was0.begin() + qsizetype(at));
    page->Marks.Blocks.insert(page->Marks.Blocks.end(), own.Blocks.begin() + head.Blocks,
                              own.Blocks.end());
    const size_t next = page->Marks.Blocks.size();
    page->Marks.Blocks.insert(page->Marks.Blocks.end(), was0.begin() + qsizetype(end), was0.end());
    auto& now = page->Marks.Blocks;
    now[at].CutBefore = now[at].InFlow && (at == 0 || now[at - 1].InFlow);
    if (next < now.size())
        now[next].CutBefore = now[next].InFlow && now[next - 1].InFlow;
    page->Chunks = shown.Chunks;
    const int index = int(chunk - shown.Chunks.begin());
    const int moreBlocks = blocks - chunk->Blocks;
    page->Chunks[size_t(index)].Length += growth;
    page->Chunks[size_t(index)].Blocks = blocks;
    for (size_t k = size_t(index) + 1; k < page->Chunks.size(); ++k) {
        page->Chunks[k].Start += growth;
        page->Chunks[k].FirstBlock += moreBlocks;
    }

    int from = 0, oldTo = 0, newTo = 0;
    if (!Changed(shown.Marks, page->Marks, from, oldTo, newTo) || from < int(at) ||
        newTo > int(at) + blocks)
        return false;
    out.Page = std::move(page);
    out.Doc = std::move(doc);
    out.From = from;
    out.To = oldTo;
    const int shift = head.Blocks - int(at);
    out.Part = {from + shift, newTo + shift};
    return true;
}

} // namespace scrivlet
