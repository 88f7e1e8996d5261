// Tools > Page Template and Make Site from Folder in the window: the chosen form is kept and
// every view of the page follows it, a bad template is refused, and a site made here is the
// tool's to the byte.
#include "MainWindowFixture.h"

#include "app/check/qt/CheckList.h"
#include "app/liveview/qt/LiveView.h"
#include "app/site/qt/SiteRun.h"
#include "app/site/qt/SiteTools.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <sys/stat.h>

namespace scrivlet::testing {
namespace {

// Drives the window's page form and site actions the way a user would: answers for the dialogs are
// queued in Desk, an action is triggered, and the outcome is read from the output pane, the
// messages Desk collected, the settings file or the folders on disk. The helpers write source
// texts, run a site to its end and read a folder back as one map, so that a whole site can be
// compared in a single check. Answers have to be queued before the action that asks for them.
class SiteWindow : public MainWindowTest {
protected:
    QByteArray Page(const TForm1& form) const { return form.output->toPlainText().toUtf8(); }
    // Every file under Folder, by its path below it.
    QMap<QString, QByteArray> Files(const QString& folder) const {
        // The map sorts by relative path, so two folders with different roots compare equal when
        // names and bytes agree.
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            files[QDir(folder).relativeFilePath(path)] =
                f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
        }
        return files;
    }
    // Four texts in two folders. The names a1, a10 and a2 sort differently as strings and as
    // numbers, and one text holds a UTF-8 letter and an ampersand that a page has to encode.
    void MakeTexts() {
        QDir().mkpath(Path("notes/more"));
        WriteBytes("notes/a1.txt", "First\r\nOne line.\r\n");
        WriteBytes("notes/a10.txt", "Tenth\r\nCaf\xC3\xA9 & more.\r\n");
        WriteBytes("notes/a2.txt", "Second\r\n");
        WriteBytes("notes/more/b.txt", "Below\r\n");
    }
    // Runs Make Site from Folder as the user would, and waits for its summary.
    QString MakeSite(TForm1& form, const QString& source, const QString& out) {
        // Counted before the trigger, over both lists, so the check below accepts either kind of
        // message but exactly one of them.
        const qsizetype told = Desk->Informed.size() + Desk->Warned.size();
        // The answers stand in the order source, then output folder.
        Desk->FolderAnswers = {source, out};
        form.Site->MakeSiteAction->trigger();
        // Events are pumped instead of blocking, so the window keeps working during the run. After
        // 30 seconds the loop gives up and the next check fails.
        const QDeadlineTimer deadline(30000);
        while (form.Site->Run->Running() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(form.Site->Run->Running());
        EXPECT_EQ(Desk->Informed.size() + Desk->Warned.size(), told + 1);
        return form.Site->Run->Summary();
    }
    // Blocks until the command-line converter ends; nothing in the window takes part, so no events
    // are pumped.
    int Tool(const QStringList& arguments) const {
        QProcess tool;
        tool.start(SCRIVLET_CONVERT_EXE, arguments);
        tool.waitForFinished(30000);
        return tool.exitCode();
    }
};

TEST_F(SiteWindow, ChosenFormIsKeptAndEveryViewFollowsIt) {
    // The template leaves its <b> open for the page check to find, and holds a raw UTF-8 dash that
    // must survive saving.
    WriteBytes("bold.html",
               "<html><head><title>{{title}}</title></head>\n<body><b>\xE2\x80\x94{{body}}"
               "{{navigation}}</body></html>\n");
    {
        // The inner block destroys this window before the settings are read, so the second window
        // can only know the form from the file.
        auto form = MakeWindow();
        EXPECT_TRUE(form->Site->ClassicPageAction->isChecked());
        form->input->setPlainText(QString::fromUtf8("My Title\nCaf\xC3\xA9 line"));
        form->LiveViewAction->setChecked(true);
        form->Site->Html5PageAction->trigger();
        form->Button1Click();
        EXPECT_TRUE(Page(*form).startsWith("<!DOCTYPE html>\n<html lang=\"en\">"));
        EXPECT_TRUE(Page(*form).contains("<p>Caf&#233; line</p>"));
        QApplication::processEvents();
        form->Live->Update();
        EXPECT_EQ(form->Live->documentTitle(), "My Title"); // the classic page's is upper case
        form->CheckPageClick();
        EXPECT_EQ(form->Findings->findItems("No findings", Qt::MatchStartsWith).size(), 1);

        Desk->TemplateAnswers = {Path("bold.html")};
        form->Site->TemplateFileAction->trigger();
        EXPECT_TRUE(form->Site->TemplateFileAction->isChecked());
        form->Button1Click();
        EXPECT_TRUE(Page(*form).startsWith("<html><head><title>My Title</title>"));
        // Saved as it declares itself: UTF-8, the template's own dash too.
        ASSERT_TRUE(form->WriteResultFile(Path("page.html")));
        // The dash is expected as its three UTF-8 bytes, directly followed by what replaced
        // {{body}}.
        EXPECT_TRUE(ReadBytes("page.html").contains("<b>\xE2\x80\x94<h1>My Title</h1>"))
            << ReadBytes("page.html").toStdString();
        form->CheckPageClick();
        // Every row is searched, as the finding may stand anywhere in the list.
        bool unclosed = false;
        for (int i = 0; i < form->Findings->count(); ++i)
            unclosed = unclosed || form->Findings->item(i)->text().contains("<b>");
        EXPECT_TRUE(unclosed) << "the template's own <b> is never closed";
        EXPECT_TRUE(form->close());
    }
    const QSettings kept(Path("scrivlet.ini"), QSettings::IniFormat);
    EXPECT_EQ(kept.value("page/form").toString(), "file");
    EXPECT_EQ(kept.value("page/templatefile").toString(), Path("bold.html"));
    auto again = MakeWindow();
    EXPECT_TRUE(again->Site->TemplateFileAction->isChecked());
    again->input->setPlainText("Again");
    again->Button1Click();
    EXPECT_TRUE(Page(*again).startsWith("<html><head><title>Again</title>"));
    // Going back to the classic form must also change the page, whose title is upper case again.
    again->Site->ClassicPageAction->trigger();
    again->Button1Click();
    EXPECT_TRUE(Page(*again).startsWith("<html><head>\n<title>AGAIN</title>"));
    EXPECT_TRUE(again->close());
    // The classic form is the default, so choosing it removes the key instead of storing a value.
    EXPECT_FALSE(QSettings(Path("scrivlet.ini"), QSettings::IniFormat).contains("page/form"));
}

TEST_F(SiteWindow, BadTemplateIsRefusedAndTheFormKept) {
    WriteBytes("unknown.html", "<html>{{body}}\n{{footer}}</html>");
    WriteBytes("open.html", "<html>{{body}</html>");
    WriteBytes("nobody.html", "<html>{{title}}</html>");
    // Opening a FIFO for reading normally blocks until a writer comes, so this case would hang if
    // the template were simply opened and read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.html")).constData(), 0600), 0);
    struct Case {
        const char* file;
        const char* says;
    } const cases[] = {
        {"unknown.html", "line 2: unknown placeholder {{footer}}"},
        {"open.html", "line 1: \"{{\" without \"}}\""},
        {"nobody.html", "no {{body}} placeholder"},
        {"missing.html", "No such file or directory"},
        {"fifo.html", "not a regular file"},
    };
    auto form = MakeWindow();
    // HTML5 is not the default, so a refusal that fell back to the classic form would show.
    form->Site->Html5PageAction->trigger();
    for (const Case& c : cases) {
        // Cleared for each case, so that one error means one from this file. The size is asserted
        // because constFirst needs a non-empty list.
        Desk->Errors.clear();
        Desk->TemplateAnswers = {Path(c.file)};
        form->Site->TemplateFileAction->trigger();
        ASSERT_EQ(Desk->Errors.size(), 1) << c.file;
        EXPECT_TRUE(Desk->Errors.constFirst().contains(Path(c.file))) << c.file;
        EXPECT_TRUE(Desk->Errors.constFirst().contains(c.says))
            << Desk->Errors.constFirst().toStdString();
        // Triggering a checkable action toggles it before its handler runs, so a refusal has to
        // restore the mark.
        EXPECT_TRUE(form->Site->Html5PageAction->isChecked()) << c.file;
    }
    // Called off: nothing said, the form as it was.
    Desk->Errors.clear();
    form->Site->TemplateFileAction->trigger();
    EXPECT_TRUE(Desk->Errors.isEmpty());
    EXPECT_TRUE(form->Site->Html5PageAction->isChecked());
    // The converted page is checked too, since the menu mark alone would not prove which form is
    // in use.
    form->input->setPlainText("Still");
    form->Button1Click();
    EXPECT_TRUE(Page(*form).startsWith("<!DOCTYPE html>"));
}

TEST_F(SiteWindow, MakeSiteGivesTheToolsFiles) {
    MakeTexts();
    struct Case {
        const char* name;
        QStringList toolForm;
        // A pointer to member lets the table be built before the window exists; it is applied to
        // form->Site below.
        QAction* SiteTools::*action;
    } const cases[] = {
        {"classic", {}, &SiteTools::ClassicPageAction},
        {"html5", {"--template", "html5"}, &SiteTools::Html5PageAction},
    };
    auto form = MakeWindow();
    for (const Case& c : cases) {
        (form->Site->*c.action)->trigger();
        // Each form gets its own folder, so no page of the round before can count as kept.
        const QString mine = Path(QStringLiteral("window-%1").arg(c.name));
        const QString summary = MakeSite(*form, Path("notes"), mine);
        EXPECT_TRUE(summary.contains("4 pages written, 0 pages kept as they were, 0 failed"))
            << summary.toStdString();
        const QString tools = Path(QStringLiteral("tool-%1").arg(c.name));
        EXPECT_EQ(Tool(QStringList{"--site", "--out-dir", tools, Path("notes")} + c.toolForm), 0);
        const QMap<QString, QByteArray> made = Files(mine);
        // Four pages plus one index for each of the two folders; the summary's count of 4 leaves
        // the indexes out. Keys come in string order, so a10 precedes a2.
        EXPECT_EQ(made.keys(), (QStringList{"a1.htm", "a10.htm", "a2.htm", "index.htm",
                                            "more/b.htm", "more/index.htm"}));
        EXPECT_EQ(made, Files(tools)) << c.name;
    }
}

TEST_F(SiteWindow, MakeSiteNamesEachFailureAndLosesNothing) {
    MakeTexts();
    // The length is given because the constructor would otherwise stop at the NUL byte and store
    // just "a".
    WriteBytes("notes/binary.txt", QByteArray("a\0b", 3));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("notes/fifo.txt")).constData(), 0600), 0);
    // A page that cannot be written, and one finished by hand, newer than its text.
    QDir().mkpath(Path("notes/site/a2.htm"));
    // The folder made above occupies the name a2.htm, so no file can be written there. This page
    // is written after the texts, which makes it the newer one.
    WriteBytes("notes/site/a1.htm", "mine</BODY>");
    auto form = MakeWindow();
    // The pages go inside the folder of texts: it is passed over there.
    const QString summary = MakeSite(*form, Path("notes"), Path("notes/site"));
    EXPECT_TRUE(summary.contains("failed.")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(Path("notes/binary.txt") + ": ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(Path("notes/site/a2.htm") + ": ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("1 other file passed over")) << summary.toStdString();
    EXPECT_EQ(Desk->Warned.size(), 1);
    // The navigation goes in just before the closing tag, whose upper case is kept, and the text
    // ahead of it stays as it was.
    const QByteArray hand = ReadBytes("notes/site/a1.htm");
    EXPECT_TRUE(hand.startsWith("mine<!-- site navigation -->\r\n")) << hand.toStdString();
    EXPECT_TRUE(hand.endsWith("<!-- end of site navigation -->\r\n</BODY>"));
    // The page that failed is left out: its neighbours link past it.
    EXPECT_TRUE(ReadBytes("notes/site/a10.htm").contains("<a href=\"a1.htm\">Back</a>"));
    EXPECT_TRUE(ReadBytes("notes/site/index.htm").contains("a10.htm"));
    // This file would appear if the output folder were walked as a source folder.
    EXPECT_FALSE(QFileInfo::exists(Path("notes/site/site/index.htm")));
}

} // namespace
} // namespace scrivlet::testing
