// The window on a desktop: its icon, where it opens, files handed over by the desktop entry,
// and what it tells when the desktop has no program to open a page with.
#include "MainWindowFixture.h"

#include "ColMemo/qt/QtColor.h"
#include "app/convert/MakePage.h"
#include "app/desktop/qt/PageHandler.h"
#include "app/desktop/qt/ProgramIcon.h"
#include "app/desktop/qt/WindowPlacement.h"
#include "app/panes/qt/PaneCodec.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

namespace scrivlet::testing {
namespace {

TEST(ProgramIconTest, IconResourceIsLinkedIn) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull()) << "the icon's resources are not linked into the program";
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).size(), QSize(64, 64));
}

TEST(WindowPlacement, FirstWindowFitsWholeInTheArea) {
    const QRect area(0, 0, 640, 492); // 1280x1024 at scale 2, a task bar below
    const struct {
        const char* name;
        QRect frame, fitted;
    } cases[] = {
        {"inside: unchanged", {37, 100, 398, 176}, {37, 100, 398, 176}},
        {"bottom below the area: moved up", {37, 574, 398, 176}, {37, 316, 398, 176}},
        {"right of the area: moved left", {600, 10, 398, 176}, {242, 10, 398, 176}},
        {"above and left: moved in", {-20, -5, 398, 176}, {0, 0, 398, 176}},
        {"taller than the area: its height", {37, 574, 398, 900}, {37, 0, 398, 492}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitWithin(c.frame, area), c.fitted);
    }
}

TEST(WindowPlacement, WaylandKeepsTheStoredPosition) {
    const QRect shown(0, 0, 500, 300); // a Wayland window always reads (0,0)
    const QPoint stored(37, 574);
    for (const char* platform : {"wayland", "wayland-egl"}) {
        SCOPED_TRACE(platform);
        ASSERT_FALSE(WindowPositionKnown(platform));
        EXPECT_EQ(PlaceToStore(shown, stored, WindowPositionKnown(platform)),
                  QRect(37, 574, 500, 300));
    }
    for (const char* platform : {"xcb", "offscreen", "windows"}) {
        SCOPED_TRACE(platform);
        ASSERT_TRUE(WindowPositionKnown(platform));
        EXPECT_EQ(PlaceToStore(QRect(120, 80, 500, 300), stored, WindowPositionKnown(platform)),
                  QRect(120, 80, 500, 300));
    }
}

// Run on Wayland by the test gui.wayland: a window there reads its position as (0,0), which
// must not replace the stored one; the size is still written.
TEST_F(MainWindowTest, OnWaylandTheStoredPositionIsKept) {
    if (!QGuiApplication::platformName().startsWith("wayland"))
        GTEST_SKIP() << "for Wayland; here: " << QGuiApplication::platformName().toStdString();
    WriteBytes("scrivlet.ini", "[window]\nleft=300\ntop=200\nwidth=500\nheight=300\n");
    {
        auto form = MakeWindow();
        Start(*form);
        form->resize(520, 330);
        QApplication::processEvents();
        EXPECT_TRUE(form->close());
    }
    QSettings written(Path("scrivlet.ini"), QSettings::IniFormat);
    EXPECT_EQ(written.value("window/left").toInt(), 300);
    EXPECT_EQ(written.value("window/top").toInt(), 200);
    EXPECT_GE(written.value("window/width").toInt(), 520);
}

// The designed place is low on the screen: at scale 2, or on any screen under 740 pixels high,
// the window would hang off its bottom. A stored place keeps the rule of the layout.
TEST_F(MainWindowTest, FirstWindowShowsWholeAndAStoredPlaceStays) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        auto form = MakeWindow();
        Start(*form);
        EXPECT_TRUE(area.contains(form->frameGeometry()))
            << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
            << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " in "
            << area.width() << "x" << area.height();
        if (form->frameGeometry().width() < area.width()) {
            EXPECT_GE(form->Label1->width(), form->Label1->sizeHint().width())
                << "the maker's link is cut";
        }
    }
    const QPoint partlyOff(area.right() - 100, area.bottom() - 60);
    QSettings stored(Path("scrivlet.ini"), QSettings::IniFormat);
    stored.setValue("window/left", partlyOff.x());
    stored.setValue("window/top", partlyOff.y());
    stored.sync();
    auto form = MakeWindow();
    Start(*form);
    EXPECT_EQ(form->frameGeometry().topLeft(), partlyOff);
}

// The link is the layout's blue on a light bar; on a dark one the palette's link colour,
// lightened where it would not read. Measured on the painted label.
TEST_F(MainWindowTest, LinkReadsOnLightAndDarkBars) {
    const auto bar = [](const char* face, const char* text, const char* link) {
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Button, QColor(QLatin1String(face)));
        p.setColor(QPalette::ButtonText, QColor(QLatin1String(text)));
        p.setColor(QPalette::Window, QColor(QLatin1String(face)));
        p.setColor(QPalette::WindowText, QColor(QLatin1String(text)));
        p.setColor(QPalette::Link, QColor(QLatin1String(link)));
        return p;
    };
    const struct {
        const char* name;
        QPalette palette;
        const char* exact; // the colour drawn; nullptr: any that reads
    } cases[] = {
        {"light", bar("#efefef", "#000000", "#1b6acb"), "#0000ff"},
        {"Adwaita dark", bar("#303030", "#ffffff", "#78aeed"), "#78aeed"},
        {"dark with a dark link colour", bar("#242424", "#ffffff", "#0000ff"), nullptr},
    };
    struct Restore {
        QPalette palette = QApplication::palette();
        ~Restore() { QApplication::setPalette(palette); }
    } restore;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As a desktop theme sets it: for the whole application, before the window is made.
        QApplication::setPalette(c.palette);
        auto form = MakeWindow();
        form->resize(900, 200); // room for the link beside the buttons
        Start(*form);
        ASSERT_GT(form->Label1->width(), 100);
        const QImage shot = form->Label1->grab().toImage();
        const QColor face = c.palette.color(QPalette::Button);
        QColor ink = face;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (ContrastRatio(shot.pixelColor(x, y), face) > ContrastRatio(ink, face))
                    ink = shot.pixelColor(x, y);
        EXPECT_EQ(shot.pixelColor(0, 0), face);
        if (c.exact != nullptr) {
            EXPECT_EQ(ink.name().toStdString(), c.exact);
        }
        EXPECT_GE(ContrastRatio(ink, face), 4.5) << ink.name().toStdString();
    }
}

// "Open with" in a file manager runs the desktop entry's "scrivlet --open FILE"; a bare
// argument keeps the rule of the extensions.
TEST_F(MainWindowTest, FileHandedOverByTheDesktopEntryLoadsWhateverItsName) {
    struct Case {
        const char* file;
        QByteArray bytes;
        bool open;
        const char* source; // expected source pane; nullptr: the page went to the result pane
        bool loaded;
    };
    const QByteArray notes = "Notes\r\nbody.";
    const Case cases[] = {
        {"notes.md", notes, true, "Notes\nbody.", true},
        {"README", notes, true, "Notes\nbody.", true},
        {"notes.txt", notes, true, "Notes\nbody.", true},
        {"cafe.md", "Caf\xC3\xA9", true, "Caf\u00e9", true},
        {"page.html", "<html>\r\n</html>\r\n", true, nullptr, true},
        {"image.md", QByteArray("PNG\0\0\1", 6), true, "", false},
        {"notes.md", notes, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.open ? " with --open" : " bare"));
        WriteBytes(c.file, c.bytes);
        Desk->Informed.clear();
        Desk->Errors.clear();
        QStringList arguments{Path(c.file)};
        if (c.open)
            arguments.prepend("--open");
        auto form = MakeWindow(arguments);
        Start(*form);
        // A refused file is not announced as opened after its error.
        const bool refused = c.open && !c.loaded;
        EXPECT_EQ(Desk->Informed,
                  refused ? QStringList() : QStringList{Path(c.file) + " Open as Web Page."});
        EXPECT_EQ(Desk->Errors.size(), refused ? 1 : 0);
        EXPECT_EQ(form->SaveB->isEnabled(), c.loaded);
        if (!c.loaded) {
            EXPECT_EQ(form->output->toPlainText(), "");
            continue;
        }
        EXPECT_EQ(form->windowTitle().endsWith(" " + Path(c.file)), true);
        if (c.source == nullptr) {
            EXPECT_EQ(form->input->toPlainText(), "");
            EXPECT_EQ(form->output->toPlainText(), "<html>\n</html>\n");
            EXPECT_EQ(form->Session->Page().FileName, c.file);
            continue;
        }
        EXPECT_EQ(form->input->toPlainText(), QString::fromUtf8(c.source));
        EXPECT_EQ(form->output->toPlainText(),
                  PaneFromBytes(WebPageFor(BytesFromPane(form->input->toPlainText()))));
    }
}

// Without xdg-open nothing opens a page: Preview, F1 and the link say what to install. A
// failure with an opener present keeps its old message (Preview) or its silence (the link).
TEST_F(MainWindowTest, FailedOpeningNamesWhatIsMissing) {
    const QString missing = "xdg-open is missing.";
    WriteBytes("help.html", "<html></html>");
    for (const bool openerMissing : {true, false}) {
        SCOPED_TRACE(openerMissing ? "no opener" : "opener present");
        Desk->OpenUrlResult = false;
        Desk->Missing = openerMissing ? missing : QString();
        Desk->Warned.clear();
        Desk->Errors.clear();
        auto form = MakeWindow();
        form->input->setPlainText("Notes");
        form->Button1Click();
        form->PreviewClick();
        form->Label1Click();
        form->HelpRequested();
        const QString browser = "Browser not Found.\nPreview Impossible.";
        const QStringList told =
            openerMissing ? QStringList{browser + "\n\n" + missing, missing} : QStringList{browser};
        EXPECT_EQ(Desk->Warned, told);
        ASSERT_EQ(Desk->Errors.size(), 1);
        EXPECT_EQ(Desk->Errors.front().endsWith(openerMissing ? missing : "No program opened it."),
                  true)
            << Desk->Errors.front().toStdString();
    }
}

// Where no browser is installed the desktop hands web pages to this program's own entry: the
// preview then says so instead of opening a second window on its copy.
TEST_F(MainWindowTest, PreviewNeverOpensThePageInThisProgram) {
    const struct {
        const char* handler;
        bool opened;
    } cases[] = {{"scrivlet.desktop", false}, {"firefox.desktop", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        Desk = std::make_shared<ScriptedDesktop>();
        Desk->PageHandler = c.handler;
        auto form = MakeWindow();
        form->input->setPlainText("Notes");
        form->Button1Click();
        form->PreviewClick();
        EXPECT_EQ(Desk->Opened.size(), c.opened ? 1 : 0);
        EXPECT_EQ(Desk->Warned, c.opened ? QStringList() : QStringList{NoBrowserSet()});
        EXPECT_EQ(QFile::exists(Path("temp.html")), c.opened);
        form->output->document()->setModified(false);
        form->close();
    }
}

// An entry is this program's by its name or by the program its command starts.
TEST(DesktopOpener, KnowsItsOwnEntryByNameOrCommand) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    ASSERT_TRUE(QDir().mkpath(data.path() + "/applications"));
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const auto entry = [&](const QString& name, const QString& exec) {
        QFile f(data.path() + "/applications/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Desktop Entry]\nType=Application\nName=X\nExec=" + exec + "\n").toUtf8());
    };
    entry("mine.desktop", "/opt/bin/" + self + " --open %f");
    entry("quoted.desktop", "\"/opt/my bin/" + self + "\" %f");
    entry("browser.desktop", "firefox %u");
    const struct {
        const char* entry;
        bool self;
    } cases[] = {{"scrivlet.desktop", true},
                 {"Scrivlet.desktop", true},
                 {"mine.desktop", true},
                 {"quoted.desktop", true},
                 {"browser.desktop", false},
                 {"missing.desktop", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsThisProgram(c.entry), c.self) << c.entry;
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

TEST(DesktopOpener, MissingOpenerNamesThePackageToInstall) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    const QString without = Desktop().MissingOpener();
    QFile opener(QDir(bin.path()).filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QString with = Desktop().MissingOpener();
    qputenv("PATH", path);
    EXPECT_TRUE(without.contains("xdg-utils")) << without.toStdString();
    EXPECT_EQ(with, "");
}

} // namespace
} // namespace scrivlet::testing
