// The main window: layout, settings, the convert button, the close question.
#include "MainWindowFixture.h"

#include "app/convert/MakePage.h"
#include "app/desktop/qt/WindowPlacement.h"
#include "app/panes/qt/PaneCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrivlet::testing {
namespace {

// Checks a window nobody has used yet. Copy, Save and Preview need a result, so they must start
// disabled, while Open and Make Web Page start enabled. The captions are compared with their
// ampersands, because Qt keeps the access letter's marker in text().
TEST_F(MainWindowTest, LayoutAsDesigned) {
    auto form = MakeWindow();
    EXPECT_EQ(form->windowTitle(), "Ozmer Tavik Scrivlet");
    const struct {
        QPushButton* button;
        const char* caption;
        const char* hint;
        bool enabled;
    } buttons[] = {
        {form->OpenF, "Open &File", "Open a Text File, But you can Also Drop a File or Paste Text.",
         true},
        {form->Button1, "Make &Web Page", "Click to Convert from Text to HTML", true},
        {form->bCopy, "&Copy Result", "Copy Result for Pasting into Other Programs", false},
        {form->SaveB, "&Save Result", "Save Result as an HTML File", false},
        {form->Preview, "Preview", "Click to Display Result in Your Browser", false},
    };
    // pixelSize() returns -1 for a font sized in points, so comparing it with 11 also proves that
    // the size was set in pixels and does not follow the screen's resolution.
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->toolTip(), b.hint);
        EXPECT_EQ(b.button->isEnabled(), b.enabled) << b.caption;
        EXPECT_EQ(b.button->font().pixelSize(), 11);
    }
    EXPECT_EQ(form->Label1->text(), "www.ozmertavik.example");
    EXPECT_EQ(form->Label1->toolTip(), "Check for Updates");
    EXPECT_TRUE(form->Label1->font().bold() && form->Label1->font().underline());
    EXPECT_EQ(form->input->toolTip(), "Write or Paste Text, or Drop Text File Here");
    EXPECT_EQ(form->input->font().pixelSize(), 11);
    EXPECT_EQ(form->output->font().pixelSize(), 13);
    EXPECT_EQ(form->output->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form->Panel1->height(), 20);
    EXPECT_EQ(form->Splitter1->handleWidth(), 3);

    // Tab order: the source pane, the bar's buttons in their order, the result pane, the link,
    // the Tools button.
    QWidget* expected[] = {form->input,   form->Button1, form->bCopy,  form->SaveB, form->OpenF,
                           form->Preview, form->output,  form->Label1, form->Tools, form->input};
    // Qt's focus chain is a ring of the window's widgets, including those that Tab passes over,
    // such as plain containers. The loop steps on until a widget's policy accepts Tab. It looks at
    // the policy alone, not at isEnabled(), so the disabled Copy, Save and Preview buttons still
    // count as stops here.
    const auto nextTabStop = [](QWidget* w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // The source pane stands at both ends of the list, so the ten entries give nine steps and the
    // last one, from Tools back to the source pane, proves that the ring closes. A new Tab stop
    // must be added to the list at its place.
    for (std::size_t i = 0; i + 1 < std::size(expected); ++i)
        EXPECT_EQ(nextTabStop(expected[i]), expected[i + 1]) << i;
}

// The window is made with no settings written first, so what it shows are the built-in defaults.
// Other tests here expect the same point, 37, 574, as the sign that a settings file was not used.
TEST_F(MainWindowTest, FirstStartUsesDefaults) {
    auto form = MakeWindow();
    EXPECT_EQ(form->pos(), QPoint(37, 574));
    // expandedTo() takes the larger value in each direction. With a minimum hint of 400 by 150,
    // the expected size would be 400 by 165, so the test holds for fonts that need more room than
    // the default size gives.
    EXPECT_EQ(form->size(), QSize(384, 165).expandedTo(form->minimumSizeHint()));
    EXPECT_EQ(form->Session->OpenFolder, QDir::homePath());
    EXPECT_EQ(form->Session->Page().Folder, QDir::homePath());
}

// Goes through one settings file in four stages: written by a closing window, read by the next
// one, then replaced by a file with some bad values, and at last by plain rubbish.
TEST_F(MainWindowTest, SettingsRoundTripAndBadValues) {
    {
        auto form = MakeWindow();
        form->move(120, 80);
        form->resize(640, 480);
        // The slash at the end is there to be dropped: the file must hold the bare path, as
        // checked below. The root folder set as the save folder is the opposite case, since
        // without its slash nothing would be left of it.
        form->Session->OpenFolder = Scratch.path() + "/";
        // This is a copy of the session's page state, so the changed folder takes effect only once
        // SetCurrentPage() hands it back.
        PageState page = form->Session->Page();
        page.Folder = "/";
        form->Session->SetCurrentPage(page);
        EXPECT_TRUE(form->close());
    }
    // Opened after the block has ended, so the first window is closed and destroyed before its
    // settings are read from the file.
    QSettings written(Path("scrivlet.ini"), QSettings::IniFormat);
    EXPECT_EQ(written.value("window/left").toInt(), 120);
    EXPECT_EQ(written.value("window/width").toInt(), 640);
    EXPECT_EQ(written.value("dir/open").toString(), Scratch.path());
    EXPECT_EQ(written.value("dir/save").toString(), "/");

    auto again = MakeWindow();
    EXPECT_EQ(again->pos(), QPoint(120, 80));
    EXPECT_EQ(again->size(), QSize(640, 480));
    EXPECT_EQ(again->Session->OpenFolder, Scratch.path());

    // Each value falls back by itself. The left edge is no number and becomes 37, while the good
    // top edge of 12 is kept, and the folder that cannot be used gives way to the home folder.
    WriteBytes("scrivlet.ini", "[window]\nleft=abc\ntop=12\nwidth=\n[dir]\nopen=c:\\\n");
    auto bad = MakeWindow();
    EXPECT_EQ(bad->pos(), QPoint(37, 12));
    EXPECT_EQ(bad->Session->OpenFolder, QDir::homePath());

    // The length is passed because the first byte is zero: taken as a C string, the data would end
    // before it began and the file would be empty instead of corrupt.
    WriteBytes("scrivlet.ini", QByteArray("\x00\xFF\xFE[[[=\n\x01", 8));
    auto corrupt = MakeWindow();
    EXPECT_EQ(corrupt->pos(), QPoint(37, 574));
}

// PlaceWindow() gets the screens as plain rectangles, so screen layouts the test machine does not
// have can be tried without a window or the fixture. The rule in the table: the size is first cut
// to a screen's area, and the place changes only if the title bar would then be out of reach.
TEST(WindowPlacement, StoredPlaceIsKeptWithinReach) {
    // Worked from the table: a top edge of 1010 lies below this area's 1000 rows, so a window 165
    // high moves up to 1000 - 165 = 835. One far off to the right, 384 wide, ends at 1280 - 384 =
    // 896.
    const QRect left(0, 0, 1280, 1000);     // primary, a task bar below
    // This screen is 80 rows taller than the primary one, so rows 1000 to 1079 exist only from
    // column 1280 on. A window at 100, 1050 with a width of 400 is therefore on neither screen and
    // goes to the primary one, at 1000 - 100 = 900.
    const QRect right(1280, 0, 1920, 1080); // a second screen to its right
    const QList<QRect> both = {left, right};
    const struct {
        const char* name;
        QRect stored;
        QList<QRect> areas;
        // A place can be partly outside and still be right: at -300 a window 384 wide shows its
        // last 84 columns, enough to take hold of it, so it must come back unchanged.
        QRect placed;
    } cases[] = {
        {"on screen: unchanged", {37, 574, 384, 165}, {left}, {37, 574, 384, 165}},
        {"partly off screen: unchanged", {-300, 900, 384, 165}, {left}, {-300, 900, 384, 165}},
        {"absurd size: the screen's area", {0, 0, 100000, 100000}, {left}, {0, 0, 1280, 1000}},
        {"too tall, title bar seen: keeps its place",
         {200, 100, 300, 5000},
         {left},
         {200, 100, 300, 1000}},
        {"title bar below the screen: moved up", {37, 1010, 384, 165}, {left}, {37, 835, 384, 165}},
        {"far away: into the primary screen",
         {50000, -50000, 384, 165},
         {left},
         {896, 0, 384, 165}},
        {"wide and far left: bounded, then moved",
         {-50000, 10, 100000, 200},
         {left},
         {0, 10, 1280, 200}},
        {"on the second screen: its own area bounds it",
         {1400, 50, 3000, 3000},
         both,
         {1400, 50, 1920, 1080}},
        {"between the screens' heights: moved to the primary",
         {100, 1050, 400, 100},
         both,
         {100, 900, 400, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The primary area is passed separately from the list, as it is where a window goes that
        // can be reached on no screen.
        EXPECT_EQ(PlaceWindow(c.stored, c.areas, left, 20), c.placed);
    }
}

// The same mending as in the table above, but through a real window and the real screen: the
// mended place must be both shown and stored, so that the absurd numbers do not survive in the
// file.
TEST_F(MainWindowTest, AbsurdOrLostPlacesAreMendedAndWrittenBackAsTheyAre) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    WriteBytes("scrivlet.ini", "[window]\nleft=100000\ntop=100000\nwidth=100000\nheight=100000\n");
    auto form = MakeWindow();
    // contains() wants the whole frame inside the available area, so the size must have been cut
    // as well as the place moved.
    EXPECT_TRUE(screen.contains(form->frameGeometry())) << form->frameGeometry().x();
    // Taken before closing, as the place that the file must then hold. Together with the round
    // trip test, where resize(640, 480) is stored as a width of 640, the comparison needs a
    // platform whose window frame adds nothing to the size.
    const QRect shown = form->frameGeometry();
    EXPECT_TRUE(form->close());
    QSettings written(Path("scrivlet.ini"), QSettings::IniFormat);
    EXPECT_EQ(QRect(written.value("window/left").toInt(), written.value("window/top").toInt(),
                    written.value("window/width").toInt(), written.value("window/height").toInt()),
              shown);
}

// A file that cannot be understood must neither stop the window from closing nor raise an error
// message; closing replaces it with a good one.
TEST_F(MainWindowTest, DamagedSettingsAreRewrittenWithoutComplaint) {
    // Three kinds of damage: binary rubbish, nothing but zero bytes, and text with broken section
    // headings. The last literal has zero bytes inside, so its length of 26 must be corrected
    // whenever its text is changed.
    const QByteArray damaged[] = {QByteArray("\x00\xFF\xFE[[[=\n\x01", 8), QByteArray(300, '\0'),
                                  QByteArray("[window\nleft=\x00\x00=\xC3\n[[dir]]\n", 26)};
    for (const QByteArray& bytes : damaged) {
        WriteBytes("scrivlet.ini", bytes);
        auto form = MakeWindow();
        // A place that is neither the default nor in any of the damaged files, so finding 60 and
        // 70 afterwards proves that this close wrote them.
        form->move(60, 70);
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(Desk->Errors.isEmpty()) << Desk->Errors.join("|").toStdString();
        QSettings written(Path("scrivlet.ini"), QSettings::IniFormat);
        EXPECT_EQ(written.value("window/left").toInt(), 60);
        EXPECT_EQ(written.value("window/top").toInt(), 70);
        // Asked after the values were read, so it tells whether the rewritten file parses as a
        // proper INI file.
        EXPECT_EQ(written.status(), QSettings::NoError);
    }
}

// Whatever stands at the settings path but is no regular file is left as it is: the window starts
// with its defaults, and closing it writes nothing and reports nothing.
TEST_F(MainWindowTest, SettingsThatAreNoRegularFileAreNeitherReadNorReplaced) {
    // Holds a place unlike the defaults, so a window that followed the link would show itself by
    // opening at 5, 6.
    WriteBytes("other.ini", "[window]\nleft=5\ntop=6\n");
    const struct {
        const char* what;
        // Returns void because the ASSERT_ macros need that. A failed one leaves just the lambda,
        // and the loop then goes on with the case.
        std::function<void()> plant;
    } cases[] = {
        {"a FIFO", [this] { ASSERT_EQ(mkfifo(QFile::encodeName(Path("scrivlet.ini")), 0600), 0); }},
        {"a link to another file",
         [this] { ASSERT_TRUE(QFile::link(Path("other.ini"), Path("scrivlet.ini"))); }},
        {"a folder", [this] { ASSERT_TRUE(QDir().mkdir(Path("scrivlet.ini"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        const QFileInfo before(Path("scrivlet.ini"));
        auto form = MakeWindow(); // a FIFO would hold it here for ever
        EXPECT_EQ(form->pos(), QPoint(37, 574));
        form->move(60, 70);
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(Desk->Errors.isEmpty());
        const QFileInfo after(Path("scrivlet.ini"));
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isFile(), before.isFile());
        // The window was moved to 60, 70 before closing, so settings written through the link
        // would have changed these bytes.
        EXPECT_EQ(ReadBytes("other.ini"), "[window]\nleft=5\ntop=6\n");
        // One of the two calls does the work and the other fails without harm: remove() takes away
        // the FIFO or the link itself, not the link's target, and rmdir() the empty folder. The
        // path must be free before the next case plants its own thing there.
        QFile::remove(Path("scrivlet.ini"));
        QDir().rmdir(Path("scrivlet.ini"));
    }
}

TEST_F(MainWindowTest, AnOversizedSettingsFileIsIgnoredAndOnlyOurKeysAreWritten) {
    // Starts with a valid left edge of 5, the same as in the small file. The place at which the
    // window opens therefore tells whether the file was read: 5 if it was, 37 if it was ignored
    // for its size.
    QByteArray unknown = "[window]\nleft=5\n[junk]\n";
    // Stops at the first line that takes the text past 2 MiB, 2097152 bytes, so a limit raised
    // above that would need a longer file here.
    for (int i = 0; unknown.size() <= 2 * 1024 * 1024; ++i)
        unknown += "key" + QByteArray::number(i) + "=some value of no use\n";
    const struct {
        const char* what;
        QByteArray bytes;
        QPoint shownAt;
    } cases[] = {
        {"over the size", unknown, {37, 574}},
        {"small, with unknown keys", "[window]\nleft=5\n[junk]\nkey=1\n", {5, 574}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("scrivlet.ini", c.bytes);
        auto form = MakeWindow();
        EXPECT_EQ(form->pos(), c.shownAt);
        EXPECT_TRUE(form->close());
        const QByteArray written = ReadBytes("scrivlet.ini");
        EXPECT_LT(written.size(), 400);
        // One search covers both files, since key0, key1 and so on and the plain key all contain
        // the word. It also means that no setting of the program's own may have "key" in its name.
        EXPECT_FALSE(written.contains("key")) << written.toStdString();
        EXPECT_TRUE(written.contains("left=")) << written.toStdString();
    }
}

// A folder counts as private if it is a real folder that nobody else may write to. A link is
// refused even when it leads to a private folder, and so are a plain file and a missing path.
TEST_F(MainWindowTest, OwnFilesGoOnlyIntoFoldersOfTheUsersOwn) {
    const QString own = Path("own"), shared = Path("shared"), group = Path("group");
    for (const QString& f : {own, shared, group})
        ASSERT_TRUE(QDir().mkdir(f));
    // The modes are set with chmod because a mode given at creation is narrowed by the umask. The
    // sticky bit in 01777 keeps users from deleting each other's files but still lets anyone add
    // some, so that folder must be refused.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(group).constData(), 0775), 0);
    ASSERT_TRUE(QFile::link(own, Path("link")));
    WriteBytes("file", "x");
    const struct {
        QString folder;
        bool isPrivate;
    } cases[] = {{own, true},           {shared, false},       {group, false},
                 {Path("link"), false}, {Path("file"), false}, {Path("missing"), false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPrivateFolder(c.folder), c.isPrivate) << c.folder.toStdString();
    // Run from the tests' folder, which holds no build cache: the user's folders.
    const AppFiles files = AppFiles::Default();
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString& f : {files.Settings, files.PreviewPage})
        EXPECT_FALSE(f.startsWith(programDir)) << f.toStdString();
}

// The preview page has a fixed path, so a link may already be standing there. The link has to be
// replaced by a new file; opening the path for writing would follow it and overwrite the target.
TEST_F(MainWindowTest, PreviewNeverWritesThroughALink) {
    WriteBytes("victim.txt", "another user's file");
    ASSERT_TRUE(QFile::link(Path("victim.txt"), Path("temp.html")));
    auto form = MakeWindow();
    form->input->setPlainText("Title\nbody");
    form->Button1Click();
    form->PreviewClick();
    EXPECT_TRUE(Desk->Errors.isEmpty());
    EXPECT_EQ(ReadBytes("victim.txt"), "another user's file");
    EXPECT_FALSE(QFileInfo(Path("temp.html")).isSymLink());
    // The pane separates lines with a bare line feed, yet the expected page is made from text with
    // CR LF: the line ends are turned before the text is converted.
    EXPECT_EQ(ReadBytes("temp.html").toStdString(), WebPageFor("Title\r\nbody"));
    // Converting marked the result as modified, and closing would then ask whether to save it.
    // Clearing the mark lets close() go straight on to deleting the preview page.
    form->output->document()->setModified(false);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(QFileInfo::exists(Path("temp.html")));
}

// The message must name the folder where making the path failed, not the preview file. Below a
// plain file that is the file in the way; below a folder without write permission it is the first
// folder that could not be made.
TEST_F(MainWindowTest, AFolderForOwnFilesThatCannotBeMadeIsNamedWithItsReason) {
    WriteBytes("blocker", "x");
    ASSERT_TRUE(QDir().mkdir(Path("closed")));
    ASSERT_EQ(::chmod(QFile::encodeName(Path("closed")).constData(), 0500), 0);
    const struct {
        const char* preview;
        const char* folder; // the one named
        int error;
    } cases[] = {
        {"blocker/data/temp.html", "blocker", ENOTDIR},
        {"closed/data/temp.html", "closed/data", EACCES}, // root may write anywhere
    };
    for (const auto& c : cases) {
        if (c.error == EACCES && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(c.preview);
        // A new desktop for each case, so the count of exactly one error does not include the one
        // from the case before.
        Desk = std::make_shared<ScriptedDesktop>();
        // Built by hand, because the preview path has to lie below the blocked folder of this
        // case.
        auto form = std::make_unique<TForm1>(
            AppFiles{Path("scrivlet.ini"), Path(c.preview), Path("help.html")}, QStringList(),
            Desk);
        form->input->setPlainText("Title");
        form->Button1Click();
        form->PreviewClick();
        ASSERT_EQ(Desk->Errors.size(), 1);
        EXPECT_TRUE(Desk->Errors[0].contains(Path(c.folder) + ": " +
                                             QString::fromLocal8Bit(std::strerror(c.error))))
            << Desk->Errors[0].toStdString();
        // If the page could not be written there is nothing to show, so the browser must not be
        // started.
        EXPECT_TRUE(Desk->Opened.isEmpty());
        form->output->document()->setModified(false);
    }
}

// A maximized window's size is not one to restore later. The bytes must stay exactly the same, so
// the folders are not added to the file either.
TEST_F(MainWindowTest, MaximizedCloseLeavesSettingsAlone) {
    WriteBytes("scrivlet.ini", "[window]\nleft=5\n");
    auto form = MakeWindow();
    form->setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ReadBytes("scrivlet.ini"), "[window]\nleft=5\n");
}

TEST_F(MainWindowTest, UnwritableSettingsStillClose) {
    // A settings path below a plain file cannot be created, whoever runs the test.
    WriteBytes("blocker", "x");
    auto form = std::make_unique<TForm1>(
        AppFiles{Path("blocker/scrivlet.ini"), Path("temp.html"), Path("help.html")}, QStringList(),
        Desk);
    // Losing the settings is reported once but must not trap the user in the program, so close()
    // still succeeds.
    EXPECT_TRUE(form->close());
    ASSERT_EQ(Desk->Errors.size(), 1);
    EXPECT_TRUE(Desk->Errors.front().contains("blocker/scrivlet.ini"));
    // The system's own reason, not a guess.
    EXPECT_TRUE(Desk->Errors.front().contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << Desk->Errors.front().toStdString();
}

// The pane is compared by way of BytesFromPane(), as WebPageFor() gives the page in bytes and not
// in the pane's text.
TEST_F(MainWindowTest, ConvertFillsTheResultPane) {
    auto form = MakeWindow();
    form->input->setPlainText("My Page\nHello world.");
    form->Button1Click();
    EXPECT_EQ(BytesFromPane(form->output->toPlainText()), WebPageFor("My Page\r\nHello world."));
    EXPECT_TRUE(form->output->document()->isModified());
    EXPECT_TRUE(form->bCopy->isEnabled() && form->SaveB->isEnabled() && form->Preview->isEnabled());

    auto empty = MakeWindow();
    empty->Button1Click();
    // With an empty source the pane shows a message instead of a page, and since that is no result
    // worth keeping, Save stays disabled.
    EXPECT_EQ(empty->output->toPlainText(), "No Text to Convert\n\n");
    EXPECT_FALSE(empty->SaveB->isEnabled());
}

// Follows one undo history through hand edits, a save, a second conversion and a dropped file.
// Replacing the text with setPlainText() would clear that history, and work finished by hand would
// be lost for good.
TEST_F(MainWindowTest, EveryReplacedPageIsAStepOfTheResultPanesHistory) {
    auto form = MakeWindow();
    QPlainTextEdit* out = form->output;
    form->input->setPlainText("Title\nbody");
    form->Button1Click();
    const QString converted = out->toPlainText();
    out->moveCursor(QTextCursor::End);
    out->insertPlainText("<p>finished by hand");
    const QString finished = out->toPlainText();

    // Saving keeps the history; converting again replaces the page as one step.
    Desk->SaveAnswers.push_back(Path("page.htm"));
    // Saving clears the modified mark without touching the history. Qt ties the mark to a point in
    // that history, which is why undoing back to this text later shows it as unmodified again.
    form->SaveBClick();
    EXPECT_FALSE(out->document()->isModified());
    form->Button1Click();
    EXPECT_EQ(out->toPlainText(), converted);
    EXPECT_TRUE(out->document()->isModified());
    out->undo();
    EXPECT_EQ(out->toPlainText(), finished);
    EXPECT_FALSE(out->document()->isModified()); // back at the saved page
    out->redo();
    EXPECT_EQ(out->toPlainText(), converted);

    // A dropped page, the same.
    WriteBytes("other.htm", "<html>other</html>");
    // The .htm file lands in the result pane, whereas the .txt file dropped further down goes to
    // the source pane.
    form->WMDropFiles(Path("other.htm"));
    EXPECT_EQ(out->toPlainText(), "<html>other</html>");
    out->undo();
    EXPECT_EQ(out->toPlainText(), converted);
    out->undo();
    EXPECT_EQ(out->toPlainText(), finished);

    // Reading the source again in another code page can be taken back in its pane too.
    WriteBytes("text.txt", "\xa5");
    form->WMDropFiles(Path("text.txt"));
    // The file's single byte, A5, is the yen sign in windows-1252 and a capital A with ogonek in
    // windows-1250, so reading it again in the other code page has to change the text.
    const QString read1252 = form->input->toPlainText();
    Desk->EncodingAnswers = {"windows-1250"};
    form->ReopenWithEncoding();
    EXPECT_NE(form->input->toPlainText(), read1252);
    form->input->undo();
    EXPECT_EQ(form->input->toPlainText(), read1252);
}

// An empty first line leaves the page without a title, so converting writes the promotional line
// into the source pane itself. The rest of the source stays as it was.
TEST_F(MainWindowTest, PromotionalLineChangesTheSourcePane) {
    auto form = MakeWindow();
    form->input->setPlainText("\nsecond");
    form->Button1Click();
    EXPECT_EQ(form->input->toPlainText(), "Visit www.ozmertavik.example for Web Tools\nsecond");
}

// The scripted answers stand for the user: true or false for the question, then a path for the
// Save dialog. A yes with no path is a cancelled dialog. Both that and a failed save must keep the
// window open, or the page would be lost.
TEST_F(MainWindowTest, CloseQuestionPaths) {
    const struct {
        const char* name;
        bool modified;
        std::deque<bool> answers;
        QString saveTo;
        bool closes;
        bool written;
        int errors;
    } cases[] = {
        {"unmodified asks nothing", false, {}, "", true, false, 0},
        {"no", true, {false}, "", true, false, 0},
        {"yes then cancel keeps the window", true, {true}, "", false, false, 0},
        {"yes then save", true, {true}, "page.htm", true, true, 0},
        {"yes then unwritable", true, {true}, "nofolder/page.htm", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk = std::make_shared<ScriptedDesktop>();
        Desk->AskAnswers = c.answers;
        if (!c.saveTo.isEmpty())
            Desk->SaveAnswers.push_back(Path(c.saveTo));
        // The case that saves leaves its page behind, and the next one expects no page, so each
        // pass starts by removing it.
        QFile::remove(Path("page.htm"));
        auto form = MakeWindow();
        form->input->setPlainText("Title\nbody");
        form->Button1Click();
        // Comes after the conversion, which sets the mark itself; in the other order the
        // unmodified case would be asked the question too.
        form->output->document()->setModified(c.modified);
        EXPECT_EQ(form->close(), c.closes);
        EXPECT_EQ(Desk->Asked.size(), c.modified ? 1 : 0);
        if (c.modified) {
            EXPECT_EQ(Desk->Asked.front(), "Save, then Exit?");
        }
        EXPECT_EQ(QFile::exists(Path("page.htm")), c.written);
        if (c.written) {
            EXPECT_EQ(ReadBytes("page.htm").toStdString(), WebPageFor("Title\r\nbody"));
        }
        EXPECT_EQ(Desk->Errors.size(), c.errors);
        // Only a page really written counts as saved. After a plain no the window closes, but the
        // document keeps its mark.
        EXPECT_EQ(form->output->document()->isModified(), c.modified && !c.written);
        // Saved on the way out, the page does not move the Save dialog's folder.
        if (c.closes) {
            EXPECT_EQ(
                QSettings(Path("scrivlet.ini"), QSettings::IniFormat).value("dir/save").toString(),
                QDir::homePath());
        }
    }
}

TEST_F(MainWindowTest, KeysInThePanes) {
    auto form = MakeWindow();
    form->input->setPlainText("Title");
    form->Button1Click(); // every button of the bar enabled
    Start(*form);
    // Focus belongs to the active window, so without this focusWidget() could not be relied on to
    // report where a key has moved it.
    QApplication::setActiveWindow(form.get());
    const QString pageBefore = form->output->toPlainText();
    const struct {
        const char* name;
        QPlainTextEdit* pane;
        int key;
        Qt::KeyboardModifiers mods;
        // Qt carries a key's text apart from its code, and an edit pane inserts the text. Tab and
        // Alt+X therefore bring theirs along, so that a pane which wrongly typed them would be
        // caught.
        const char* text;
        QWidget* focusAfter;
        const char* typed; // what the pane gained at its end
    } cases[] = {
        {"Tab leaves the source pane", form->input, Qt::Key_Tab, {}, "\t", form->Button1, ""},
        {"Shift+Tab leaves it backwards, to the Tools button", form->input, Qt::Key_Backtab,
         Qt::ShiftModifier, "", form->Tools, ""},
        {"Tab leaves the result pane for the link",
         form->output,
         Qt::Key_Tab,
         {},
         "\t",
         form->Label1,
         ""},
        {"Shift+Tab from the result pane", form->output, Qt::Key_Backtab, Qt::ShiftModifier, "",
         form->Preview, ""},
        {"Ctrl+Tab types a tab", form->input, Qt::Key_Tab, Qt::ControlModifier, "\t", form->input,
         "\t"},
        {"Ctrl+Tab in the result pane", form->output, Qt::Key_Tab, Qt::ControlModifier, "\t",
         form->output, "\t"},
        {"Alt+X is no access letter", form->input, Qt::Key_X, Qt::AltModifier, "x", form->input,
         ""},
        {"Alt+Q neither", form->output, Qt::Key_Q, Qt::AltModifier, "q", form->output, ""},
        {"a plain letter types", form->input, Qt::Key_X, {}, "x", form->input, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases move the focus and add text, so each one starts afresh: focus in its own
        // pane and the cursor at the end, where anything typed must appear as a suffix.
        c.pane->setFocus();
        c.pane->moveCursor(QTextCursor::End);
        const QString before = c.pane->toPlainText();
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
        QApplication::sendEvent(c.pane, &press);
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter);
        EXPECT_EQ(c.pane->toPlainText(), before + c.typed);
    }

    // An access letter still works from a pane.
    form->input->setFocus();
    form->input->setPlainText("Other");
    // W is the access letter of the Make Web Page button. The pane must let the key through to the
    // button without typing the letter, so the source stays "Other".
    QKeyEvent altW(QEvent::KeyPress, Qt::Key_W, Qt::AltModifier, "w");
    QApplication::sendEvent(form->input, &altW);
    EXPECT_EQ(form->input->toPlainText(), "Other");
    EXPECT_NE(form->output->toPlainText(), pageBefore);
}

TEST_F(MainWindowTest, CloseDeletesPreviewAndOwnClipboard) {
    // Stands for a page left by an earlier run. This window never shows a preview, yet closing it
    // must delete the file all the same.
    WriteBytes("temp.html", "left over");
    auto form = MakeWindow();
    form->input->setPlainText("Page");
    form->Button1Click();
    form->bCopyClick();
    QClipboard* clipboard = QApplication::clipboard();
    EXPECT_EQ(clipboard->text(), form->output->toPlainText());
    form->output->document()->setModified(false);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(QFile::exists(Path("temp.html")));
    // The text came from this window's Copy button, so closing takes it back from the clipboard.
    // The second window below has copied nothing and must leave the clipboard alone.
    EXPECT_EQ(clipboard->text(), "");

    // Another program's clipboard content stays.
    clipboard->setText("someone else's");
    auto other = MakeWindow();
    EXPECT_TRUE(other->close());
    EXPECT_EQ(clipboard->text(), "someone else's");
}

} // namespace
} // namespace scrivlet::testing
