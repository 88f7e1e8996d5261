// The result pane's pop-up menu, the find-and-replace dialog and printing, on a real pane.
#include "MainWindowFixture.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/commands/qt/MarkupMenu.h"
#include "app/commands/qt/PrintResult.h"
#include "app/commands/qt/ReplaceDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace scrivlet {
namespace {

// Drives a real result pane in a shown window through its menu handlers, its find dialog and
// synthetic events. A test usually fills the pane, sets a caret or selection, runs a command and
// then checks text, caret and undo history. The pane, the menu and the menu's dialog work on one
// shared document and selection, so the order of steps within a test matters. Warnings go to a
// scripted desktop that records them, and printing is checked on PDF files or on the pane's
// displayed rows.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(420, 300);
        output = new TColorMemo(&window);
        output->setGeometry(0, 0, 420, 300);
        menu = new MarkupMenu(output, &window,
                              [this](const QString& text) { desk->Warn(&window, text); });
        window.show();
        // The clipboard belongs to the whole process: text left by an earlier test would make the
        // Paste item show up here.
        QApplication::clipboard()->clear();
    }
    void TearDown() override { menu->Repl1()->hide(); }

    // Gives a clean start: setPlainText drops the undo history, and the modified flag is cleared
    // so that a later Modified() can only come from the step under test.
    void SetText(const QString& text) {
        output->setPlainText(text);
        output->SetModified(false);
    }
    // The start goes first, because the length is measured from it.
    void Select(int start, int length) {
        output->SetSelStart(start);
        output->SetSelLength(length);
    }
    // The event carries key code 0 and only the text, so the pane inserts it as typed. sendEvent
    // returns after delivery, so the change can be checked at once.
    void Type(const QString& ch) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(output, &press);
    }
    // Runs the menu's popup handler first, since that is what sets which items are visible;
    // reading the actions without it would give the state of the previous call. The menu itself
    // need not be open.
    QStringList ShownCaptions() {
        menu->PopupMenu1Popup();
        QStringList captions;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return captions;
    }
    QLineEdit* Box(const char* name) { return menu->Repl1()->findChild<QLineEdit*>(name); }
    // click() does nothing on a disabled button, so a press without a find text would pass
    // silently. A wrong object name gives a null pointer here.
    void Press(const char* button) { menu->Repl1()->findChild<QPushButton*>(button)->click(); }
    // Breaks come back as one '\n' and non-breaking spaces as plain ones, so SelStart() values are
    // not indexes into this string.
    QString Text() const { return output->toPlainText(); }

    // Declared before the window, so it is destroyed after it: the menu's warning callback reaches
    // the desktop through this fixture.
    std::shared_ptr<testing::ScriptedDesktop> desk = std::make_shared<testing::ScriptedDesktop>();
    QWidget window;
    TColorMemo* output = nullptr;
    MarkupMenu* menu = nullptr;
};

TEST_F(Commands, RightClickOpensTheMenuAndLeavesTheSelection) {
    SetText("one two three");
    Select(4, 3);
    // A point to the right of the selection's end, where an ordinary click would move the caret
    // and drop the selection.
    const QPoint at = output->cursorRect(output->textCursor()).center() + QPoint(60, 0);
    const QPoint global = output->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(output->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(output->viewport(), &release);
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(output->viewport(), &context);

    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(output->SelStart(), 4);
    EXPECT_EQ(output->SelLength(), 3);
    EXPECT_TRUE(menu->Item(PopupItemId::Bold)->isVisible());
    EXPECT_FALSE(menu->Item(PopupItemId::br)->isVisible());
    // A standard context menu would be a top-level QMenu of its own, so any visible one other than
    // ours means that the pane's default handling ran as well.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(w) && w != menu) {
            EXPECT_FALSE(w->isVisible()) << "a standard context menu opened";
        }
    }
    menu->hide();
}

TEST_F(Commands, MenuShowsItemsForSelectionClipboardAndUndo) {
    SetText("one two");
    output->SetSelStart(7);
    QApplication::clipboard()->setText("clip");
    // Caret only and text on the clipboard: the insert-only items and Paste show, while Cut, Copy
    // and Undo do not, as SetText left no history.
    EXPECT_EQ(ShownCaptions(),
              QStringList({"Linebreak <br>", "Paragraph <p>", "pre Footnote", "em-dash",
                           "Horiz. Line <hr>", "URL Link", "Picture Link", "Back - Next", "-",
                           "&Paste", "Print", "Find"}));

    Type("s"); // an undoable edit
    Select(4, 3);
    // A picture without text on the clipboard must hide Paste, although the clipboard is not
    // empty.
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(picture);
    EXPECT_EQ(ShownCaptions(),
              QStringList({"Headline 5 <h5>", "Paragraph <p>", "Center", "Italics <i>", "Bold <b>",
                           "Underline <u>", "Superscript", "em-dash", "Unordered List <ul>",
                           "Ordered List <ol>", "List Item <li>", "URL Link", "Back - Next", "-",
                           "Undo", "Cut", "&Copy", "Print", "Find"}));
}

TEST_F(Commands, MarkupCommandReplacesTheSelectionInOneStep) {
    struct Case {
        void (MarkupMenu::*command)();
        QString text;
        int start, length;
        QString result;
        int caret;
    };
    // Carets count a line break as two: in the fourth case "one\ntwo\n" is 3+2+3+2 = 10 long, and
    // with "<i>" and "</i>" around it the caret ends at 3+10+4 = 17. In the first case it is
    // 2+3+4+4 = 13. The second case shows that bold text is wrapped again, not unwrapped.
    const Case cases[] = {
        {&MarkupMenu::BoldClick, "a word b", 2, 4, "a <b>word</b> b", 13},
        {&MarkupMenu::BoldClick, "a <b>word</b> b", 2, 11, "a <b><b>word</b></b> b", 20},
        {&MarkupMenu::pParaClick, "ab", 1, 0, "a<p>b", 4},
        {&MarkupMenu::ItalicsClick, "one\ntwo\nx", 0, 10, "<i>one\ntwo\n</i>x", 17},
        {&MarkupMenu::pBNClick, "xy", 1, 0,
         "x<p><hr><p><center><b><a href=\".html\">Back</a> || <a "
         "href=\".html\">Next</a></b></center>y",
         87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.toStdString());
        SetText("");
        output->insertPlainText(c.text); // leaves something to undo
        // Cleared again because the insertion set it; otherwise the check below would pass without
        // the command doing anything.
        output->SetModified(false);
        Select(c.start, c.length);
        std::invoke(c.command, *menu);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(output->SelStart(), c.caret);
        EXPECT_EQ(output->SelLength(), 0);
        EXPECT_TRUE(output->Modified());
        // One step back gives the text as it was, typing included.
        output->undo();
        EXPECT_EQ(Text(), c.text);
        output->undo();
        EXPECT_EQ(Text(), "");
    }
}

TEST_F(Commands, UndoGoesBackOneStepAtATimeAndRedoForward) {
    SetText("abc");
    output->SetSelStart(3);
    Type("d");
    EXPECT_TRUE(ShownCaptions().contains("Undo"));
    menu->pUndoClick();
    EXPECT_EQ(Text(), "abc");
    // Undoing back to the first text does not clear the flag: the pane still counts as modified.
    EXPECT_TRUE(output->Modified());
    EXPECT_FALSE(ShownCaptions().contains("Undo")); // back at the start of the history

    // Builds three steps: "abce", then "abce<hr>" from the caret at 4, then the bold "a". The "f"
    // below adds a fourth, and the undo calls take them off one by one until only the typed "e" is
    // left.
    Type("e");
    menu->pHRClick();
    Select(0, 1);
    menu->BoldClick();
    EXPECT_EQ(Text(), "<b>a</b>bce<hr>");
    Type("f"); // typing right after the command is a step of its own
    EXPECT_TRUE(ShownCaptions().contains("Undo"));
    menu->pUndoClick();
    EXPECT_EQ(Text(), "<b>a</b>bce<hr>");
    menu->pUndoClick();
    EXPECT_EQ(Text(), "abce<hr>");
    menu->pUndoClick();
    EXPECT_EQ(Text(), "abce");
    EXPECT_TRUE(ShownCaptions().contains("Undo"));

    // Ctrl+Shift+Z and Ctrl+Y walk forward again, Ctrl+Z back.
    const auto key = [this](int k, Qt::KeyboardModifiers held) {
        QKeyEvent press(QEvent::KeyPress, k, held);
        QApplication::sendEvent(output, &press);
    };
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), "abce<hr>");
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(), "<b>a</b>bce<hr>");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "abce<hr>");
}

// Cutting four characters from 0 takes the space along, so the clipboard holds "one " and the
// paste at 3 gives "twoone ".
TEST_F(Commands, CutAndPasteAreUndoable) {
    SetText("one two");
    Select(0, 4);
    menu->PCutClick();
    EXPECT_EQ(Text(), "two");
    EXPECT_EQ(QApplication::clipboard()->text(), "one ");
    EXPECT_TRUE(output->CanUndo());
    output->SetSelStart(3);
    menu->PPasteClick();
    EXPECT_EQ(Text(), "twoone ");
    menu->pUndoClick();
    EXPECT_EQ(Text(), "two");
}

TEST_F(Commands, FindPresetsTheDialogFromTheSelection) {
    struct Case {
        QString selected;
        QString find, replace;
    };
    // The cases share one dialog and depend on their order: "word" and the empty selection have no
    // replacement of their own, so they show what the case before left. The last selection of 300
    // characters is cut to the box's 255.
    const Case cases[] = {
        {"-", "-", "&#8212;"},
        {"?", "?", "-"},
        {"word", "word", "-"}, // the replace text keeps what it held
        {"_", "_", "'"},
        {"", "", "'"},
        {QString(300, 'x'), QString(255, 'x'), "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.left(10).toStdString());
        SetText("a " + c.selected + " b");
        Select(2, static_cast<int>(c.selected.size()));
        menu->pFindClick();
        EXPECT_TRUE(menu->Repl1()->isVisible());
        EXPECT_EQ(Box("FindText")->text(), c.find);
        EXPECT_EQ(Box("ReplaceText")->text(), c.replace);
        menu->Repl1()->hide();
    }
}

TEST_F(Commands, FindAgainWhileOpenKeepsTheBoxesAndPosition) {
    SetText("a-b");
    Select(1, 1);
    menu->pFindClick();
    Box("FindText")->setText("typed");
    Select(0, 1);
    // With the dialog still open, the new selection "a" must not overwrite what was typed. After
    // hiding, the same call presets the box from the selection again but keeps the dialog's place.
    menu->pFindClick();
    EXPECT_EQ(Box("FindText")->text(), "typed");

    menu->Repl1()->move(123, 77);
    const QPoint where = menu->Repl1()->pos();
    menu->Repl1()->hide();
    menu->pFindClick();
    EXPECT_EQ(menu->Repl1()->pos(), where);
    EXPECT_EQ(Box("FindText")->text(), "a");
}

TEST_F(Commands, FindWithTheCaretAfterTheFinalBreakStartsAtTheTop) {
    SetText("one\n");
    // Position 5 is the end of the text: three letters and a break counted as two. A search from
    // there could find nothing, so opening the dialog moves the caret to the top.
    output->SetSelStart(5);
    menu->pFindClick();
    EXPECT_EQ(output->SelStart(), 0);
    EXPECT_EQ(Text(), "one\n");
    EXPECT_FALSE(output->Modified());
}

TEST_F(Commands, FindNextReplaceAndReplaceAllThroughTheDialog) {
    // Positions count each line break as two characters.
    SetText("one\ntwo one\nOne one");
    output->SetSelStart(0);
    menu->pFindClick();
    Box("FindText")->setText("one");
    Box("ReplaceText")->setText("1");

    // The second "one" is at 3+2+4 = 9 and the last at 18. "One" at 14 is passed over because the
    // search minds case. The fourth press finds nothing and leaves the selection where it was.
    const std::pair<int, int> hits[] = {{0, 3}, {9, 3}, {18, 3}, {18, 3}}; // last: not found
    for (const auto& [start, length] : hits) {
        Press("FindNext");
        EXPECT_EQ(output->SelStart(), start);
        EXPECT_EQ(output->SelLength(), length);
    }

    // The selection is the find text: replaced without searching.
    Select(9, 3);
    Press("Replace");
    EXPECT_EQ(Text(), "one\ntwo 1\nOne one");
    EXPECT_EQ(output->SelStart(), 10);

    // Some other text selected: the next occurrence is replaced.
    Select(0, 2);
    Press("Replace");
    EXPECT_EQ(Text(), "one\ntwo 1\nOne 1");

    // Replace All leaves a Find Next hit and everything before it alone.
    SetText("one\ntwo one\nOne one one");
    output->SetSelStart(0);
    Press("FindNext");
    Press("FindNext");
    Press("ReplaceAll");
    EXPECT_EQ(Text(), "one\ntwo one\nOne 1 1");
    // The caret ends after the last replacement: "One 1 1" starts at 14 and is seven long, giving
    // 21.
    EXPECT_EQ(output->SelStart(), 21);
    EXPECT_EQ(output->SelLength(), 0);
    EXPECT_TRUE(output->Modified());
    output->undo(); // all of them in one step
    EXPECT_EQ(Text(), "one\ntwo one\nOne one one");
}

// The plain space is at 3 and the non-breaking one at 1. A search in toPlainText(), which turns
// both into plain spaces, would stop at 1.
TEST_F(Commands, SearchSeesNonBreakingSpacesAsTheyAre) {
    SetText(QStringLiteral("x\u00A0y x"));
    output->SetSelStart(0);
    menu->pFindClick();
    Box("FindText")->setText(" ");
    Press("FindNext");
    EXPECT_EQ(output->SelStart(), 3);
}

TEST_F(Commands, ReplaceAllFindingNothingChangesNothing) {
    SetText("a.b");
    output->SetSelStart(3);
    Type("c");
    menu->pFindClick();
    Box("FindText")->setText(".");
    Box("ReplaceText")->setText("&#46;");
    // The search starts at the caret, at 4, past the only full stop, so nothing is replaced and
    // the undo history stays.
    Press("ReplaceAll");
    EXPECT_EQ(Text(), "a.bc");
    EXPECT_EQ(output->SelStart(), 4);
    EXPECT_TRUE(output->CanUndo());

    // A replace text holding the find text does not loop.
    output->SetSelStart(0);
    Box("ReplaceText")->setText("..");
    // The inserted ".." is not searched again, so one full stop gives exactly two.
    Press("ReplaceAll");
    EXPECT_EQ(Text(), "a..bc");
}

// Pages in a PDF file written by Qt: one "/Type /Page" object each.
int PdfPageCount(const QString& file) {
    QFile f(file);
    // No page count can equal -1, so an unreadable file fails the comparison in the caller.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    // Latin-1 maps each byte to one character, so binary data cannot upset the search. The final
    // \b keeps out the page tree's "/Type /Pages" object.
    return static_cast<int>(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

TEST_F(Commands, PrintsThePaneToPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        QString text;
        int copies;
        int from, to;
        int pages;
    };
    // An empty pane still prints one page, and each form feed starts a new one: "one\f\ftwo" has
    // three pages with a blank one in the middle, so two copies make six and the range 2 to 3
    // makes two. A from of 0 means no range.
    const Case cases[] = {
        {"empty pane", "", 1, 0, 0, 1},
        {"short text", "<p>one</p>\n<p>two</p>\n", 1, 0, 0, 1},
        {"form feed", "one\n\f\ntwo", 1, 0, 0, 2},
        {"two copies", "one\f\ftwo", 2, 0, 0, 6},
        {"page range", "one\f\ftwo", 1, 2, 3, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(c.text);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString file = dir.filePath(QStringLiteral("out%1.pdf").arg(++n));
        printer.setOutputFileName(file);
        printer.setCopyCount(c.copies);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        ASSERT_TRUE(PrintPane(*output, printer));
        EXPECT_EQ(PdfPageCount(file), c.pages);
    }
}

// A listing shows the source as typed: "ff" in a colour is two letters, not a ligature glyph
// that copies out of the PDF as one character.
TEST_F(Commands, PrintedListingHasNoLigatures) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = "<body bgcolor=\"#ffffff\"> official fifty fluffy";
    SetText(text);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("listing.pdf"));
    ASSERT_TRUE(PrintPane(*output, printer));
    QProcess extract;
    extract.start(pdftotext, {dir.filePath("listing.pdf"), "-"});
    ASSERT_TRUE(extract.waitForFinished(30000));
    // Trimming drops the line end and form feed that pdftotext writes after the text.
    const QString printed = QString::fromUtf8(extract.readAllStandardOutput()).trimmed();
    EXPECT_EQ(printed.toStdString(), text.toStdString());
}

TEST_F(Commands, PrintedRowsAreThePanesDisplayedRows) {
    const QString paragraph = QString("word ").repeated(60);
    SetText(paragraph + "\nend\n");
    // 300 characters wrap in the narrow pane. The rows before "end" must join to the paragraph
    // with its spaces intact, and their number must equal the line count of the pane's own layout.
    const std::vector<std::u16string> rows = DisplayedRows(*output);
    ASSERT_GT(rows.size(), 3u); // wrapped, then "end"; no row for the empty last line
    EXPECT_EQ(rows.back(), u"end");
    std::u16string joined;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        joined += rows[i];
    EXPECT_EQ(QString::fromStdU16String(joined), paragraph);
    const QTextBlock first = output->document()->firstBlock();
    EXPECT_EQ(static_cast<int>(rows.size()) - 1, first.layout()->lineCount());
}

TEST_F(Commands, FailedPrintIsToldThroughTheDesktop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file below a plain file cannot be created, whoever runs the test.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetText("<p>one</p>\n");
    // A reference to the menu's own printer, so the settings made here are the ones pPrintClick
    // uses.
    QPrinter& printer = menu->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("blocker/out.pdf")));
    bool dialogShown = false;
    QTimer poll;
    // pPrintClick blocks while its modal dialog is open, so the timer, started beforehand, accepts
    // the dialog from within the dialog's event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = dialog->objectName() == QStringLiteral("PrintDialog1");
            dialog->done(QDialog::Accepted);
        }
    });
    poll.start(10);
    menu->pPrintClick();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(desk->Warned.join(QLatin1Char('|')).toStdString(), "Printing failed.");
}

} // namespace
} // namespace scrivlet
