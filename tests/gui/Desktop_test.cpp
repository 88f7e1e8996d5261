// The real desktop's dialogs, driven as a user would: the Yes/No question, the Save dialog's
// question before replacing a file, names typed into the Open dialog, and the title of every box.
#include "app/desktop/qt/Desktop.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/commands/qt/ReplaceDialog.h"
#include "app/desktop/qt/AppTitle.h"
#include "app/desktop/qt/DialogWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace scrivlet {
namespace {

// One answer to a modal window of the given class, given once that window is up.
struct Step {
    // Matched with QObject::inherits, so a subclass of the named class fits too.
    const char* ClassName;
    // Runs inside the event loop of the modal window it is given. It has to close that window or
    // lead to one that a later step handles, or the call under test would not return.
    std::function<void(QWidget*)> Act;
};

// Waits for each step's window in turn; the next step waits already while one acts, since
// acting may open the next window inside it. Steps still waiting end with Scope.
void Script(QObject& scope, std::deque<Step> steps, QWidget* previous = nullptr) {
    if (steps.empty())
        return;
    // The timer is a child of scope, so a step whose window never came up dies with scope and
    // can't act on a later dialog.
    auto* poll = new QTimer(&scope);
    poll->setInterval(10);
    // The lambda holds its own copy of the remaining steps, which is why it is mutable, but refers
    // to scope, which must outlive the timer.
    QObject::connect(poll, &QTimer::timeout, [&scope, poll, steps, previous]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        // Skipping previous keeps two steps in a row from acting on the same window. It is just
        // the last window, so a file dialog can be matched again after a message box: the box is
        // then the previous one.
        if (!modal || modal == previous || !modal->inherits(steps.front().ClassName))
            return;
        poll->stop();
        // This lambda belongs to a connection of poll and is running now, so the timer may not be
        // deleted on the spot.
        poll->deleteLater();
        const Step step = steps.front();
        steps.pop_front();
        // The next timer must be running before Act is called. An accept() that opens a question
        // doesn't return until the question is answered, and the answer comes from that next step.
        Script(scope, steps, modal);
        step.Act(modal);
    });
    poll->start();
}

void Click(QWidget* box, QMessageBox::StandardButton which) {
    // The box must have the button asked for, since button() returns null for one it lacks.
    static_cast<QMessageBox*>(box)->button(which)->click();
}

TEST(DesktopDialogs, YesNoQuestionIsAnsweredOnlyByItsButtons) {
    Desktop desktop;
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        // The flags start at the values that fail the checks below, so those checks can pass only
        // if the step has run.
        bool stayedAfterEscape = false, stayedAfterClose = false, hasCloseButton = true;
        QObject scope;
        Script(scope, {{"QMessageBox", [&](QWidget* box) {
                            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                            // sendEvent delivers the key before it returns, so the visibility read
                            // next already shows what Escape did.
                            QApplication::sendEvent(box, &escape);
                            stayedAfterEscape = box->isVisible();
                            box->close();
                            stayedAfterClose = box->isVisible();
                            hasCloseButton = box->windowFlags() & Qt::WindowCloseButtonHint;
                            Click(box, answer);
                        }}});
        EXPECT_EQ(desktop.Ask(nullptr, "Save, then Exit?"), answer == QMessageBox::Yes);
        EXPECT_TRUE(stayedAfterEscape);
        EXPECT_TRUE(stayedAfterClose);
        EXPECT_FALSE(hasCloseButton);
    }
}

TEST(DesktopDialogs, SaveAsksBeforeReplacingAFile) {
    QTemporaryDir scratch;
    const QString existing = QDir(scratch.path()).filePath("notes.txt");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's text");
    }
    Desktop desktop;
    QStringList questions;
    bool dialogStayedAfterNo = false;
    const auto accept = [](QWidget* d) { static_cast<QDialog*>(d)->accept(); };
    QObject scope;
    // Accepting the existing name raises the question, and No leads back to the same file dialog.
    // Accepting again raises a second question, and Yes lets the call return the path.
    Script(scope, {{"QFileDialog", accept},
                   {"QMessageBox",
                    [&](QWidget* box) {
                        questions << static_cast<QMessageBox*>(box)->text();
                        Click(box, QMessageBox::No);
                    }},
                   {"QFileDialog",
                    [&](QWidget* d) {
                        dialogStayedAfterNo = d->isVisible();
                        accept(d);
                    }},
                   {"QMessageBox", [](QWidget* box) { Click(box, QMessageBox::Yes); }}});
    EXPECT_EQ(desktop.ChooseSaveFile(nullptr, scratch.path(), existing), existing);
    EXPECT_TRUE(dialogStayedAfterNo);
    // The count is one although two questions come up, because the step that answers Yes doesn't
    // record its text.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains("notes.txt"));

    // A new name is taken without a question, with the default extension added.
    Script(scope, {{"QFileDialog", [&](QWidget* d) {
                        // The name field is found by the object name it has in Qt's own
                        // widget-based file dialog. The scope can be used again here because the
                        // first script has used up its four steps.
                        d->findChild<QLineEdit*>("fileNameEdit")->setText("fresh");
                        accept(d);
                    }}});
    EXPECT_EQ(desktop.ChooseSaveFile(nullptr, scratch.path(), QString()),
              QDir(scratch.path()).filePath("fresh.htm"));
}

// Boxes are dialog windows: no minimize or maximize button, of one size, and as wide as their
// title needs, so a window manager shows "Ozmer Tavik Scrivlet" whole.
TEST(DesktopDialogs, BoxesAreDialogWindowsWithTheirTitleWhole) {
    Desktop desktop;
    struct Look {
        Qt::WindowFlags flags;
        int width = 0, titleWidth = 0;
        bool oneSize = false;
    };
    const auto lookAt = [](QWidget* w) {
        // The box is brought to its proper size first, so that the width read next is the one its
        // contents and limits give. Equal minimum and maximum sizes mean that it can't be resized.
        w->adjustSize();
        return Look{w->windowFlags(), w->width(), ReadableTitleWidth(*w),
                    w->minimumSize() == w->maximumSize()};
    };
    const struct {
        const char* name;
        std::function<void()> show;
        bool closeButton;
    } boxes[] = {
        {"information", [&] { desktop.Inform(nullptr, "x"); }, true},
        {"warning", [&] { desktop.Warn(nullptr, "x"); }, true},
        {"error", [&] { desktop.ReportError(nullptr, "x"); }, true},
        {"question", [&] { desktop.Ask(nullptr, "x"); }, false},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        Look look;
        QObject scope;
        Script(scope, {{"QMessageBox", [&](QWidget* box) {
                            look = lookAt(box);
                            // The first button serves for all four boxes, as just closing them
                            // matters here and the answer to the question is ignored.
                            static_cast<QMessageBox*>(box)->buttons().constFirst()->click();
                        }}});
        b.show();
        EXPECT_FALSE(look.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(look.flags & Qt::CustomizeWindowHint); // the window manager is told
        EXPECT_EQ(bool(look.flags & Qt::WindowCloseButtonHint), b.closeButton);
        EXPECT_TRUE(look.oneSize);
        EXPECT_GE(look.width, look.titleWidth);
        // The width asked for must exceed that of the bare title text in the application's font,
        // so it leaves room for more than the letters.
        EXPECT_GT(look.titleWidth, QFontMetrics(QApplication::font()).horizontalAdvance(AppTitle));
    }
    QProgressDialog progress;
    progress.setWindowTitle(AppTitle);
    MakeDialogWindow(progress);
    EXPECT_FALSE(progress.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // This dialog isn't run by the test, so its minimum width is checked, not the width it has on
    // screen.
    EXPECT_GE(progress.minimumWidth(), ReadableTitleWidth(progress));

    // Declared before the dialog that is given its address, so it is destroyed after it.
    TColorMemo output;
    ReplaceDialog find(&output, nullptr);
    EXPECT_FALSE(find.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(find.windowFlags() & Qt::CustomizeWindowHint);
}

// A stored folder deleted since: the dialog opens in what is left of it, with no name typed.
TEST(DesktopDialogs, OpenDialogStartsInTheNearestFolderThatExists) {
    QTemporaryDir scratch;
    const QString kept = QDir(scratch.path()).filePath("kept");
    ASSERT_TRUE(QDir().mkpath(kept));
    QFile plain(QDir(scratch.path()).filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // From kept/gone/deeper/ the search climbs past two missing folders to kept. A path that names
    // a file gives the folder holding it. Empty and relative paths have no existing folder to
    // climb to and give the home folder, and so does a drive letter, which is a relative name
    // here.
    const struct {
        QString stored, opens;
    } cases[] = {
        {kept, kept},
        {kept + "/gone", kept},
        {kept + "/gone/deeper/", kept},
        {plain.fileName(), scratch.path()},
        {"", QDir::homePath()},
        {"relative/gone", QDir::homePath()},
        {"c:\\", QDir::homePath()},
    };
    Desktop desktop;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(NearestExistingFolder(c.stored), c.opens);
    }
    // The name starts as "unset" so that finding it empty afterwards proves the step read an empty
    // field.
    QString folder, name = "unset";
    QObject scope;
    Script(scope, {{"QFileDialog", [&](QWidget* d) {
                        folder = static_cast<QFileDialog*>(d)->directory().path();
                        name = d->findChild<QLineEdit*>("fileNameEdit")->text();
                        static_cast<QDialog*>(d)->reject();
                    }}});
    EXPECT_EQ(desktop.ChooseOpenFile(nullptr, kept + "/gone"), "");
    EXPECT_EQ(folder, kept);
    EXPECT_EQ(name, "");
}

TEST(DesktopDialogs, OpenTakesTheTypedNameWhateverItsExtension) {
    QTemporaryDir scratch;
    for (const char* name : {"noext", "notes.txt", "both", "both.txt", "data.log"}) {
        QFile f(QDir(scratch.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // "notes" has no file of exactly that name, so notes.txt is taken; "both" exists as typed and
    // wins over both.txt. data.log shows that another extension is accepted, and "missing" matches
    // nothing.
    const struct {
        const char* typed;
        const char* chosen; // empty: refused as not found, the dialog then cancelled
    } cases[] = {
        {"noext", "noext"},       {"notes", "notes.txt"}, {"both", "both"},
        {"data.log", "data.log"}, {"missing", ""},
    };
    Desktop desktop;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool notFound = false;
        QObject scope;
        // One script serves all cases. A name that is found uses the first step alone, and the
        // other two end with scope. For "missing", accept() raises the box, Ok closes it, and the
        // file dialog, still open, is cancelled so that the call returns an empty string.
        Script(scope, {{"QFileDialog",
                        [&](QWidget* d) {
                            auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
                            ASSERT_NE(edit, nullptr);
                            edit->setText(c.typed);
                            static_cast<QDialog*>(d)->accept();
                        }},
                       {"QMessageBox",
                        [&](QWidget* box) {
                            notFound = true;
                            Click(box, QMessageBox::Ok);
                        }},
                       {"QFileDialog", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); }}});
        const QString chosen = desktop.ChooseOpenFile(nullptr, scratch.path());
        EXPECT_EQ(chosen, *c.chosen ? QDir(scratch.path()).filePath(c.chosen) : QString());
        // The box must have appeared exactly in the cases whose expected name is empty.
        EXPECT_EQ(notFound, *c.chosen == '\0');
    }
}

TEST(DesktopDialogs, OpenListsWhatATypedPatternMatches) {
    QTemporaryDir scratch;
    {
        QFile f(QDir(scratch.path()).filePath("day.log"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Desktop desktop;
    bool stayed = false;
    QStringList filters;
    QObject scope;
    Script(scope, {{"QFileDialog",
                    [&](QWidget* d) {
                        auto* dialog = static_cast<QFileDialog*>(d);
                        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(edit, nullptr);
                        // Both entries are made within one step, because a pattern leaves the
                        // dialog open: the first accept() only changes the filter to "*", and the
                        // second, with a real name, closes the dialog.
                        edit->setText("*");
                        static_cast<QDialog*>(d)->accept();
                        stayed = d->isVisible();
                        filters = dialog->nameFilters();
                        edit->setText("day.log");
                        static_cast<QDialog*>(d)->accept();
                    }},
                   // Only if the pattern were taken for a name: "not found".
                   {"QMessageBox", [](QWidget* box) { Click(box, QMessageBox::Ok); }}});
    EXPECT_EQ(desktop.ChooseOpenFile(nullptr, scratch.path()),
              QDir(scratch.path()).filePath("day.log"));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(filters, QStringList{"*"});
}

TEST(DesktopDialogs, MessagesCarryTheProgramsTitle) {
    Desktop desktop;
    struct Case {
        const char* what;
        std::function<void()> show;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"inform", [&] { desktop.Inform(nullptr, "Done."); }, QMessageBox::Information},
        {"warn", [&] { desktop.Warn(nullptr, "Printing failed."); }, QMessageBox::Warning},
        {"error", [&] { desktop.ReportError(nullptr, "Cannot save x:\nNo room."); },
         QMessageBox::Critical},
        {"ask", [&] { desktop.Ask(nullptr, "Save, then Exit?"); }, QMessageBox::Question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QObject scope;
        Script(scope, {{"QMessageBox", [&](QWidget* box) {
                            title = box->windowTitle();
                            icon = static_cast<QMessageBox*>(box)->icon();
                            // The question has no Ok button, so button(Ok) is null there and No is
                            // clicked in its place; the three message kinds are closed with Ok.
                            auto* b = static_cast<QMessageBox*>(box);
                            (b->button(QMessageBox::Ok) ? b->button(QMessageBox::Ok)
                                                        : b->button(QMessageBox::No))
                                ->click();
                        }}});
        c.show();
        EXPECT_EQ(title.toStdString(), AppTitle.toStdString());
        EXPECT_EQ(icon, c.icon);
    }
}

} // namespace
} // namespace scrivlet
