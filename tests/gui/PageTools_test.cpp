// Picture..., Link... and the markup keys, in the window with a scripted desktop.
#include "MainWindowFixture.h"

#include "app/commands/qt/PageTools.h"
#include "app/commands/qt/PictureFile.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTextCursor>

namespace scrivlet::testing {
namespace {

// Drives the picture, link, markup, recent-file and snippet commands of a real main window and
// compares the pane's text afterwards. Each test gets a fresh window and a folder site/pics with
// one 640 by 480 picture. Dialog answers are queued in Desk first and the key or command comes
// second, because the command takes its answer while it runs. A test that expects relative
// addresses calls SavedPage before that, since they are worked out from the folder of the saved
// page.
class PageToolsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // QImage::save makes no folders, so site/pics has to exist before the picture is written.
        QDir(Scratch.path()).mkpath("site/pics");
        WritePicture("site/pics/cat one.png", 640, 480);
        form = MakeWindow();
        // The clipboard belongs to the whole application: an address left there by an earlier test
        // would change what LinkClick does.
        QApplication::clipboard()->clear();
    }

    void WritePicture(const QString& name, int w, int h) const {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        // A failed ASSERT leaves just this helper, which is why it returns void; the calling test
        // runs on with the failure recorded.
        ASSERT_TRUE(picture.save(Path(name)));
    }
    // A page saved in site/, its pane holding Text with the caret at its end.
    void SavedPage(const QString& text) {
        // setPlainText puts the caret at the start, hence the move to the end afterwards. The save
        // answer must be queued before SaveBClick asks for it.
        form->output->setPlainText(text);
        Desk->SaveAnswers.push_back(Path("site/page.htm"));
        form->SaveBClick();
        form->output->moveCursor(QTextCursor::End);
    }
    void Select(int start, int length) {
        // The start goes first, as the length is counted from it. These positions count a line
        // break as two characters.
        form->output->SetSelStart(start);
        form->output->SetSelLength(length);
    }
    void Key(int key, Qt::KeyboardModifiers held) {
        // Goes straight to the pane and is handled before sendEvent returns. Menu shortcuts take
        // no part on this route, so the pane itself has to react to the key. The event carries no
        // text, so it types nothing by itself.
        QKeyEvent press(QEvent::KeyPress, key, held);
        QApplication::sendEvent(form->output, &press);
    }
    QString Text() const { return form->output->toPlainText(); }

    std::unique_ptr<TForm1> form;
};

TEST_F(PageToolsTest, PictureFillsInItsPathSizeAndTextAndSelectsTheText) {
    SavedPage("<p>");
    Desk->PictureAnswers = {Path("site/pics/cat one.png")};
    Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    // The dialog opens in the folder of the saved page, not in the one that holds the picture.
    EXPECT_EQ(Desk->LastPictureFolder, Path("site"));
    EXPECT_EQ(Desk->PictureDescriptions, QStringList{"640 \u00D7 480 pixels"});
    // The same file name is used in two ways: "cat one.png" is percent-encoded for src, but alt
    // gets the plain name without its extension.
    EXPECT_EQ(Text(), "<p><img src=\"pics/cat%20one.png\" alt=\"cat one\" width=640 height=480 "
                      "border=0>");
    EXPECT_EQ(form->output->textCursor().selectedText(), "cat one");
    // insertPlainText replaces the selection, so this stands for typing over the suggested text.
    form->output->insertPlainText("A cat");
    EXPECT_TRUE(Text().contains("alt=\"A cat\" width=640"));
    // One step each: the typing, then the picture.
    form->output->undo();
    form->output->undo();
    EXPECT_EQ(Text(), "<p>");
}

TEST_F(PageToolsTest, PictureOutsideThePagesFolderOrWithoutOne) {
    // This one lies in the scratch folder, one level above site/, so its relative address has to
    // climb with "../".
    WritePicture("away.bmp", 3, 2);
    SavedPage("");
    Desk->PictureAnswers = {Path("away.bmp")};
    form->MarkupTools->PictureClick();
    EXPECT_EQ(Text(), "<img src=\"../away.bmp\" alt=\"away\" width=3 height=2 border=0>");

    // A page never saved, of no text file: its folder is unknown, the address absolute.
    auto unsaved = MakeWindow();
    Desk->PictureAnswers = {Path("site/pics/cat one.png")};
    unsaved->MarkupTools->PictureClick();
    EXPECT_EQ(unsaved->output->toPlainText(),
              "<img src=\"" +
                  QUrl::fromLocalFile(Path("site/pics/cat one.png")).toString(QUrl::FullyEncoded) +
                  "\" alt=\"cat one\" width=640 height=480 border=0>");
    // Checks the encoding by itself, since the expected text above is built with the same Qt call
    // the program may use.
    EXPECT_TRUE(unsaved->output->toPlainText().contains("%20one.png"));
    EXPECT_TRUE(unsaved->statusBar()->currentMessage().startsWith("Unsaved page"));
}

TEST_F(PageToolsTest, NoPictureInsertsNothing) {
    // The name says picture but the content is text, so the refusal has to come from reading the
    // file, not from its extension.
    WriteBytes("site/notes.png", "just text");
    SavedPage("page");
    struct Case {
        const char* what;
        QString answer;
        const char* message; // part of the warning; none for a cancelled dialog
    } cases[] = {
        {"cancelled", "", nullptr},
        {"not a picture", Path("site/notes.png"), "is not a picture that can be read"},
        {"gone before it was read", Path("site/gone.png"), "Cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Desk serves all the cases; without this the warning of one case would be counted in the
        // next.
        Desk->Warned.clear();
        Desk->PictureAnswers = {c.answer};
        form->MarkupTools->PictureClick();
        EXPECT_EQ(Text(), "page");
        // Stops here on a wrong count, because front() on an empty list is undefined.
        ASSERT_EQ(Desk->Warned.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_TRUE(Desk->Warned.front().contains(c.message))
                << Desk->Warned.front().toStdString();
        }
    }
}

TEST_F(PageToolsTest, TurnedPhotosGiveTheirSizeAsShown) {
    // Wider than high, so that a quarter turn shows in the size: 40 by 30 becomes 30 by 40, while
    // a half turn leaves it alone.
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::white);
    for (const auto& [turn, w, h] : {std::tuple{QImageIOHandler::TransformationNone, 40, 30},
                                     {QImageIOHandler::TransformationRotate90, 30, 40},
                                     {QImageIOHandler::TransformationRotate270, 30, 40},
                                     {QImageIOHandler::TransformationRotate180, 40, 30}}) {
        SCOPED_TRACE(static_cast<int>(turn));
        QImageWriter writer(Path("photo.jpg"), "jpeg");
        // JPEG keeps the turn as an orientation mark beside the unturned pixels. A reader that
        // looked at the pixel size alone would answer 40 by 30 in all four cases.
        writer.setTransformation(turn);
        ASSERT_TRUE(writer.write(photo));
        EXPECT_EQ(ReadPictureFile(Path("photo.jpg")).Size, QSize(w, h));
    }
}

TEST_F(PageToolsTest, LinkTakesTheClipboardsAddressAtOnce) {
    SavedPage("see the word here");
    // The blank in front and the line break behind must be trimmed, and the & and the quotes
    // escaped, or the quote would end the href early.
    QApplication::clipboard()->setText(" https://example.org/?a=1&b=\"2\"\n");
    // "see the " is 8 characters long, so 8 and 4 select "word".
    Select(8, 4);
    Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(Text(),
              "see the <a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\">word</a> here");
    EXPECT_TRUE(Desk->LastLinkPreset.isNull()); // no dialog

    // A selected address links to itself, whatever the clipboard holds.
    form->output->setPlainText("mailto:me@example.org");
    // 21 is the length of the whole address: 7 for "mailto:" and 14 for the rest.
    Select(0, 21);
    form->MarkupTools->LinkClick();
    EXPECT_EQ(Text(), "<a href=\"mailto:me@example.org\">mailto:me@example.org</a>");

    // Plain paste stays a paste.
    form->output->setPlainText("");
    form->output->paste();
    EXPECT_EQ(Text(), " https://example.org/?a=1&b=\"2\"\n");
}

TEST_F(PageToolsTest, LinkAsksForAnAddressOrAFile) {
    SavedPage("next");
    // Two addresses on the clipboard are none: the dialog starts empty.
    QApplication::clipboard()->setText("https://a.example https://b.example");
    Desk->LinkAnswers = {"https://c.example/x?y&z"};
    // With a selection the chosen address goes into href alone and "next" stays as the link's
    // text.
    Select(0, 4);
    form->MarkupTools->LinkClick();
    EXPECT_EQ(Desk->LastLinkPreset, "");
    EXPECT_EQ(Desk->LastLinkFolder, Path("site"));
    EXPECT_EQ(Text(), "<a href=\"https://c.example/x?y&amp;z\">next</a>");

    // No selection: the address is the link's text too, selected; the File... button gives a
    // path relative to the page.
    form->output->setPlainText("");
    QApplication::clipboard()->setText("http://d.example");
    // The answer holds the full path, yet the link must come out as pics/page%20two.html, counted
    // from site/. The file is not created by this test, so the link cannot depend on its being
    // there.
    Desk->LinkAnswers = {"file:" + Path("site/pics/page two.html")};
    form->MarkupTools->LinkClick();
    EXPECT_EQ(Desk->LastLinkPreset, "http://d.example");
    EXPECT_EQ(Text(), "<a href=\"pics/page%20two.html\">pics/page%20two.html</a>");
    // Left selected so that the next typing replaces the address with a proper link text.
    EXPECT_EQ(form->output->textCursor().selectedText(), "pics/page%20two.html");

    // Cancelled: nothing changes.
    form->output->setPlainText("same");
    // The address still on the clipboard is just a preset in the dialog when nothing is selected,
    // so it must not slip in on Cancel.
    form->MarkupTools->LinkClick();
    EXPECT_EQ(Text(), "same");
}

TEST_F(PageToolsTest, MarkupKeysInTheResultPane) {
    // Start and length refer to "one two": 0 and 3 select "one", 4 and 3 select "two", 0 and 7
    // select both. 3 and 0 put the caret behind "one" with no selection. The Enter key of the
    // number pad arrives with KeypadModifier set, which must not keep it from matching.
    struct Case {
        int key;
        Qt::KeyboardModifiers held;
        int start, length;
        QString result;
    } cases[] = {
        {Qt::Key_B, Qt::ControlModifier, 0, 3, "<b>one</b> two"},
        {Qt::Key_I, Qt::ControlModifier, 4, 3, "one <i>two</i>"},
        {Qt::Key_U, Qt::ControlModifier, 0, 3, "<u>one</u> two"},
        {Qt::Key_Return, Qt::ControlModifier, 3, 0, "one<br> two"},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 3, 0, "one<br> two"},
        {Qt::Key_5, Qt::ControlModifier, 0, 3, "<h5>one</h5> two"},
        {Qt::Key_0, Qt::ControlModifier, 0, 7, "<p>one two</p>"},
        {Qt::Key_F12, Qt::NoModifier, 0, 7, "<ol>one two</ol>"},
        {Qt::Key_F12, Qt::ShiftModifier, 0, 7, "<ul>one two</ul>"},
        {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, 0, 3, "<li>one</li> two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.toStdString());
        // Restored in each round, so that the tags of one case do not pile up in the next.
        form->output->setPlainText("one two");
        Select(c.start, c.length);
        Key(c.key, c.held);
        EXPECT_EQ(Text(), c.result);
    }
    // The keys show beside the items.
    auto* bold = form->findChild<QAction*>("Bold");
    // findChild gives null when no action has this object name, and the next line dereferences it.
    ASSERT_NE(bold, nullptr);
    // The keys above were sent past the menu shortcuts, so the loop says nothing about what the
    // menu shows; that is checked here.
    EXPECT_EQ(bold->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(form->MarkupTools->PictureAction->shortcut().toString(), "Ctrl+Shift+I");
}

TEST_F(PageToolsTest, OpenRecentKeepsTenFilesNewestFirstAndDropsGoneOnes) {
    WriteBytes("text.txt", "Title\nbody");
    WriteBytes("gone.htm", "<html>gone</html>");
    // Opened in the order gone.htm, text.txt, then page.htm by saving, so the list must read the
    // other way round.
    form->WMDropFiles(Path("gone.htm"));
    form->WMDropFiles(Path("text.txt"));
    Desk->SaveAnswers.push_back(Path("site/page.htm"));
    form->SaveBClick();
    EXPECT_EQ(form->Session->RecentFiles,
              QStringList({Path("site/page.htm"), Path("text.txt"), Path("gone.htm")}));

    // Kept in the settings file for the next run.
    form->close();
    // The new window is built before the assignment destroys the old one, so the list must already
    // be in the settings file when close() returns.
    form = MakeWindow();
    EXPECT_EQ(form->Session->RecentFiles.size(), 3);
    // Called directly in place of opening the menu. The actions taken from it are used to the end
    // of the test, so the menu must not be refilled in between.
    form->FillRecentMenu();
    const QList<QAction*> items = form->RecentMenu->actions();
    ASSERT_EQ(items.size(), 3);
    // The & makes the digit the entry's access key.
    EXPECT_EQ(items[0]->text(), "&1 " + QDir::toNativeSeparators(Path("site/page.htm")));

    // A page comes back into the result pane, a text is converted.
    items[0]->trigger();
    // The saved file has CR LF and the pane LF, so the breaks are evened out before comparing.
    EXPECT_EQ(form->output->toPlainText(),
              QString::fromLatin1(ReadBytes("site/page.htm")).replace("\r\n", "\n"));
    // Cleared so that a "Title" found below can come from the conversion alone.
    form->output->setPlainText("");
    items[1]->trigger();
    EXPECT_EQ(form->input->toPlainText(), "Title\nbody");
    EXPECT_TRUE(form->output->toPlainText().contains("Title"));

    // One that is gone is named and taken off the list.
    QFile::remove(Path("gone.htm"));
    items[2]->trigger();
    ASSERT_EQ(Desk->Warned.size(), 1);
    EXPECT_TRUE(Desk->Warned.front().contains("gone.htm"));
    EXPECT_FALSE(form->Session->RecentFiles.contains(Path("gone.htm")));
}

TEST_F(PageToolsTest, MySnippetsComeFromTheUsersFile) {
    PageTools& tools = *form->MarkupTools;
    // Keeps the test away from the user's own snippets. The config folder does not exist yet, so
    // the command has to make it as well.
    tools.SnippetFileName = Path("config/snippets.txt");
    // Made from the template the first time, then opened for editing.
    tools.EditSnippetsClick();
    ASSERT_EQ(Desk->Opened.size(), 1);
    EXPECT_EQ(Desk->Opened.front(), QUrl::fromLocalFile(Path("config/snippets.txt")));
    tools.LoadSnippets();
    EXPECT_EQ(tools.SnippetsMenu->actions().size(), 2);
    EXPECT_TRUE(Desk->Warned.isEmpty());

    // The second line is skipped and reported by its number, while the lines around it still load.
    WriteBytes("config/snippets.txt", "Box = <div class=\"box\">{selection}{caret}</div>\n"
                                      "broken line\n"
                                      "R&D = <b>{caret}</b>\n");
    tools.LoadSnippets();
    tools.LoadSnippets(); // told once, not at every opening
    ASSERT_EQ(Desk->Warned.size(), 1);
    EXPECT_TRUE(Desk->Warned.front().contains("line 2: no \"=\""))
        << Desk->Warned.front().toStdString();
    const QList<QAction*> items = tools.SnippetsMenu->actions();
    ASSERT_EQ(items.size(), 2);
    // A single & in a Qt menu text marks an access key and is not shown, so it has to be doubled.
    EXPECT_EQ(items[1]->text(), "R&&D");

    form->output->setPlainText("a word b");
    Select(2, 4);
    items[0]->trigger();
    EXPECT_EQ(Text(), "a <div class=\"box\">word</div> b");
    // 2 for "a ", 17 for the opening div tag and 4 for "word" make 23.
    EXPECT_EQ(form->output->SelStart(), 23); // where {caret} stood
    // A single undo must take back the whole snippet, selection included.
    form->output->undo();
    EXPECT_EQ(Text(), "a word b");
}

TEST_F(PageToolsTest, CloseTagsIsOffByDefaultAndThenClosesTheInnermostElement) {
    // Sends one key event with its text for each character, since the closing of tags reacts to a
    // slash as it is typed; inserting the text whole would pass that by.
    const auto type = [this](const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(form->output, &press);
        }
    };
    form->output->setPlainText("<ul><li>one");
    form->output->moveCursor(QTextCursor::End);
    type("</");
    EXPECT_EQ(Text(), "<ul><li>one</");

    form->MarkupTools->CloseTagsAction->setChecked(true);
    form->output->setPlainText("<ul><li>one");
    form->output->moveCursor(QTextCursor::End);
    type("</");
    EXPECT_EQ(Text(), "<ul><li>one</li>");
    // li is closed by now, so ul has become the innermost open element.
    type("</");
    EXPECT_EQ(Text(), "<ul><li>one</li></ul>");
    type("</");
    EXPECT_EQ(Text(), "<ul><li>one</li></ul></"); // nothing left open
    // A slash that does not follow "<" is ordinary text.
    type(" a/b");
    EXPECT_EQ(Text(), "<ul><li>one</li></ul></ a/b");
}

} // namespace
} // namespace scrivlet::testing
