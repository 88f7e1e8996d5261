// Positions as the program counts them (a line break is CR LF, two characters) against the
// document's own, on short texts, wrapped lines and thousands of lines.
#include "ColMemo/qt/TColorMemo.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace scrivlet {
namespace {

TEST(Positions, LineBreaksCountTwo) {
    TColorMemo memo;
    memo.setPlainText("ab\ncd\n\nef");
    const struct {
        int doc, crlf;
    } cases[] = {{0, 0}, {2, 2}, {3, 4}, {5, 6}, {6, 8}, {7, 10}, {9, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(memo.CrLfFromDoc(c.doc), c.crlf) << c.doc;
        EXPECT_EQ(memo.DocFromCrLf(c.crlf), c.doc) << c.crlf;
    }
    // Between CR and LF there is no document position: it stays at the line's end.
    EXPECT_EQ(memo.DocFromCrLf(3), 2);

    memo.SetSelStart(1);
    memo.SetSelLength(5); // "b", CR LF, "cd"
    EXPECT_EQ(memo.SelText(), "b\r\ncd");
    EXPECT_EQ(memo.SelStart(), 1);
    EXPECT_EQ(memo.SelLength(), 5);
}

TEST(Positions, WrappedLinesAreOneLine) {
    TColorMemo memo;
    memo.resize(120, 200);
    memo.setPlainText(QString(400, 'x') + "\nnext");
    memo.show();
    ASSERT_GT(memo.document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_EQ(memo.CrLfFromDoc(401), 402);
    EXPECT_EQ(memo.DocFromCrLf(402), 401);
}

TEST(Positions, ThousandsOfLines) {
    TColorMemo memo;
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QString("line %1\n").arg(i);
    memo.setPlainText(text);
    for (int k : {0, 1, 999, 4321, 4999}) {
        const int doc = memo.document()->findBlockByNumber(k).position();
        EXPECT_EQ(memo.CrLfFromDoc(doc), doc + k);
        EXPECT_EQ(memo.DocFromCrLf(doc + k), doc);
    }
}

} // namespace
} // namespace scrivlet
