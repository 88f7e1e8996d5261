// Files coming in (open, drop, command line) and the page going out (copy, save, preview),
// with the faults that must lose nothing.
#include "MainWindowFixture.h"

#include "app/convert/MakePage.h"
#include "app/desktop/FileSizeSignal.h"
#include "app/panes/qt/PaneCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QStringEncoder>
#include <QTextCursor>
#include <QUrl>

#include <functional>

#include <QProgressDialog>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scrivlet::testing {
namespace {

// The window title these tests expect after a load or a save: the running program's own path with
// native separators, one space, then the file as given. The argument must already be in the form
// the window uses, which in these tests is a full path.
QString Caption(const QString& file) {
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + " " + file;
}

// Plays a whole drag by hand: an enter event carrying the files as local URLs, then the drop.
// sendEvent returns after the handlers have run, so the mime data can live on this function's
// stack.
void Drop(TForm1& form, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    // A failed ASSERT returns from this helper, not from the test that called it. The drop is then
    // not sent and the caller's own checks run on.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
}

TEST_F(MainWindowTest, OpenFileLoadsSourceAndMovesOpenFolder) {
    // The two lines end differently, the first with a line feed and the second with a lone
    // carriage return. Both must show as line breaks in the pane.
    WriteBytes("noext", "line one\nline two\r");
    // One answer is queued for two clicks, so the second click below finds none left and stands
    // for a cancelled dialog.
    Desk->OpenAnswers.push_back(Path("noext"));
    auto form = MakeWindow();
    // Opening a file moves the folder of the open dialog but must leave the page's own folder and
    // name alone, so the folder is noted before the click.
    const QString saveFolderBefore = form->Session->Page().Folder;
    form->OpenFClick();
    EXPECT_EQ(form->input->toPlainText(), "line one\nline two\n");
    EXPECT_EQ(form->Session->OpenFolder, Scratch.path());
    EXPECT_EQ(form->windowTitle(), Caption(Path("noext")));
    EXPECT_EQ(form->Session->Page().Folder, saveFolderBefore);
    EXPECT_EQ(form->Session->Page().FileName, "");
    // The dialog was given the home folder because the move to the scratch folder came after it
    // was answered.
    EXPECT_EQ(Desk->LastOpenFolder, QDir::homePath());

    form->OpenFClick(); // cancelled: nothing changes
    EXPECT_EQ(form->input->toPlainText(), "line one\nline two\n");
}

TEST_F(MainWindowTest, DropChoosesThePaneByExtension) {
    WriteBytes("a.TXT", "dropped text");
    WriteBytes("b.shtml", "<p>page\n</p>");
    WriteBytes("c.tar", "archive");
    auto form = MakeWindow();

    // The drag is accepted whatever the extension, as Drop asserts. It is the drop that leaves
    // both the pane and the title untouched for a kind it does not know.
    Drop(*form, {Path("c.tar")});
    EXPECT_EQ(form->input->toPlainText(), "");
    EXPECT_EQ(form->windowTitle(), "Ozmer Tavik Scrivlet");

    // The first file of a multiple drop is loaded and the page behind it is not, so the output
    // stays empty and saving stays disabled. The upper-case extension shows that case does not
    // matter.
    Drop(*form, {Path("a.TXT"), Path("b.shtml")});
    EXPECT_EQ(form->input->toPlainText(), "dropped text");
    EXPECT_EQ(form->output->toPlainText(), "");
    EXPECT_EQ(form->Session->Page().FileName, Path("a.TXT"));
    EXPECT_EQ(form->Session->Page().Folder, Scratch.path());
    EXPECT_FALSE(form->SaveB->isEnabled());

    // A dropped page replaces what the output pane held, and it counts as unmodified because it
    // matches its file.
    form->output->setPlainText("edited");
    Drop(*form, {Path("b.shtml")});
    EXPECT_EQ(form->output->toPlainText(), "<p>page\n</p>");
    EXPECT_FALSE(form->output->document()->isModified());
    EXPECT_TRUE(form->bCopy->isEnabled() && form->SaveB->isEnabled() && form->Preview->isEnabled());
    EXPECT_EQ(form->windowTitle(), Caption(Path("b.shtml")));
    EXPECT_EQ(form->Session->Page().FileName, Path("b.shtml"));
}

TEST_F(MainWindowTest, CommandLineTextIsConvertedAtOnce) {
    WriteBytes("notes.txt", "Notes\r\nbody.");
    auto form = MakeWindow({Path("notes.txt")});
    Start(*form);
    // The expected page is built from the raw text with its \r\n, while the actual one has been
    // through the pane. They agree only if BytesFromPane undoes the pane's line breaks.
    EXPECT_EQ(BytesFromPane(form->output->toPlainText()), WebPageFor("Notes\r\nbody."));
    EXPECT_EQ(form->windowTitle(), Caption(Path("notes.txt")));
    EXPECT_EQ(form->Session->Page().Folder, Scratch.path());
    // Text from the command line sets the page's folder but no name, whereas the same kind of file
    // dropped on the window sets its full path as the name.
    EXPECT_EQ(form->Session->Page().FileName, "");
    EXPECT_TRUE(form->SaveB->isEnabled());

    EXPECT_EQ(Desk->Informed, QStringList{Path("notes.txt") + " Open as Web Page."});
    // The work on the command-line file belongs to the first showing. Hiding and showing again
    // must not repeat it, or a second notice would be counted.
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(Desk->Informed.size(), 1);
}

TEST_F(MainWindowTest, CommandLinePageAndOtherKinds) {
    WriteBytes("page.htm", "<html>\r\n</html>\r\n");
    auto page = MakeWindow({Path("page.htm")});
    Start(*page);
    EXPECT_EQ(page->output->toPlainText(), "<html>\n</html>\n");
    EXPECT_FALSE(page->output->document()->isModified());
    // A page from the command line is held by its bare name beside its folder; a dropped one is
    // held by its full path.
    EXPECT_EQ(page->Session->Page().FileName, "page.htm");
    EXPECT_EQ(page->Session->Page().Folder, Scratch.path());
    EXPECT_TRUE(page->Preview->isEnabled());

    // This test writes no such picture. The notice repeats the argument as it was given, and
    // nothing reaches the output pane.
    auto other = MakeWindow({"picture.png"});
    Start(*other);
    EXPECT_EQ(other->output->toPlainText(), "");
    EXPECT_EQ(Desk->Informed.back(), "picture.png Open as Web Page.");
}

TEST_F(MainWindowTest, UnreadableFilesChangeNothing) {
    // The lengths are spelled out because a QByteArray made from a plain literal would stop at the
    // first zero byte. Here 4 + 1 + 4 gives 9.
    WriteBytes("binary.txt", QByteArray("text\0more", 9));
    // Five bytes: the byte-order mark, one whole unit for t, then half a unit, so the text cannot
    // be divided into 16-bit units.
    WriteBytes("odd.txt", QByteArray("\xFF\xFEt\0x", 5));
    // After the mark and t comes D800, the first half of a surrogate pair, followed by a plain x
    // where the second half would have to be.
    WriteBytes("surrogate.txt", QByteArray("\xFF\xFEt\0\x00\xD8x\0", 8));
    // Big endian this time: the mark, t, then a unit of two zero bytes. Zero bytes are normal
    // inside UTF-16, so the check has to look at whole units.
    WriteBytes("nul16.txt", QByteArray("\xFE\xFF\0t\0\0", 6));
    {
        QFile big(Path("big.txt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(300ll * 1024 * 1024)); // sparse: costs no disk
    }
    QDir(Scratch.path()).mkdir("folder.txt");
    // The link exists but its target does not. The error must still name the link, since that is
    // the path the user dropped.
    QFile::link(Path("gone.txt"), Path("broken.txt"));
    ASSERT_EQ(mkfifo(Path("pipe.txt").toLocal8Bit().constData(), 0600), 0);
    // The .txt name gets the device past the choice by extension, so the refusal has to come from
    // looking at what the link leads to.
    QFile::link("/dev/zero", Path("endless.txt"));

    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{"missing.txt", "No such file"},
                 {"folder.txt", "folder"},
                 {"broken.txt", "No such file"},
                 {"binary.txt", "not a text file"},
                 {"odd.txt", "not valid UTF-16 little endian"},
                 {"surrogate.txt", "unpaired surrogate"},
                 {"nul16.txt", "holds U+0000"},
                 {"big.txt", "larger than 256 MB"},
                 // Neither may hold the window up: a pipe without a writer, a device without end.
                 {"pipe.txt", "not a regular file"},
                 {"endless.txt", "not a regular file"}};
    // One window serves all the cases, so anything a failed load left behind would also show up in
    // the cases after it.
    auto form = MakeWindow();
    form->input->setPlainText("keep me");
    const QString caption = form->windowTitle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Desk->Errors.clear();
        Drop(*form, {Path(c.file)});
        ASSERT_EQ(Desk->Errors.size(), 1);
        EXPECT_TRUE(Desk->Errors.front().contains(Path(c.file)));
        EXPECT_TRUE(Desk->Errors.front().contains(c.reason)) << Desk->Errors.front().toStdString();
        EXPECT_EQ(form->input->toPlainText(), "keep me");
        EXPECT_EQ(form->windowTitle(), caption);
        EXPECT_EQ(form->Session->Page().FileName, "");
    }
}

TEST_F(MainWindowTest, PagesGoOutInTheEncodingTheyCameIn) {
    const QByteArray utf8 = "<p>caf\xC3\xA9 \xE2\x80\x94 \xE4\xB8\xAD</p>\r\n";
    // Not valid UTF-8: E9 opens a three-byte sequence and A0 could continue it, but the line feed
    // cannot. The file is therefore taken as single-byte text.
    const QByteArray latin = "<p>caf\xE9\xA0\n</p>"; // with a no-break space
    WriteBytes("utf8.html", utf8);
    WriteBytes("latin.htm", latin);
    auto form = MakeWindow();

    Drop(*form, {Path("utf8.html")});
    Desk->SaveAnswers.push_back(Path("out-utf8.htm"));
    form->SaveBClick();
    EXPECT_EQ(ReadBytes("out-utf8.htm"), utf8);

    Drop(*form, {Path("latin.htm")});
    Desk->SaveAnswers.push_back(Path("out-latin.htm"));
    form->SaveBClick();
    // The characters keep their bytes, but the bare line feed that came in goes out as \r\n.
    EXPECT_EQ(ReadBytes("out-latin.htm"), "<p>caf\xE9\xA0\r\n</p>");

    // Typed characters the code page cannot hold go out as references.
    form->output->moveCursor(QTextCursor::End);
    // This is U+4E2D, which is 20013 in decimal, hence the &#20013; expected below. The no-break
    // space fits the code page and must stay the single byte A0.
    form->output->insertPlainText(QString::fromUtf8("\xE4\xB8\xAD"));
    Desk->SaveAnswers.push_back(Path("out-latin.htm"));
    form->SaveBClick();
    EXPECT_EQ(ReadBytes("out-latin.htm"), "<p>caf\xE9\xA0\r\n</p>&#20013;");
}

// UTF-16 text with its byte-order mark, as Windows editors save "Unicode" text: converted like
// the same text in UTF-8, and a UTF-16 page saved back in its own byte order.
TEST_F(MainWindowTest, Utf16FilesAreText) {
    const QString text = QString::fromUtf8("Caf\xC3\xA9 \xE2\x98\x83\r\nline two.");
    // The return type is written out so that the bytes are produced while the temporary encoder
    // still exists; a deduced type would hold a pointer to it. A new encoder for each call also
    // writes the mark each time.
    const auto utf16 = [](QStringConverter::Encoding e, const QString& t) -> QByteArray {
        return QStringEncoder(e, QStringConverter::Flag::WriteBom)(t);
    };
    WriteBytes("utf8.txt", text.toUtf8());
    WriteBytes("le.txt", utf16(QStringConverter::Utf16LE, text));
    WriteBytes("be.txt", utf16(QStringConverter::Utf16BE, text));
    auto form = MakeWindow();
    Drop(*form, {Path("utf8.txt")});
    form->Button1Click();
    const QString page = form->output->toPlainText();
    for (const char* name : {"le.txt", "be.txt"}) {
        SCOPED_TRACE(name);
        Drop(*form, {Path(name)});
        // replace changes the string in place, so it works on a copy of the constant text.
        EXPECT_EQ(form->input->toPlainText(), QString(text).replace("\r\n", "\n"));
        form->Button1Click();
        EXPECT_EQ(form->output->toPlainText(), page);
    }

    // The second character, U+1F600, takes a surrogate pair in UTF-16. A proper pair must pass
    // where the lone half in the unreadable files is refused.
    const QString html = QString::fromUtf8("<p>\xE4\xB8\xAD \xF0\x9F\x98\x80</p>\r\n<p>x</p>");
    // The same window and the same file name are used for both orders, so the order has to be
    // taken afresh from the file at each load, not kept from the one before.
    for (const auto order : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        WriteBytes("page.htm", utf16(order, html));
        Drop(*form, {Path("page.htm")});
        EXPECT_EQ(form->output->toPlainText(), QString(html).replace("\r\n", "\n"));
        Desk->SaveAnswers.push_back(Path("out.htm"));
        form->SaveBClick();
        EXPECT_EQ(ReadBytes("out.htm"), utf16(order, html));
    }
}

TEST_F(MainWindowTest, CopySaveAndPreview) {
    auto form = MakeWindow();
    form->input->setPlainText("Title\nText.");
    form->Button1Click();

    form->bCopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), form->output->toPlainText());
    // Sizes are compared, not texts, because selectedText marks line ends with U+2029 where
    // toPlainText has line feeds.
    EXPECT_EQ(form->output->textCursor().selectedText().size(), form->output->toPlainText().size());

    // Cancelling leaves the page unsaved.
    form->SaveBClick();
    EXPECT_TRUE(form->output->document()->isModified());

    // The expected bytes are read back from the pane after the save, so the check holds whether
    // the x replaces the selection left by copying or joins the text.
    form->output->insertPlainText("x");
    Desk->SaveAnswers.push_back(Path("page.htm"));
    form->SaveBClick();
    EXPECT_FALSE(form->output->document()->isModified());
    EXPECT_EQ(ReadBytes("page.htm"),
              QByteArray::fromStdString(BytesFromPane(form->output->toPlainText())));
    EXPECT_EQ(form->windowTitle(), Caption(Path("page.htm")));
    // No answer is queued, so this save is cancelled; it serves to show which folder and name the
    // dialog is offered after a successful save.
    form->SaveBClick();
    EXPECT_EQ(Desk->LastSaveFolder, Scratch.path());
    EXPECT_EQ(Desk->LastSaveName, Path("page.htm"));

    // The copy names the saved page's folder as its base; the saved page stays as it was.
    form->output->insertPlainText("y");
    const QByteArray saved = ReadBytes("page.htm");
    form->PreviewClick();
    const QString base =
        "<base href=\"" + QUrl::fromLocalFile(Scratch.path() + "/").toString() + "\">";
    EXPECT_EQ(ReadBytes("temp.html"),
              QByteArray::fromStdString(BytesFromPane(base + form->output->toPlainText())));
    EXPECT_EQ(ReadBytes("page.htm"), saved);
    ASSERT_EQ(Desk->Opened.size(), 1);
    EXPECT_EQ(Desk->Opened.front(), QUrl::fromLocalFile(Path("temp.html")));
    EXPECT_TRUE(form->output->document()->isModified()); // preview is no save

    Desk->OpenUrlResult = false;
    form->PreviewClick();
    // Comparing the whole list also shows that the earlier preview, which did open, gave no
    // warning.
    EXPECT_EQ(Desk->Warned, QStringList{"Browser not Found.\nPreview Impossible."});

    form->Label1Click();
    EXPECT_EQ(Desk->Opened.back(), QUrl("http://www.ozmertavik.example"));
}

TEST_F(MainWindowTest, FailedWritesLoseNothing) {
    // An ordinary file used as if it were a folder: every path below it fails to open, whatever
    // the user's permissions.
    WriteBytes("blocker", "x");
    WriteBytes("old.htm", "old content");
    // Built directly and not through MakeWindow so that the preview copy's path also lies below
    // the blocker.
    auto form = std::make_unique<TForm1>(
        AppFiles{Path("scrivlet.ini"), Path("blocker/temp.html"), Path("help.html")}, QStringList(),
        Desk);
    // The long run of letters makes the page far larger than the 4096 bytes allowed further down,
    // so the write is bound to hit the limit.
    form->input->setPlainText("Title\n" + QString(20000, 'a'));
    form->Button1Click();
    const QString caption = form->windowTitle();

    // A folder that cannot exist: save and preview report it and change nothing.
    Desk->SaveAnswers.push_back(Path("blocker/page.htm"));
    form->SaveBClick();
    ASSERT_EQ(Desk->Errors.size(), 1);
    EXPECT_TRUE(Desk->Errors.front().contains(Path("blocker/page.htm")));
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_EQ(form->Session->Page().Folder, QDir::homePath());
    form->PreviewClick();
    EXPECT_EQ(Desk->Errors.size(), 2);
    EXPECT_TRUE(Desk->Opened.isEmpty());

    // A full disk, stood in for by a file-size limit: the old file keeps its content.
    IgnoreFileSizeSignal();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    // The soft limit alone is lowered. An ordinary process may raise it again up to the hard
    // limit, but could not raise a lowered hard limit.
    tiny.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &tiny);
    Desk->SaveAnswers.push_back(Path("old.htm"));
    form->SaveBClick();
    // Restored before the next ASSERT, which may leave the test early; the limit would otherwise
    // hold for every later write of the test program.
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_EQ(Desk->Errors.size(), 3);
    EXPECT_TRUE(Desk->Errors.back().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << Desk->Errors.back().toStdString();
    // A save that emptied the old file before writing the new content would fail here.
    EXPECT_EQ(ReadBytes("old.htm"), "old content");
    EXPECT_EQ(form->windowTitle(), caption);
}

TEST_F(MainWindowTest, FileSizeLimitIsAnOrdinaryFailedWrite) {
    auto form = MakeWindow();
    form->input->setPlainText("Title\n" + QString(20000, 'a'));
    form->Button1Click();
    // The signal's action and the limit are changed in a child process, so the test program keeps
    // its own. If the signal does end the child, that shows up as a failed check here and not as
    // the end of the whole run.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // As the program starts: the signal's default action, then the program's own setup.
        std::signal(SIGXFSZ, SIG_DFL);
        // Writing past the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write fails with EFBIG and can be reported like other errors.
        IgnoreFileSizeSignal();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = form->WriteResultFile(Path("limited.htm"));
        const bool told = Desk->Errors.size() == 1 &&
                          Desk->Errors.front().contains(QString::fromLocal8Bit(strerror(EFBIG)));
        // The exit status is the one result the parent reads: 0 when the write failed and exactly
        // one error gave the reason. _exit skips destructors and exit handlers, which belong to
        // the parent's copy.
        _exit(!written && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The part that did fit under the limit must not be left behind under the page's name.
    EXPECT_FALSE(QFile::exists(Path("limited.htm")));
}

TEST_F(MainWindowTest, FailedSaveKeepsThePageCountedAsUnsaved) {
    WriteBytes("blocker", "x");
    const struct {
        const char* name;
        bool byClosing; // Yes at the close question instead of Save Result
        QString saveTo; // empty: the dialog is cancelled
        bool modifiedAfter;
    } cases[] = {
        {"save cancelled", false, "", true},
        {"close, save cancelled", true, "", true},
        {"saved", false, "page.htm", false},
        {"save failed", false, "blocker/page.htm", true},
        {"close, save failed", true, "blocker/page.htm", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaced before the window is made, since a window receives its desktop when it is
        // constructed. Answers and errors from one case cannot reach the next.
        Desk = std::make_shared<ScriptedDesktop>();
        auto form = MakeWindow();
        form->input->setPlainText("Title\nbody");
        form->Button1Click();
        // A null string is the scripted form of a cancelled dialog.
        Desk->SaveAnswers.push_back(c.saveTo.isEmpty() ? QString() : Path(c.saveTo));
        if (c.byClosing) {
            Desk->AskAnswers = {true};
            // Yes was answered but no save took place, so the window must refuse to close and keep
            // the page.
            EXPECT_FALSE(form->close());
        } else {
            form->SaveBClick();
        }
        EXPECT_EQ(form->output->document()->isModified(), c.modifiedAfter);
        // The close question comes back exactly when the page is still unsaved.
        Desk->Asked.clear();
        // No at the question lets the window close even with an unsaved page, so both outcomes
        // close and the count of questions tells them apart.
        Desk->AskAnswers = {false};
        EXPECT_TRUE(form->close());
        EXPECT_EQ(Desk->Asked.size(), c.modifiedAfter ? 1 : 0);
    }
}

TEST_F(MainWindowTest, PipesAndDevicesAreRefusedEveryWay) {
    ASSERT_EQ(mkfifo(Path("pipe.txt").toLocal8Bit().constData(), 0600), 0);
    const struct {
        const char* way;
        // Takes the owning pointer by reference because the command-line case must put a new
        // window in its place: the arguments are handed over at construction.
        std::function<void(std::unique_ptr<TForm1>&)> load;
    } cases[] = {
        {"command line",
         [this](std::unique_ptr<TForm1>& form) {
             form = MakeWindow({Path("pipe.txt")});
             Start(*form);
         }},
        {"open file",
         [this](std::unique_ptr<TForm1>& form) {
             Desk->OpenAnswers.push_back(Path("pipe.txt"));
             form->OpenFClick();
         }},
        {"drop", [this](std::unique_ptr<TForm1>& form) { Drop(*form, {Path("pipe.txt")}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        Desk->Errors.clear();
        auto form = MakeWindow();
        c.load(form);
        ASSERT_EQ(Desk->Errors.size(), 1);
        EXPECT_TRUE(Desk->Errors.front().contains(Path("pipe.txt")));
        EXPECT_TRUE(Desk->Errors.front().contains("not a regular file"));
        EXPECT_EQ(form->input->toPlainText(), "");
    }
}

// Records every progress box as it gets its title: the title, and whether the window it
// belongs to is on the screen by then.
class ProgressWatch : public QObject {
public:
    // Taken down as the event arrives, because the box may be gone and the window shown by the
    // time the test looks. Parent is kept for comparison and is not followed later.
    struct Seen {
        QString Title;
        QWidget* Parent;
        bool ParentVisible;
    };
    QList<Seen> Boxes;

    // A filter on the application object sees the events of every object in the main thread, so
    // boxes are caught without the window having to expose them.
    ProgressWatch() { QApplication::instance()->installEventFilter(this); }
    ~ProgressWatch() override { QApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::WindowTitleChange && watched->inherits("QProgressDialog")) {
            auto* box = static_cast<QWidget*>(watched);
            QWidget* parent = box->parentWidget();
            Boxes.push_back({box->windowTitle(), parent, parent && parent->isVisible()});
        }
        // False passes the event on, so watching changes nothing in how the box behaves.
        return false;
    }
};

TEST_F(MainWindowTest, LongWorkShowsProgressInTheVisibleWindow) {
    WriteBytes("notes.txt", "Notes\r\nbody.");
    // Declared before the window, so it would catch a box put up during construction, and it is
    // destroyed after the window.
    ProgressWatch watch;
    auto form = MakeWindow({Path("notes.txt")});
    // Nothing is loaded before the window shows, so a large file cannot keep it hidden.
    EXPECT_EQ(form->output->toPlainText(), "");
    EXPECT_TRUE(watch.Boxes.isEmpty());
    Start(*form);
    EXPECT_FALSE(form->output->toPlainText().isEmpty());
    Drop(*form, {Path("notes.txt")});
    // Checked before the loop, which would pass without testing anything if the list were empty.
    ASSERT_GE(watch.Boxes.size(), 3); // loading and converting at start, loading the drop
    for (const auto& box : watch.Boxes) {
        EXPECT_EQ(box.Title, "Ozmer Tavik Scrivlet");
        EXPECT_EQ(box.Parent, form.get());
        EXPECT_TRUE(box.ParentVisible);
    }
}

TEST_F(MainWindowTest, HelpOpensTheHelpPage) {
    auto form = MakeWindow();
    form->HelpRequested();
    EXPECT_EQ(Desk->Errors.size(), 1); // no help page in the scratch folder
    WriteBytes("help.html", "<html></html>");
    form->HelpRequested();
    // One entry after two requests: the first, with the page missing, reported an error and opened
    // nothing.
    ASSERT_EQ(Desk->Opened.size(), 1);
    EXPECT_EQ(Desk->Opened.front(), QUrl::fromLocalFile(Path("help.html")));
}

} // namespace
} // namespace scrivlet::testing
