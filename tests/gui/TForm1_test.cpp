// The main window: layout, settings, the convert button, the close question.
#include "MainWindowFixture.h"

#include "app/PaneCodec.h"
#include "app/convert/MakePage.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>

#include <sys/resource.h>

namespace scrivlet::testing {
namespace {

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

    // Tab order: the source pane, the bar's buttons in their order, the result pane.
    QWidget* expected[] = {form->input, form->Button1, form->bCopy, form->SaveB,
                           form->OpenF, form->Preview, form->output};
    const auto nextTabStop = [](QWidget* w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    for (std::size_t i = 0; i + 1 < std::size(expected); ++i)
        EXPECT_EQ(nextTabStop(expected[i]), expected[i + 1]) << i;
}

TEST_F(MainWindowTest, FirstStartUsesDefaults) {
    auto form = MakeWindow();
    EXPECT_EQ(form->pos(), QPoint(37, 574));
    EXPECT_EQ(form->size(), QSize(384, 165).expandedTo(form->minimumSize()));
    EXPECT_EQ(form->OpenFolder, QDir::homePath());
    EXPECT_EQ(form->SaveFolder, QDir::homePath());
}

TEST_F(MainWindowTest, SettingsRoundTripAndBadValues) {
    {
        auto form = MakeWindow();
        form->move(120, 80);
        form->resize(640, 480);
        form->OpenFolder = Scratch.path() + "/";
        form->SaveFolder = "/";
        EXPECT_TRUE(form->close());
    }
    QSettings written(Path("scrivlet.ini"), QSettings::IniFormat);
    EXPECT_EQ(written.value("window/left").toInt(), 120);
    EXPECT_EQ(written.value("window/width").toInt(), 640);
    EXPECT_EQ(written.value("dir/open").toString(), Scratch.path());
    EXPECT_EQ(written.value("dir/save").toString(), "/");

    auto again = MakeWindow();
    EXPECT_EQ(again->pos(), QPoint(120, 80));
    EXPECT_EQ(again->size(), QSize(640, 480));
    EXPECT_EQ(again->OpenFolder, Scratch.path());

    WriteBytes("scrivlet.ini", "[window]\nleft=abc\ntop=12\nwidth=\n[dir]\nopen=c:\\\n");
    auto bad = MakeWindow();
    EXPECT_EQ(bad->pos(), QPoint(37, 12));
    EXPECT_EQ(bad->OpenFolder, QDir::homePath());

    WriteBytes("scrivlet.ini", QByteArray("\x00\xFF\xFE[[[=\n\x01", 8));
    auto corrupt = MakeWindow();
    EXPECT_EQ(corrupt->pos(), QPoint(37, 574));
}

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
    EXPECT_TRUE(form->close());
    ASSERT_EQ(Desk->Errors.size(), 1);
    EXPECT_TRUE(Desk->Errors.front().contains("blocker/scrivlet.ini"));
}

TEST_F(MainWindowTest, ConvertFillsTheResultPane) {
    auto form = MakeWindow();
    form->input->setPlainText("My Page\nHello world.");
    form->Button1Click();
    EXPECT_EQ(BytesFromPane(form->output->toPlainText()), WebPageFor("My Page\r\nHello world."));
    EXPECT_TRUE(form->output->document()->isModified());
    EXPECT_TRUE(form->bCopy->isEnabled() && form->SaveB->isEnabled() && form->Preview->isEnabled());

    auto empty = MakeWindow();
    empty->Button1Click();
    EXPECT_EQ(empty->output->toPlainText(), "No Text to Convert\n\n");
    EXPECT_FALSE(empty->SaveB->isEnabled());
}

TEST_F(MainWindowTest, PromotionalLineChangesTheSourcePane) {
    auto form = MakeWindow();
    form->input->setPlainText("\nsecond");
    form->Button1Click();
    EXPECT_EQ(form->input->toPlainText(), "Visit www.ozmertavik.example for Web Tools\nsecond");
}

TEST_F(MainWindowTest, CloseQuestionPaths) {
    const struct {
        const char* name;
        bool modified;
        std::deque<bool> answers;
        QString saveTo;
        bool closes;
        bool written;
    } cases[] = {
        {"unmodified asks nothing", false, {}, "", true, false},
        {"no", true, {false}, "", true, false},
        {"yes then cancel", true, {true}, "", true, false},
        {"yes then save", true, {true}, "page.htm", true, true},
        {"yes then unwritable", true, {true}, "nofolder/page.htm", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk = std::make_shared<ScriptedDesktop>();
        Desk->AskAnswers = c.answers;
        if (!c.saveTo.isEmpty())
            Desk->SaveAnswers.push_back(Path(c.saveTo));
        QFile::remove(Path("page.htm"));
        auto form = MakeWindow();
        form->input->setPlainText("Title\nbody");
        form->Button1Click();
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
        EXPECT_EQ(Desk->Errors.size(), c.closes ? 0 : 1);
    }
}

TEST_F(MainWindowTest, CloseDeletesPreviewAndOwnClipboard) {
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
    EXPECT_EQ(clipboard->text(), "");

    // Another program's clipboard content stays.
    clipboard->setText("someone else's");
    auto other = MakeWindow();
    EXPECT_TRUE(other->close());
    EXPECT_EQ(clipboard->text(), "someone else's");
}

} // namespace
} // namespace scrivlet::testing
