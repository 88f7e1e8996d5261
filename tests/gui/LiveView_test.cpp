// The live view, the check list and the browser preview's copy in the real window.
#include "MainWindowFixture.h"
#include "app/check/qt/CheckList.h"
#include "app/liveview/qt/LiveView.h"
#include "app/liveview/qt/PreviewCopy.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QThread>
#include <QTimer>

namespace scrivlet::testing {
namespace {

// What a screen reader gets from the view.
QString ReadAloud(QWidget* view) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
    if (!a || !a->textInterface())
        return {};
    return a->textInterface()->text(0, a->textInterface()->characterCount());
}

void WaitFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Until the view shows the page after the pause, built aside or not.
bool WaitForRender(LiveView& view) {
    QEventLoop wait;
    QObject::connect(&view, &LiveView::Rendered, &wait, &QEventLoop::quit);
    QTimer::singleShot(10000, &wait, [&wait] { wait.exit(1); });
    return wait.exec() == 0;
}

// The view's layout finished and its size told to the scroll bar, which happens in steps after
// a render.
void LayoutDone(LiveView& view) {
    view.document()->documentLayout()->documentSize();
    WaitFor(100);
}

class LiveViewTest : public MainWindowTest {
protected:
    std::unique_ptr<TForm1> ShownWithView() {
        auto form = MakeWindow();
        form->resize(700, 500); // within the test screen, which a first window is fitted to
        Start(*form);
        form->LiveViewAction->setChecked(true);
        QApplication::processEvents();
        return form;
    }
    void KeepsItsScrollPlace(TForm1& form);
};

TEST_F(LiveViewTest, FollowsEditsAfterThePauseNotPerKeystroke) {
    auto form = ShownWithView();
    ASSERT_NE(form->Live, nullptr);
    EXPECT_EQ(form->Live->accessibleName(), "Page preview");
    form->output->setPlainText("<html><body><h5><center>Head</center></h5><p>Tom "
                               "&amp; <b>Jerry</b></body></html>");
    QApplication::processEvents();
    EXPECT_FALSE(ReadAloud(form->Live).contains("Jerry")); // still in the pause
    WaitFor(LiveViewPauseMs + 200);
    const QString shown = ReadAloud(form->Live);
    EXPECT_TRUE(shown.contains("Tom & Jerry")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("<b>"));

    // F9 hides it; edits while hidden show once it is back.
    form->LiveViewAction->trigger();
    EXPECT_FALSE(form->Live->isVisible());
    form->output->setPlainText("<p>Later");
    WaitFor(LiveViewPauseMs + 100);
    form->LiveViewAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ReadAloud(form->Live).contains("Later"));
}

TEST_F(LiveViewTest, KeepsItsScrollPlaceAcrossUpdates) {
    for (const bool aside : {false, true}) {
        SCOPED_TRACE(aside ? "built aside" : "built at once");
        auto form = ShownWithView();
        form->Live->SetAsideFrom(aside ? 0 : LiveViewLimit);
        KeepsItsScrollPlace(*form);
    }
}

void LiveViewTest::KeepsItsScrollPlace(TForm1& form) {
    constexpr int Paragraphs = 400;
    QString page;
    for (int i = 0; i < Paragraphs; ++i)
        page += QStringLiteral("<p>Paragraph %1\n").arg(i);
    form.output->setPlainText(page);
    ASSERT_TRUE(WaitForRender(*form.Live));
    LayoutDone(*form.Live); // as it is by the time the user scrolls
    QScrollBar* bar = form.Live->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    // The caret in the middle of the pane, the view scrolled to where that part shows.
    QTextCursor c(form.output->document()->findBlockByNumber(Paragraphs / 2));
    c.movePosition(QTextCursor::EndOfBlock);
    form.output->setTextCursor(c);
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    form.output->insertPlainText("x");
    ASSERT_TRUE(WaitForRender(*form.Live));
    LayoutDone(*form.Live);
    EXPECT_TRUE(ReadAloud(form.Live).contains(QString("Paragraph %1x").arg(Paragraphs / 2)));
    EXPECT_EQ(bar->value(), place);

    // The caret at the end, out of sight: the view goes there.
    c.movePosition(QTextCursor::End);
    form.output->setTextCursor(c);
    form.output->insertPlainText("y");
    ASSERT_TRUE(WaitForRender(*form.Live));
    LayoutDone(*form.Live);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// The worker thread's document must show what the window's own render shows: same fonts,
// style, pictures from the page's folder.
TEST_F(LiveViewTest, PageBuiltAsideShowsWhatARenderAtOnceShows) {
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("pic.png")));
    WriteBytes("page.htm",
               "<html><head><title>T</title></head><body bgcolor=\"#ffffee\">"
               "<font face=\"Verdana\" size=2><h5><center>Head</center></h5>\r\n<P>\r\n"
               "<b>Tom</b> &amp; <i>Jerry</i>&#46;<sup>1</sup> <font color=red>red</font>"
               "<ul><li>one<li>two</ul><img src=\"pic.png\" width=14>"
               "<a href=\"next.htm\">next</a><table border=1><tr><td>cell</table>"
               "</font></body></html>");
    auto form = ShownWithView();
    form->Live->setFont(QFont("DejaVu Serif", 15)); // not the application's
    form->Live->document()->setDefaultStyleSheet("p { margin-left: 9px }");
    form->Live->SetAsideFrom(LiveViewLimit);
    form->WMDropFiles(Path("page.htm"));
    ASSERT_TRUE(WaitForRender(*form->Live));
    const QString atOnce = form->Live->document()->toHtml();

    form->Live->SetAsideFrom(0);
    form->Live->Update();
    ASSERT_TRUE(WaitForRender(*form->Live));
    EXPECT_EQ(form->Live->document()->parent(), form->Live); // it was built aside
    EXPECT_EQ(form->Live->document()->toHtml(), atOnce);
    EXPECT_EQ(form->Live->document()
                  ->resource(QTextDocument::ImageResource, QUrl("pic.png"))
                  .value<QImage>()
                  .size(),
              QSize(7, 5));
}

// A build overtaken by a later edit never shows, and a window closed while its page is being
// built neither waits for ever nor leaks it.
TEST_F(LiveViewTest, AnOvertakenBuildIsDropped) {
    auto form = ShownWithView();
    form->Live->SetAsideFrom(0);
    QString older;
    for (int i = 0; i < 3000; ++i)
        older += QStringLiteral("<p>older %1\n").arg(i);
    form->output->setPlainText(older);
    form->Live->Update();
    form->output->setPlainText("<p>newer");
    form->Live->Update();
    ASSERT_TRUE(WaitForRender(*form->Live));
    WaitFor(300); // time for the older one to arrive, were it not dropped
    EXPECT_EQ(ReadAloud(form->Live), "newer");
    EXPECT_FALSE(form->Live->Building());

    form->output->setPlainText(older);
    form->Live->Update();
    EXPECT_TRUE(form->Live->Building());
    form.reset();
}

TEST_F(LiveViewTest, PicturesAndLinksResolveFromThePagesFolder) {
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("pic.png")));
    WriteBytes("page.htm", "<html><body><img src=\"pic.png\"><a href=\"next.htm\">next</a>"
                           "</body></html>");
    auto form = ShownWithView();
    form->WMDropFiles(Path("page.htm"));
    WaitFor(LiveViewPauseMs + 200);
    const QVariant loaded =
        form->Live->document()->resource(QTextDocument::ImageResource, QUrl("pic.png"));
    EXPECT_EQ(loaded.value<QImage>().size(), QSize(7, 5));

    emit form->Live->anchorClicked(QUrl("next.htm"));
    ASSERT_EQ(Desk->Opened.size(), 1);
    EXPECT_EQ(Desk->Opened.front(), QUrl::fromLocalFile(Path("next.htm")));

    // An unsaved page has no folder: nothing is taken from the working folder.
    auto unsaved = ShownWithView();
    unsaved->output->setPlainText("<img src=\"pic.png\">");
    WaitFor(LiveViewPauseMs + 200);
    EXPECT_FALSE(unsaved->Live->document()
                     ->resource(QTextDocument::ImageResource, QUrl("pic.png"))
                     .isValid());
}

TEST_F(LiveViewTest, PausesAboveTheSizeLimitAndRendersOnce) {
    auto form = ShownWithView();
    form->Live->SetSizeLimit(1000);
    form->output->setPlainText("<p>start " + QString(1000, 'a'));
    WaitFor(LiveViewPauseMs + 200);
    EXPECT_TRUE(form->Live->Paused());
    EXPECT_TRUE(ReadAloud(form->Live).contains("paused"));
    emit form->Live->anchorClicked(QUrl("scrivlet-render:once"));
    EXPECT_FALSE(form->Live->Paused());
    EXPECT_TRUE(ReadAloud(form->Live).startsWith("start aaa"));
}

TEST_F(LiveViewTest, ShownStateAndSizesKeptInTheSettings) {
    {
        auto form = ShownWithView();
        form->ViewSplitter->setSizes({400, 280});
        const QList<int> sizes = form->ViewSplitter->sizes();
        form->close();
        EXPECT_TRUE(ReadBytes("scrivlet.ini").contains("[liveview]"));
        auto again = MakeWindow();
        again->resize(700, 500);
        Start(*again);
        ASSERT_NE(again->Live, nullptr);
        EXPECT_TRUE(again->LiveViewAction->isChecked());
        EXPECT_TRUE(again->Live->isVisible());
        EXPECT_EQ(again->ViewSplitter->sizes().mid(0, 2), sizes);
        again->LiveViewAction->setChecked(false);
        again->close();
    }
    auto hidden = MakeWindow();
    EXPECT_FALSE(hidden->LiveViewAction->isChecked());
}

TEST_F(LiveViewTest, PrintsTheRenderedPageToPdf) {
    auto form = ShownWithView();
    form->output->setPlainText("<h5>Printed</h5><p>body");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("page.pdf"));
    PrintRendered(*form->Live, printer); // before the pause ends: renders first
    EXPECT_TRUE(ReadAloud(form->Live).contains("Printed"));
    EXPECT_TRUE(ReadBytes("page.pdf").startsWith("%PDF"));
}

TEST_F(LiveViewTest, CheckListSelectsTheLineOfAFinding) {
    auto form = ShownWithView();
    form->output->setPlainText("<html><head><meta charset=x><title>T</title></head>\n<p>ok\n"
                               "Tom & Jerry\n<b>bold\n");
    form->CheckPageClick();
    ASSERT_NE(form->Findings, nullptr);
    EXPECT_TRUE(form->Findings->isVisible());
    EXPECT_EQ(form->Findings->accessibleName(), "Page check");
    ASSERT_EQ(form->Findings->count(), 2);
    EXPECT_TRUE(form->Findings->item(0)->text().startsWith("Line 3: \"&\""));
    EXPECT_TRUE(form->Findings->item(1)->text().startsWith("Line 4: <b>"));
    const QString before = form->output->toPlainText();
    emit form->Findings->itemClicked(form->Findings->item(0));
    EXPECT_EQ(form->output->textCursor().selectedText(), "Tom & Jerry");
    EXPECT_EQ(form->output->toPlainText(), before); // the check never changes the page

    form->output->setPlainText("<html><head><meta charset=x></head><p>fine");
    form->CheckPageClick();
    ASSERT_EQ(form->Findings->count(), 1);
    EXPECT_TRUE(form->Findings->item(0)->text().startsWith("No findings"));
}

TEST(PreviewCopy, BaseGoesIntoTheCopysHeadOnly) {
    const QString base = "<base href=\"file:///home/u/my%20site/\">";
    const QString copy = "/home/u/Scrivlet Preview/it's.html";
    const QString self = "file:///home/u/Scrivlet%20Preview/it%27s.html";
    struct Case {
        QString page, folder, copy;
    } cases[] = {
        {"<html><HEAD>\n<title>t</title>", "/home/u/my site",
         "<html><HEAD>" + base + "\n<title>t</title>"},
        {"<p>no head", "/home/u/my site/", base + "<p>no head"},
        {"<head><base href=x>", "/home/u/my site", "<head><base href=x>"},
        {"<html><head>", "", "<html><head>"},
        // "#name" links stay in the copy whatever the base says; other links follow the base.
        {"<head><a href=\"#top\">t</a> <A class=x HREF = '#end'>e</A> <a href=#n>",
         "/home/u/my site",
         "<head>" + base + "<a href=\"" + self + "#top\">t</a> <A class=x HREF = '" + self +
             "#end'>e</A> <a href=" + self + "#n>"},
        {"<head><a href=\"page.htm#top\">p</a> #top <a name=\"#x\">", "/home/u/my site",
         "<head>" + base + "<a href=\"page.htm#top\">p</a> #top <a name=\"#x\">"},
        {"<head><a href=\"#top\">", "", "<head><a href=\"#top\">"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithBase(c.page, c.folder, copy), c.copy) << c.page.toStdString();
}

TEST(PreviewCopy, LeavesHiddenFoldersForAPlainOne) {
    EXPECT_EQ(PreviewCopyPlace("/tmp/x/temp.html"), "/tmp/x/temp.html");
    EXPECT_EQ(PreviewCopyPlace(QDir::home().filePath(".local/share/scrivlet/temp.html")),
              QDir::home().filePath("Scrivlet Preview/temp.html"));
}

} // namespace
} // namespace scrivlet::testing
