// The window on a desktop: its icon, where it opens, files handed over by the desktop entry,
// and what it tells when the desktop has no program to open a page with.
#include "MainWindowFixture.h"

#include "app/PaneCodec.h"
#include "app/convert/MakePage.h"
#include "app/desktop/qt/ProgramIcon.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace scrivlet::testing {
namespace {

TEST(ProgramIconTest, IconResourceIsLinkedIn) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull()) << "the icon's resources are not linked into the program";
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).size(), QSize(64, 64));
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
        EXPECT_EQ(Desk->Informed, QStringList{Path(c.file) + " Open as Web Page."});
        EXPECT_EQ(Desk->Errors.size(), c.open && !c.loaded ? 1 : 0);
        EXPECT_EQ(form->SaveB->isEnabled(), c.loaded);
        if (!c.loaded) {
            EXPECT_EQ(form->output->toPlainText(), "");
            continue;
        }
        EXPECT_EQ(form->windowTitle().endsWith(" " + Path(c.file)), true);
        if (c.source == nullptr) {
            EXPECT_EQ(form->input->toPlainText(), "");
            EXPECT_EQ(form->output->toPlainText(), "<html>\n</html>\n");
            EXPECT_EQ(form->SaveFileName, c.file);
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
