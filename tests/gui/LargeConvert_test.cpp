// Converting a text too large for one go: the page and every state after the click must be
// those of a small conversion, the page it replaced one step back.
#include "MainWindowFixture.h"

#include "app/convert/MakePage.h"
#include "app/panes/qt/PaneCodec.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTextDocument>

namespace scrivlet::testing {
namespace {

TEST_F(MainWindowTest, LargeTextGivesTheSamePageAndStates) {
    auto form = MakeWindow();
    // An empty first line, accents, a character beyond the code page, tags, references and
    // footnotes, over more than one slice of the pane.
    QString source = QStringLiteral("\n");
    while (source.size() < 1500000)
        source += QStringLiteral("Caf\u00e9 <b>x</b> &amp; y.1 z @ \u4e2d \u20ac.\n");
    form->input->setPlainText(source);
    form->output->setPlainText(QStringLiteral("old page"));
    for (int round = 0; round < 2; ++round) {
        // The count is that of the source as converted, before the promotional line.
        const std::string sourceBytes = BytesFromPane(form->input->toPlainText());
        form->Button1Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(BytesFromPane(form->output->document()->toRawText()) == WebPageFor(sourceBytes),
                  true);
        EXPECT_TRUE(form->input->toPlainText().startsWith("Visit www.ozmertavik.example for "
                                                          "Web Tools\nCaf\u00e9"));
        EXPECT_TRUE(form->output->document()->isModified());
        EXPECT_TRUE(form->output->document()->isUndoAvailable()); // the page it replaced
        EXPECT_TRUE(form->bCopy->isEnabled() && form->SaveB->isEnabled() &&
                    form->Preview->isEnabled());
    }
    // Typing into the new page, then each conversion, can be undone back to the first page.
    form->output->moveCursor(QTextCursor::End);
    form->output->insertPlainText("!");
    for (int step = 0; step < 3; ++step)
        form->output->undo();
    EXPECT_EQ(form->output->toPlainText(), "old page");
    EXPECT_FALSE(form->output->document()->isUndoAvailable());
}

} // namespace
} // namespace scrivlet::testing
