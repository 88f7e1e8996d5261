// The comparison goes by the marks alone, on the builder's thread: the page the view shows is
// never read there. Formats are compared by their properties, without the number a list or
// frame has in its own document, which differs between two renders of the same page.
#include "app/liveview/qt/PageParts.h"

#include <QDataStream>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace scrivlet {

namespace {

quint64 Mixed(quint64 sign, quint64 value) {
    return (sign ^ value) * 0x100000001b3ULL + (sign >> 29);
}

// Signs of formats by their index in one document, each worked out once.
class FormatSigns {
public:
    quint64 Of(int index, QTextFormat format) {
        const auto known = FSigns.constFind(index);
        if (known != FSigns.cend())
            return *known;
        format.clearProperty(QTextFormat::ObjectIndex);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << format;
        const quint64 sign = qHash(bytes, 0x5eed);
        FSigns.insert(index, sign);
        return sign;
    }

private:
    QHash<int, quint64> FSigns;
};

// The frames directly in the page's flow (tables and the like), by position.
struct FrameSpan {
    int First, Last;
    QTextFrame* Frame;
};

std::vector<FrameSpan> TopFrames(const QTextDocument& page) {
    std::vector<FrameSpan> spans;
    for (QTextFrame* frame : page.rootFrame()->childFrames())
        spans.push_back({frame->firstPosition(), frame->lastPosition(), frame});
    return spans;
}

bool ValidCut(const PageMarks& marks, int at) {
    return at == 0 || at >= int(marks.Blocks.size()) || marks.Blocks[at].CutBefore;
}

int CharsOf(const QTextDocument& page, int from, int to) {
    const QTextBlock last = page.findBlockByNumber(to - 1);
    return last.position() + last.length() - page.findBlockByNumber(from).position();
}

// Widens the changed span to blocks where both pages may be cut; false when it would take
// the whole page.
bool WidenToCuts(const PageMarks& shown, const PageMarks& page, int& from, int& oldTo, int& newTo) {
    const int oldSize = int(shown.Blocks.size()), newSize = int(page.Blocks.size());
    for (;;) {
        while (from > 0 && !(ValidCut(shown, from) && ValidCut(page, from)))
            --from;
        while (!(ValidCut(shown, oldTo) && ValidCut(page, newTo))) {
            ++oldTo;
            ++newTo;
        }
        // Both sides need a block: a part goes in where a block of the page was.
        if (oldTo > from && newTo > from)
            return true;
        if (oldTo < oldSize && newTo < newSize) {
            ++oldTo;
            ++newTo;
        } else if (from > 0) {
            --from;
        } else {
            return false;
        }
    }
}

} // namespace

bool Changed(const PageMarks& shown, const PageMarks& page, int& from, int& oldTo, int& newTo) {
    if (shown.Page != page.Page)
        return false;
    const auto& a = shown.Blocks;
    const auto& b = page.Blocks;
    const int oldSize = int(a.size()), newSize = int(b.size());
    from = 0;
    while (from < oldSize && from < newSize && a[from].Sign == b[from].Sign)
        ++from;
    int same = 0;
    while (oldSize - same > from && newSize - same > from &&
           a[oldSize - 1 - same].Sign == b[newSize - 1 - same].Sign)
        ++same;
    oldTo = oldSize - same;
    newTo = newSize - same;
    if (from == oldSize && from == newSize)
        return true; // nothing changed
    return WidenToCuts(shown, page, from, oldTo, newTo);
}

PageMarks MarksOf(const QTextDocument& page) {
    FormatSigns formats;
    PageMarks marks;
    marks.Page = Mixed(formats.Of(page.rootFrame()->formatIndex(), page.rootFrame()->format()),
                       qHash(page.metaInformation(QTextDocument::DocumentTitle)));
    marks.Blocks.reserve(size_t(page.blockCount()));
    const std::vector<FrameSpan> frames = TopFrames(page);
    auto frame = frames.begin();
    const QTextList* list = nullptr;
    int inList = 0;
    bool previousInFlow = true;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        quint64 sign = qHash(block.text(), 1);
        sign = Mixed(sign, formats.Of(block.blockFormatIndex(), block.blockFormat()));
        sign = Mixed(sign, formats.Of(block.charFormatIndex(), block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            sign = Mixed(sign, quint64(f.length()));
            sign = Mixed(sign, formats.Of(f.charFormatIndex(), f.charFormat()));
        }
        // A list's items know their number and the list's length.
        const QTextList* blockList = block.textList();
        inList = blockList && blockList == list ? inList + 1 : 0;
        list = blockList;
        if (list) {
            sign = Mixed(sign, formats.Of(list->formatIndex(), list->format()));
            sign = Mixed(sign, quint64(inList) << 32 | quint64(list->count()));
        }
        // A table's blocks know their table and cell.
        while (frame != frames.end() && frame->Last < block.position())
            ++frame;
        const bool inFrame = frame != frames.end() && frame->First <= block.position();
        if (inFrame) {
            sign = Mixed(sign, formats.Of(frame->Frame->formatIndex(), frame->Frame->format()));
            if (const auto* table = qobject_cast<const QTextTable*>(frame->Frame)) {
                const QTextTableCell cell = table->cellAt(block.position());
                sign = Mixed(sign, quint64(cell.row()) << 32 | quint64(cell.column()));
                sign = Mixed(sign, quint64(table->rows()) << 32 | quint64(table->columns()));
            }
        }
        const bool inFlow = !list && !inFrame;
        marks.Blocks.push_back({sign, inFlow, inFlow && previousInFlow});
        previousInFlow = inFlow;
    }
    return marks;
}

RenderedParts PartsOf(const QTextDocument& page, const PageMarks* shown, int stepChars) {
    RenderedParts out;
    out.Marks = MarksOf(page);
    const PageMarks* marks = &out.Marks;
    int from = 0, oldTo = 0, newTo = 0;
    if (shown && Changed(*shown, *marks, from, oldTo, newTo)) {
        out.From = from;
        out.To = oldTo;
        if (newTo == from)
            return out; // the same page
        // A change larger than a few steps comes in steps, as a whole page.
        if (CharsOf(page, from, newTo) <= 4 * stepChars) {
            out.Parts.push_back({from, newTo});
            return out;
        }
        out.From = out.To = -1;
    }
    int first = 0, firstPosition = 0, index = 0;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next(), ++index) {
        if (index == first || !ValidCut(*marks, index) ||
            block.position() - firstPosition < stepChars)
            continue;
        out.Parts.push_back({first, index});
        first = index;
        firstPosition = block.position();
    }
    out.Parts.push_back({first, index});
    return out;
}

PagePart PartOf(QTextDocument& page, BlockRange range) {
    const QTextBlock first = page.findBlockByNumber(range.First);
    const QTextBlock last = page.findBlockByNumber(range.End - 1);
    QTextCursor c(&page);
    c.setPosition(first.position());
    c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    return {QTextDocumentFragment(c), first.blockFormat(), first.charFormat()};
}

void ReplaceBlocks(QTextDocument& doc, int from, int to, const PagePart& part) {
    const QTextBlock first = doc.findBlockByNumber(from);
    const QTextBlock last = doc.findBlockByNumber(to - 1);
    QTextCursor c(&doc);
    c.beginEditBlock();
    c.setPosition(first.position());
    c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setBlockFormat(part.Format);
    c.setBlockCharFormat(part.CharFormat);
    c.insertFragment(part.Text);
    c.endEditBlock();
}

void AppendPart(QTextDocument& doc, const PagePart& part) {
    QTextCursor c(&doc);
    c.beginEditBlock();
    c.movePosition(QTextCursor::End);
    c.insertBlock(part.Format, part.CharFormat);
    c.insertFragment(part.Text);
    c.endEditBlock();
}

} // namespace scrivlet
