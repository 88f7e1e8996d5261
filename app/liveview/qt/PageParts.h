// A rendered page in parts the view can take in one at a time: what changed since the page it
// shows, or the whole page in steps, so that neither a keystroke nor a long page holds up the
// window for the time of a whole layout.
#pragma once

#include <QString>
#include <QTextDocumentFragment>
#include <QTextFormat>
#include <memory>
#include <vector>

class QTextDocument;

namespace scrivlet {

// A block of a rendered page as the next render compares it: its text and formats in one
// number, and whether the page may be cut before it (a block of the page's own flow, outside
// lists and tables, after another such block), where the parts join as if never cut.
struct BlockMark {
    quint64 Sign = 0;
    bool InFlow = false;
    bool CutBefore = false;
};
struct PageMarks {
    quint64 Page = 0; // what is the page's own: its frame (background, margin) and title
    std::vector<BlockMark> Blocks;
};

PageMarks MarksOf(const QTextDocument& page);
// The blocks [From, To) of Shown that became [From, NewTo) of Page, widened to cuts valid in
// both; false when they differ in what is the page's own. Nothing changed: all three equal.
bool Changed(const PageMarks& shown, const PageMarks& page, int& from, int& oldTo, int& newTo);

// Blocks of a page, with the formats of the first, which its fragment does not carry.
struct PagePart {
    QTextDocumentFragment Text;
    QTextBlockFormat Format;
    QTextCharFormat CharFormat;
};

// Blocks [First, End) of a page, by number.
struct BlockRange {
    int First = 0, End = 0;
};

// What a render hands the view: with From >= 0 the shown page's blocks [From, To) give way to
// the one part of the page built (none: nothing changed); with From < 0 the parts make the
// whole page, in order. Marks are those of the page built.
struct RenderedParts {
    PageMarks Marks;
    int From = -1, To = -1;
    std::vector<BlockRange> Parts;
};

// Page's changes against Shown (the marks of the page the view shows; null: none to compare
// with), or the whole page in parts of about StepChars characters each.
RenderedParts PartsOf(const QTextDocument& page, const PageMarks* shown, int stepChars);
// A part's blocks out of Page, made on the thread Page belongs to: the fragment is a document
// of its own, whose lists and tables are made as they are first asked for.
PagePart PartOf(QTextDocument& page, BlockRange range);

// Puts a part of RenderedParts into Doc: in place of blocks [From, To), or after the last block.
void ReplaceBlocks(QTextDocument& doc, int from, int to, const PagePart& part);
void AppendPart(QTextDocument& doc, const PagePart& part);

} // namespace scrivlet
