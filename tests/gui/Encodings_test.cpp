// The window's side of code pages: Reopen with Encoding, the hint under the panes, and
// ASCII-safe pages kept as a setting.
#include "MainWindowFixture.h"
#include "app/controls/qt/HintLabel.h"

#include "app/convert/MakePage.h"
#include "app/panes/qt/PaneCodec.h"
#include "app/panes/qt/PaneText.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStringEncoder>
#include <QTextDocument>

#include <algorithm>

namespace scrivlet::testing {
namespace {

// The page in the result pane, as the bytes Save Result writes.
std::string PageBytes(const TForm1& form) {
    return BytesFromPane(PaneText(*form.output->document()));
}

// Polish in windows-1250, and the same text in UTF-8.
const QByteArray Polish1250 = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1.\r\nzdanie.1 drugie";
const QByteArray PolishUtf8 = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 "
                              "ja\xC5\xBA\xC5\x84.\r\nzdanie.1 drugie";

TEST_F(MainWindowTest, ReopenWithEncodingReadsTheSourceInTheChosenCodePage) {
    WriteBytes("utf8.txt", PolishUtf8);
    WriteBytes("pl.txt", Polish1250);
    auto form = MakeWindow();
    EXPECT_FALSE(form->ReopenEncodingAction->isEnabled());
    Desk->OpenAnswers = {Path("utf8.txt"), Path("pl.txt")};
    form->OpenFClick();
    form->Button1Click();
    const std::string utf8Page = PageBytes(*form);

    form->OpenFClick();
    EXPECT_TRUE(form->HintLine->isVisibleTo(form.get()));
    EXPECT_TRUE(form->HintLine->text().contains("windows-1250"))
        << form->HintLine->text().toStdString();
    Desk->EncodingAnswers = {"windows-1250"};
    ASSERT_TRUE(form->ReopenEncodingAction->isEnabled());
    form->ReopenEncodingAction->trigger();
    EXPECT_EQ(Desk->LastEncoding, "windows-1250"); // the hint's code page comes first
    EXPECT_EQ(form->input->toPlainText(), QString::fromUtf8(PolishUtf8).replace("\r\n", "\n"));
    EXPECT_FALSE(form->input->document()->isModified());
    EXPECT_FALSE(form->HintLine->isVisibleTo(form.get()));
    form->Button1Click();
    EXPECT_EQ(PageBytes(*form), utf8Page);

    // Cancelled, or bytes the code page does not hold: the pane keeps its text.
    const QString before = form->input->toPlainText();
    form->ReopenEncodingAction->trigger();
    EXPECT_EQ(Desk->LastEncoding, "windows-1250");
    Desk->EncodingAnswers = {"UTF-8"};
    form->ReopenEncodingAction->trigger();
    EXPECT_EQ(form->input->toPlainText(), before);
    ASSERT_EQ(Desk->Errors.size(), 1);
    EXPECT_TRUE(Desk->Errors[0].contains("not valid UTF-8")) << Desk->Errors[0].toStdString();
}

// A window too small for the hint grows for it, on the screen, and gives the room back when
// the hint goes.
TEST_F(MainWindowTest, TheHintLeavesTheWindowItsSize) {
    WriteBytes("pl.txt", Polish1250);
    WriteBytes("fr.txt", "Cr\xE8me");
    auto form = MakeWindow();
    form->resize(form->minimumSizeHint());
    Start(*form);
    const QSize before = form->size();
    Desk->OpenAnswers = {Path("pl.txt"), Path("fr.txt")};
    // At the bottom of the screen: the taller window must stay on it.
    const QRect area = form->screen()->availableGeometry();
    form->move(form->x(), area.bottom() - form->frameGeometry().height() + 1);
    QApplication::processEvents();
    form->OpenFClick();
    QApplication::processEvents();
    ASSERT_TRUE(form->HintLine->isVisible());
    EXPECT_TRUE(area.contains(form->frameGeometry()))
        << form->frameGeometry().bottom() << " below " << area.bottom();
    form->OpenFClick();
    QApplication::processEvents();
    ASSERT_FALSE(form->HintLine->isVisible());
    EXPECT_EQ(form->size(), before);
}

TEST_F(MainWindowTest, NoHintForWesternOrUtf8Text) {
    WriteBytes("fr.txt", "Cr\xE8me br\xFBl\xE9"
                         "e \x80 5");
    WriteBytes("utf8.txt", PolishUtf8);
    auto form = MakeWindow();
    for (const char* name : {"fr.txt", "utf8.txt"}) {
        Desk->OpenAnswers = {Path(name)};
        form->OpenFClick();
        EXPECT_FALSE(form->HintLine->isVisibleTo(form.get())) << name;
    }
}

TEST_F(MainWindowTest, AsciiSafePagesAreAKeptSetting) {
    {
        auto form = MakeWindow();
        form->input->setPlainText(QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC 5\n\xE2\x80\x9Cquoted"
                                                    "\xE2\x80\x9D \xE4\xB8\xAD"));
        form->Button1Click();
        const std::string plain = PageBytes(*form);
        EXPECT_TRUE(std::any_of(plain.begin(), plain.end(),
                                [](char c) { return static_cast<unsigned char>(c) > 127; }));
        form->AsciiSafeAction->trigger();
        form->Button1Click();
        const std::string safe = PageBytes(*form);
        EXPECT_TRUE(std::all_of(safe.begin(), safe.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 128; }));
        EXPECT_NE(safe.find("<title>CAF&#233; &#8364; 5</title>"), std::string::npos);
        EXPECT_NE(safe.find("&#8220;quoted&#8221; &#20013;"), std::string::npos);
        EXPECT_TRUE(form->close());
    }
    EXPECT_EQ(QSettings(Path("scrivlet.ini"), QSettings::IniFormat).value("page/asciisafe").toInt(),
              1);
    auto again = MakeWindow();
    EXPECT_TRUE(again->AsciiSafeAction->isChecked());
    again->AsciiSafeAction->trigger();
    EXPECT_TRUE(again->close());
    EXPECT_FALSE(QSettings(Path("scrivlet.ini"), QSettings::IniFormat).contains("page/asciisafe"));
}

} // namespace
} // namespace scrivlet::testing

namespace scrivlet::testing {
namespace {

// The tool's page for a file, or its message when it makes none.
std::string ToolPage(const QString& file) {
    QProcess tool;
    tool.start(QStringLiteral(SCRIVLET_CONVERT_EXE), {file});
    tool.waitForFinished(-1);
    return tool.readAllStandardOutput().toStdString();
}

// Byte-order marks and what follows them, where a window and a tool could each decide alone.
TEST_F(MainWindowTest, WindowAndToolMakeTheSamePageFromEveryMark) {
    // Long enough for the tool's sixteen-unit steps, with a pair across the edge of one.
    const QString pairAcrossAStep = QStringLiteral("Head\r\n") + QString(25, QLatin1Char('a')) +
                                    QString::fromUtf8("\xF0\x9F\x98\x80 tail.");
    const auto utf16 = [](QStringConverter::Encoding e, const QString& t) -> QByteArray {
        return QStringEncoder(e, QStringConverter::Flag::WriteBom)(t);
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBFTitle\r\ncaf\xC3\xA9 \xE4\xB8\xAD"},
        {"UTF-8 mark, invalid bytes", "\xEF\xBB\xBF\xC3 caf\xE9\r\nnext \xC3\xA9 \xFF"},
        {"UTF-8 mark, then U+FEFF", "\xEF\xBB\xBF\xEF\xBB\xBFx.1 y"},
        {"UTF-8 mark, an empty first line", "\xEF\xBB\xBF\r\nbody"},
        {"no mark, valid UTF-8", "caf\xC3\xA9\nz"},
        {"no mark, invalid UTF-8", "caf\xE9 \xC3"},
        {"UTF-16 LE mark", QByteArray("\xFF\xFEt\0i\0\r\0\n\0\xE9\0\x2D\x4E", 14)},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF\0a\0.\0"
                                      "1\0 ",
                                      10)},
        {"UTF-16 BE mark, then U+FEFF", QByteArray("\xFE\xFF\xFE\xFF\0a\0.\0"
                                                   "1\0 ",
                                                   12)},
        {"UTF-16 LE mark, a lone CR", QByteArray("\xFF\xFE"
                                                 "a\0\r\0b\0",
                                                 8)},
        {"UTF-16 LE mark, a pair across a step", utf16(QStringConverter::Utf16LE, pairAcrossAStep)},
        {"UTF-16 BE mark, a pair across a step", utf16(QStringConverter::Utf16BE, pairAcrossAStep)},
    };
    for (const auto& c : cases) {
        WriteBytes("in.txt", c.bytes);
        auto form = MakeWindow();
        form->WMDropFiles(Path("in.txt"));
        ASSERT_TRUE(Desk->Errors.isEmpty())
            << c.name << ": " << Desk->Errors.join("; ").toStdString();
        form->Button1Click();
        EXPECT_EQ(PageBytes(*form), ToolPage(Path("in.txt"))) << c.name;
    }
}

} // namespace
} // namespace scrivlet::testing
