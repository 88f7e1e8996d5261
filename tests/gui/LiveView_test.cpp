// The live view, the check list and the browser preview's copy in the real window.
#include "MainWindowFixture.h"
#include "app/check/qt/CheckList.h"
#include "app/liveview/qt/LiveView.h"
#include "app/liveview/qt/PageBuilder.h"
#include "app/liveview/qt/PreviewCopy.h"
#include "app/liveview/qt/ResourceFile.h"
#include "app/liveview/qt/ViewMarkup.h"
#include "app/panes/qt/PaneText.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidgetItem>
#include <QLocale>
#include <QPalette>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>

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

// A long page with what Qt's parser keeps across blocks: lists, tables, preformatted lines,
// a font left open, a style sheet and the body's colour.
QString LongPage() {
    QString page = "<html><head><title>Long</title><style>h3 { color: green }</style></head>"
                   "<body bgcolor=\"#ffffee\">\n";
    for (int i = 0; i < 60; ++i) {
        page += QStringLiteral("<h3>Part %1</h3>\n<p>Paragraph %1 has <b>bold</b> and "
                               "<a href=\"p%1.htm\">a link</a> &amp; more.\n"
                               "<ol><li>first %1<li>second %1</ol>\n"
                               "<table border=1><tr><td>cell %1<td>other</table>\n"
                               "<pre>line one %1\n  line two</pre>\n"
                               "<p><font color=red>red %1<p>still red</font> %1\n")
                    .arg(i);
        page += QString(1200, 'w').replace(QString(12, 'w'), "words word ") + "\n";
    }
    return page + "<p>The end.</body></html>";
}

// What a render of the pane's whole page at once would give.
QString WholeRender(const LiveView& view, const QPlainTextEdit& pane) {
    QTextDocument whole;
    CopySetup(*view.document(), whole);
    whole.setHtml(PageForView(PaneText(*pane.document())));
    return whole.toHtml();
}

// The first line where Shown differs from Whole, with the line before; empty: none.
std::string Difference(const QString& shown, const QString& whole) {
    const QStringList a = shown.split('\n'), b = whole.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QString("line %1:\n  shown %2\n  whole %3\n  after %4")
                .arg(i)
                .arg(a.value(i), b.value(i), a.value(i - 1))
                .toStdString();
    return {};
}

// However the view takes an edit in (the blocks of one part parsed again, only the blocks that
// changed put in, or the whole page in steps), it shows what a render of the whole page shows.
TEST_F(LiveViewTest, AnEditShowsAsARenderOfTheWholePage) {
    auto form = ShownWithView();
    form->Live->SetAsideFrom(0);
    form->output->setPlainText(LongPage());
    ASSERT_TRUE(WaitForRender(*form->Live));
    EXPECT_EQ(Difference(form->Live->document()->toHtml(), WholeRender(*form->Live, *form->output)),
              "");
    WaitFor(1000); // time for the page to be cut into chunks after it shows
    // The edits of text alone come first, while the page is cut; an edit of markup leaves it
    // uncut until it shows again.
    const struct {
        const char* name;
        QString at;  // the edit goes after this text
        int removed; // characters taken away there
        QString typed;
    } edits[] = {
        {"words in a paragraph", "Paragraph 30 has", 0, " typed"},
        {"again in that paragraph", "Paragraph 30 has typed", 0, "more "},
        {"a list item", "second 31", 0, " item"},
        {"a table cell", "cell 32", 0, " wider"},
        {"a line into preformatted text", "line one 33", 0, "\nnew line"},
        {"text where a font is left open", "still red", 0, " and on"},
        {"a paragraph taken away", "</table>\n", 35, ""},
        {"a lone \"<\"", "Paragraph 40 has", 0, " a < b"},
        {"which then starts a tag", "Paragraph 40 has a <", 0, "i"},
        {"a list left open", "Paragraph 45 has", 0, "<ul><li>open"},
        {"the body's colour", "#ffff", 2, "dd"},
        {"the title", "<title>Long", 0, "er"},
        {"the last words", "The end.", 0, " Really."},
        {"the first part", "Part 0<", 0, "/h3><p>Before"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        const qsizetype at = form->output->toPlainText().indexOf(e.at);
        ASSERT_GE(at, 0);
        QTextCursor c(form->output->document());
        c.setPosition(int(at + e.at.size()));
        c.setPosition(int(at + e.at.size() + e.removed), QTextCursor::KeepAnchor);
        c.insertText(e.typed);
        form->Live->Update();
        ASSERT_TRUE(WaitForRender(*form->Live));
        EXPECT_EQ(
            Difference(form->Live->document()->toHtml(), WholeRender(*form->Live, *form->output)),
            "");
    }
}

// A page coming in in steps behind the busy mark gives way to an edit, to another page and to
// the window's end.
TEST_F(LiveViewTest, APageComingInInStepsGivesWay) {
    enum Then { Edit, Replace, Close };
    for (const Then then : {Edit, Replace, Close}) {
        SCOPED_TRACE(int(then));
        auto form = ShownWithView();
        form->Live->SetAsideFrom(0);
        form->output->setPlainText(LongPage());
        form->Live->Update();
        QElapsedTimer waited;
        waited.start();
        while (!form->Live->Busy() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents);
        ASSERT_TRUE(form->Live->Busy());
        ASSERT_TRUE(form->Live->Building());
        if (then == Close) {
            form.reset();
            continue;
        }
        if (then == Edit)
            QTextCursor(form->output->document()).insertText("<p>Edited first");
        else
            form->output->setPlainText("<p>Another page");
        form->Live->Update();
        ASSERT_TRUE(WaitForRender(*form->Live));
        WaitFor(100); // time for the older page's steps, were they not stopped
        EXPECT_FALSE(form->Live->Busy());
        EXPECT_EQ(
            Difference(form->Live->document()->toHtml(), WholeRender(*form->Live, *form->output)),
            "");
    }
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
    EXPECT_TRUE(unsaved->Live->document()
                    ->resource(QTextDocument::ImageResource, QUrl("pic.png"))
                    .value<QImage>()
                    .isNull());
}

// A name that is no picture file (a device, a FIFO no one writes to, a huge file) shows
// nothing, at once, instead of filling the memory or holding up the window.
TEST_F(LiveViewTest, ResourcesAreReadOnlyFromRegularFilesOfBoundedSize) {
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("pic.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.png")));
    ASSERT_TRUE(QDir().mkdir(Path("folder.png")));
    {
        QFile big(Path("big.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(MaxResourceFileSize + 1)); // sparse: no disk taken
    }
    const struct {
        QString path;
        bool read;
    } cases[] = {
        {Path("pic.png"), true},     {"/dev/zero", false},
        {Path("fifo"), false},       {Path("zero.png"), false},
        {Path("folder.png"), false}, {Path("big.png"), false},
        {Path("gone.png"), false},   {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!ReadResourceFile(c.path).isEmpty(), c.read) << c.path.toStdString();

    WriteBytes("page.htm", "<html><body><img src=\"fifo\"><img src=\"/dev/zero\">"
                           "<img src=\"big.png\"><img src=\"zero.png\"><img src=\"pic.png\">"
                           "</body></html>");
    auto form = ShownWithView();
    QElapsedTimer took;
    took.start();
    form->WMDropFiles(Path("page.htm"));
    WaitFor(LiveViewPauseMs + 200);
    LayoutDone(*form->Live);
    EXPECT_LT(took.elapsed(), 5000);
    const auto image = [&](const char* name) {
        return form->Live->document()->resource(QTextDocument::ImageResource, QUrl(name));
    };
    for (const char* none : {"/dev/zero", "fifo", "big.png", "zero.png"})
        EXPECT_TRUE(image(none).value<QImage>().isNull()) << none;
    EXPECT_EQ(image("pic.png").value<QImage>().size(), QSize(7, 5));
}

TEST_F(LiveViewTest, PausesAboveTheSizeLimitAndRendersOnce) {
    auto form = ShownWithView();
    form->Live->SetSizeLimit(1000);
    form->output->setPlainText("<p>start " + QString(1000, 'a') + "\n\n");
    WaitFor(LiveViewPauseMs + 200);
    EXPECT_TRUE(form->Live->Paused());
    // A line break counts once, as the user sees it, and the digits are grouped.
    const QLocale locale = QLocale::system();
    EXPECT_TRUE(ReadAloud(form->Live)
                    .contains(QString("The page has %1 characters; above %2 ")
                                  .arg(locale.toString(1011), locale.toString(1000))))
        << ReadAloud(form->Live).toStdString();
    emit form->Live->anchorClicked(QUrl("scrivlet-render:once"));
    EXPECT_FALSE(form->Live->Paused());
    EXPECT_TRUE(ReadAloud(form->Live).startsWith("start aaa"));
}

// A page without colours of its own is black on white with browser-blue links, on a dark
// desktop theme too, whose light link colour would be hard to read on white.
TEST_F(LiveViewTest, LinksAreBrowserBlueUnderADarkTheme) {
    const QPalette old = QApplication::palette();
    QPalette dark = old;
    dark.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    QApplication::setPalette(dark);
    auto form = ShownWithView();
    form->output->setPlainText("<p>see <a href=\"x.htm\">the link</a>");
    form->Live->RenderNow();
    QTextCursor at(form->Live->document());
    at.setPosition(6);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0, 0, 0xee));
    QApplication::setPalette(old);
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
    form->output->setPlainText("<h5>Printed</h5><p>office fluff <font face=\"DejaVu Serif\">"
                               "first flight</font>");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("page.pdf"));
    PrintRendered(*form->Live, printer); // before the pause ends: renders first
    EXPECT_TRUE(ReadAloud(form->Live).contains("Printed"));
    EXPECT_TRUE(ReadBytes("page.pdf").startsWith("%PDF"));
    // Text copied or searched in the PDF reads "fi" and "fl", not one ligature sign.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed: the PDF's text was not read";
    QProcess read;
    read.start(pdftotext, {Path("page.pdf"), "-"});
    ASSERT_TRUE(read.waitForFinished(30000));
    const QString text = QString::fromUtf8(read.readAllStandardOutput());
    EXPECT_TRUE(text.contains("office fluff")) << text.toStdString();
    EXPECT_TRUE(text.contains("first flight")) << text.toStdString();
}

// The view shown at start, as the settings remember it, shows the page however it came: named
// on the command line, handed over, dropped, opened, restored or read again in a code page.
TEST_F(LiveViewTest, TheViewShowsThePageOnEveryWayItArrives) {
    WriteBytes("notes.txt", "Garden notes\r\nTom and Jerry");
    WriteBytes("page.htm", "<html><body><p>Opened page text</p></body></html>");
    WriteBytes("hello.txt", "Menu\r\n\xCF\xF0\xE8\xE2\xE5\xF2 world"); // Windows-1251
    enum Way { Argument, HandedOver, Drop, OpenFile, Restore, Reopen };
    const struct {
        const char* name;
        Way way;
        const char* file;
        QString shown; // a part of the view's text
    } cases[] = {
        {"a text named on the command line", Argument, "notes.txt", "Tom and Jerry"},
        {"a page named on the command line", Argument, "page.htm", "Opened page text"},
        {"a text handed over with --open", HandedOver, "notes.txt", "Tom and Jerry"},
        {"a dropped text, converted", Drop, "notes.txt", "Tom and Jerry"},
        {"a dropped page", Drop, "page.htm", "Opened page text"},
        {"a text from Open File, converted", OpenFile, "notes.txt", "Tom and Jerry"},
        {"a restored page", Restore, "", "restored words"},
        {"a text read again as Cyrillic", Reopen, "hello.txt",
         "\u041F\u0440\u0438\u0432\u0435\u0442 world"},
    };
    AppFiles files = Files();
    files.RecoveryFolder = Path("recovery");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk = std::make_shared<ScriptedDesktop>();
        QFile::remove(files.Settings);
        WriteBytes("scrivlet.ini", "[liveview]\nshown=true\n");
        if (c.way == Restore) {
            // A window that did not end leaves its unsaved page behind.
            auto lost = std::make_unique<TForm1>(files, QStringList(), Desk);
            lost->setAttribute(Qt::WA_DeleteOnClose, false);
            Start(*lost);
            QTextCursor(lost->output->document()).insertText("<p>restored words");
            const QString copies = files.RecoveryFolder;
            WaitFor(2000);
            ASSERT_FALSE(QDir(copies).entryList({"page-*.rec"}, QDir::Files).isEmpty());
            lost.reset();
            Desk->AskAnswers = {true};
        }
        QStringList arguments;
        if (c.way == HandedOver)
            arguments << "--open";
        if (c.way == Argument || c.way == HandedOver)
            arguments << Path(c.file);
        auto form = std::make_unique<TForm1>(files, arguments, Desk);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->resize(700, 500);
        Start(*form);
        ASSERT_NE(form->Live, nullptr);
        if (c.way == Drop) {
            form->WMDropFiles(Path(c.file));
            if (form->output->toPlainText().isEmpty())
                form->Button1Click();
        }
        if (c.way == OpenFile || c.way == Reopen) {
            Desk->OpenAnswers = {Path(c.file)};
            form->OpenFClick();
            form->Button1Click();
        }
        if (c.way == Reopen) {
            WaitFor(LiveViewPauseMs + 200);
            ASSERT_FALSE(ReadAloud(form->Live).contains(c.shown));
            Desk->EncodingAnswers = {"windows-1251"};
            form->ReopenWithEncoding();
        }
        WaitFor(LiveViewPauseMs + 200);
        const QString shown = ReadAloud(form->Live);
        EXPECT_TRUE(shown.contains(c.shown)) << shown.toStdString();
        form->output->document()->setModified(false);
        form->close();
    }
}

QStringList Items(const CheckList& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

QListWidgetItem* ItemStarting(const CheckList& list, const QString& start) {
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().startsWith(start))
            return list.item(i);
    return nullptr;
}

TEST_F(LiveViewTest, CheckListSelectsTheLineOfAFindingWhereItIsNow) {
    auto form = ShownWithView();
    form->output->setPlainText("<html><head><meta charset=x><title>T</title></head>\n<p>ok\n"
                               "Tom & Jerry\n<b>bold\n");
    form->CheckPageClick();
    ASSERT_NE(form->Findings, nullptr);
    EXPECT_TRUE(form->Findings->isVisible());
    EXPECT_EQ(form->Findings->accessibleName(), "Page check");
    EXPECT_GE(form->Findings->minimumWidth(), 120); // findings stay readable
    ASSERT_NE(ItemStarting(*form->Findings, "Line 3: \"&\""), nullptr);
    ASSERT_NE(ItemStarting(*form->Findings, "Line 4: <b>"), nullptr);
    const QString before = form->output->toPlainText();
    emit form->Findings->itemClicked(ItemStarting(*form->Findings, "Line 3: "));
    EXPECT_EQ(form->output->textCursor().selectedText(), "Tom & Jerry");
    EXPECT_EQ(form->output->toPlainText(), before); // the check never changes the page

    // Two lines go in above: the list says it is out of date, and a click still finds the text.
    QTextCursor top(form->output->document());
    top.insertText("one\ntwo\n");
    EXPECT_TRUE(form->Findings->OutOfDate());
    EXPECT_TRUE(form->Findings->item(0)->text().startsWith("Out of date"))
        << Items(*form->Findings).join('|').toStdString();
    emit form->Findings->itemClicked(ItemStarting(*form->Findings, "Line 3: "));
    EXPECT_EQ(form->output->textCursor().selectedText(), "Tom & Jerry");
    EXPECT_EQ(form->output->textCursor().blockNumber(), 4);

    // A new conversion checks its own page; the old findings go.
    form->input->setPlainText("Title\nfine words");
    form->Button1Click();
    QApplication::processEvents();
    EXPECT_FALSE(form->Findings->OutOfDate());
    EXPECT_EQ(ItemStarting(*form->Findings, "Line 3: "), nullptr)
        << Items(*form->Findings).join('|').toStdString();
    EXPECT_EQ(ItemStarting(*form->Findings, "Out of date"), nullptr);
}

// Where a page's pictures are looked up: its folder once saved, else the one Save Result would
// propose, else nowhere, which the list says instead of "No findings".
TEST_F(LiveViewTest, CheckListSaysWherePicturesWereLookedUp) {
    const QString page = "<html><head><meta charset=x></head><p><img src=gone.png>";
    ASSERT_TRUE(QDir().mkdir(Path("site")));
    WriteBytes("site/saved.htm", page.toLatin1());
    const struct {
        const char* name;
        QString saveFolder; // the Save dialog's folder
        bool loaded;        // the page came from site/saved.htm
        const char* note;   // "": none
        bool missingFound;
    } cases[] = {
        {"saved page", Path("elsewhere"), true, "", true},
        {"unsaved, with a folder to save to", Path("site"), false, "The page is not saved", true},
        {"unsaved, no folder", "", false, "Pictures and links were not checked", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = ShownWithView();
        if (c.loaded) {
            form->WMDropFiles(Path("site/saved.htm"));
        } else {
            form->output->setPlainText(page);
        }
        PageState state = form->Session->Page();
        state.Folder = c.loaded ? Path("site") : c.saveFolder;
        form->Session->SetCurrentPage(state);
        form->CheckPageClick();
        const QStringList items = Items(*form->Findings);
        SCOPED_TRACE(items.join('|').toStdString());
        if (*c.note) {
            EXPECT_TRUE(items.front().startsWith(c.note));
        }
        EXPECT_EQ(ItemStarting(*form->Findings, "Line 1: src \"gone.png\" names no file") !=
                      nullptr,
                  c.missingFound);
        EXPECT_EQ(ItemStarting(*form->Findings, "No findings") != nullptr, false);
    }
}

// The text of a page as Qt lays it out, a line a block, with *bold*, _italic_ and ~underlined~
// runs marked.
QString MarkedText(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QString text = f.text();
            const QTextCharFormat format = f.charFormat();
            if (format.fontWeight() >= QFont::Bold)
                text = "*" + text + "*";
            if (format.fontItalic())
                text = "_" + text + "_";
            if (format.fontUnderline() && !format.isAnchor())
                text = "~" + text + "~";
            line += text;
        }
        line = line.replace("**", "").replace("__", "").replace("~~", "").simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join('\n');
}

// Each page as chromium's own parser builds it, serialised: one browser run for the table.
QStringList BrowserBodies(const QStringList& pages, const QString& folder) {
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty())
        return {};
    QJsonArray list;
    for (const QString& page : pages)
        list << page;
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    QFile harness(QDir(folder).filePath("parse.html"));
    if (!harness.open(QIODevice::WriteOnly))
        return {};
    harness.write("<pre id=out></pre><script>const pages = " + json.toUtf8().replace("</", "<\\/") +
                  ";document.getElementById('out').textContent = JSON.stringify(pages.map("
                  "p => new DOMParser().parseFromString(p, 'text/html').body.innerHTML));"
                  "</script>");
    harness.close();
    QProcess run;
    run.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--dump-dom",
                         QUrl::fromLocalFile(harness.fileName()).toString()});
    if (!run.waitForFinished(60000))
        return {};
    const QString dom = QString::fromUtf8(run.readAllStandardOutput());
    const qsizetype start = dom.indexOf("<pre id=\"out\">");
    const qsizetype end = dom.indexOf("</pre>", start);
    if (start < 0 || end < 0)
        return {};
    QString out = dom.mid(start + 14, end - start - 14);
    out.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    QStringList bodies;
    for (const QJsonValue& v : QJsonDocument::fromJson(out.toUtf8()).array())
        bodies << v.toString();
    return bodies;
}

// What the view shows is what a browser shows, as far as Qt's subset of HTML goes: a "<" that
// starts no tag is text, and a formatting tag left open goes on where a browser carries it.
TEST(ViewMarkup, TheViewShowsTheTextABrowserShows) {
    const QStringList pages = {
        "<p>a < b and more text</p>",
        "<p>1 < 2 > 0 and a <3 b</p><p>x<</p>",
        "<p><b>bold</p><p>next</p><p>and last",
        "<h5>Head <u>under</h5><p>text <i>it<p>more</p>",
        "<ul><li><b>one<li>two</ul><p>after</p>",
        "<p>see <font color=red>red<p>still red</font> plain</p>",
        "<p>kept <!-- a < b --> <b>shut</b> done",
        "<p><a href=x.htm>link<p>on</a> off",
    };
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    if (QStandardPaths::findExecutable("chromium").isEmpty())
        GTEST_SKIP() << "chromium is not installed: no browser to compare the view with";
    const QStringList bodies = BrowserBodies(pages, scratch.path());
    ASSERT_EQ(bodies.size(), pages.size()) << "chromium gave no answer";
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].toStdString());
        const QString browser = MarkedText(bodies[i]);
        EXPECT_EQ(MarkedText(PageForView(pages[i])).toStdString(), browser.toStdString());
    }
    // Without the preparation Qt's parser shows less: the table tells something.
    EXPECT_NE(MarkedText(pages[0]), MarkedText(bodies[0]));
    EXPECT_NE(MarkedText(pages[2]), MarkedText(bodies[2]));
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
        // "&copy" in an attribute is a reference to a browser.
        {"<head>", "/home/u/Art&copy", "<head><base href=\"file:///home/u/Art%26copy/\">"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithBase(c.page, c.folder, copy), c.copy) << c.page.toStdString();
}

// The preview's plain folder goes at the end only with nothing in it but the copy this window
// wrote: a page saved over the copy, or beside it, stays with its folder.
TEST(PreviewCopy, OnlyTheCopyThisWindowWroteGoes) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString folder = QDir(home.path()).filePath("Scrivlet Preview");
    const QString place = QDir(folder).filePath("temp.html");
    const QByteArray written = "<html>the preview</html>";
    const struct {
        const char* name;
        QByteArray inPlace; // what the copy holds at the end
        bool another;       // another file beside it
        bool copyGoes, folderGoes;
    } cases[] = {
        {"the copy as written", written, false, true, true},
        {"a page saved over it", "<html>the user's page</html>", false, false, false},
        {"a page saved beside it", written, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile copy(place);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(c.inPlace);
        copy.close();
        if (c.another) {
            QFile other(QDir(folder).filePath("saved.htm"));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        }
        RemovePreviewCopy(place, CopyMark(written));
        EXPECT_EQ(!QFile::exists(place), c.copyGoes);
        EXPECT_EQ(!QFileInfo::exists(folder), c.folderGoes);
        QDir(folder).removeRecursively();
    }
    qputenv("HOME", oldHome);
}

TEST(PreviewCopy, LeavesHiddenFoldersForAPlainOne) {
    EXPECT_EQ(PreviewCopyPlace("/tmp/x/temp.html"), "/tmp/x/temp.html");
    EXPECT_EQ(PreviewCopyPlace(QDir::home().filePath(".local/share/scrivlet/temp.html")),
              QDir::home().filePath("Scrivlet Preview/temp.html"));
}

} // namespace
} // namespace scrivlet::testing
