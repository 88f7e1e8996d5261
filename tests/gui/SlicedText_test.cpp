// Large texts put into a pane slice by slice: the same document as setPlainText, and nothing
// changed when the work is called off.
#include "ColMemo/qt/TColorMemo.h"
#include "app/panes/qt/SlicedText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace scrivlet {
namespace {

TEST(SlicedText, SameTextAsSetPlainText) {
    const QString text = QStringLiteral("first line\nsecond \u00a0 line\n\nlast").repeated(50);
    TColorMemo sliced, whole;
    sliced.setPlainText("old text");
    const QPointer<QTextDocument> old(sliced.document());
    int calls = 0;
    EXPECT_TRUE(SetPaneText(
        sliced, text, [&](int) { return ++calls > 0; }, 7));
    whole.setPlainText(text);
    EXPECT_GT(calls, 10);
    EXPECT_EQ(sliced.document()->toRawText(), whole.document()->toRawText());
    EXPECT_EQ(sliced.document()->blockCount(), whole.document()->blockCount());
    EXPECT_FALSE(sliced.document()->isUndoAvailable());
    EXPECT_FALSE(sliced.document()->isModified());
    EXPECT_EQ(sliced.document()->defaultFont(), whole.document()->defaultFont());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()); // the replaced document is freed

    // Typing afterwards can be undone, as after setPlainText.
    sliced.moveCursor(QTextCursor::End);
    sliced.insertPlainText("!");
    EXPECT_TRUE(sliced.CanUndo());
}

TEST(SlicedText, ThePaneGetsTheDocumentOnlyWhenComplete) {
    // A pane that lays out part of a document takes its widest line from that part.
    TColorMemo pane;
    pane.setPlainText("old text");
    pane.show();
    const QTextDocument* before = pane.document();
    int calls = 0;
    EXPECT_TRUE(SetPaneText(
        pane, QString(100, 'x'),
        [&](int) {
            ++calls;
            QCoreApplication::processEvents();
            return pane.document() == before && pane.toPlainText() == "old text";
        },
        10));
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(pane.toPlainText(), QString(100, 'x'));
}

TEST(SlicedText, CalledOffLeavesThePane) {
    TColorMemo pane;
    pane.setPlainText("keep me");
    pane.document()->setModified(true);
    QTextDocument* before = pane.document();
    EXPECT_FALSE(SetPaneText(
        pane, QString(100, 'x'), [](int permille) { return permille < 500; }, 10));
    EXPECT_EQ(pane.document(), before);
    EXPECT_EQ(pane.toPlainText(), "keep me");
    EXPECT_TRUE(pane.document()->isModified());
}

} // namespace
} // namespace scrivlet
