// The recovery copy of an unsaved result pane: when it is written, what it holds, who may take
// it, and that a window which did not end normally gets its page back.
#include "MainWindowFixture.h"

#include "app/desktop/FileSizeSignal.h"
#include "app/recovery/RecoverySchedule.h"
#include "app/recovery/qt/RecoveryFile.h"
#include "app/recovery/qt/RecoveryRecord.h"
#include "app/recovery/qt/TextSnapshot.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimeZone>
#include <csignal>
#include <deque>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace scrivlet::testing {
namespace {

using Ms = std::chrono::milliseconds;

// Changes at the given times (ms), writes taking no time: when the writes start.
std::vector<long> WritesFor(const std::vector<long>& changes) {
    // Plays the schedule through on a counted clock, one millisecond a step, so 60 seconds pass
    // without waiting.
    RecoverySchedule s;
    const RecoverySchedule::Clock::time_point t0{};
    std::vector<long> writes;
    // -1 means that no write is pending.
    long due = -1;
    std::size_t next = 0;
    for (long now = 0; now <= 60000; ++now) {
        // A due write goes before a change in the same millisecond. That change is therefore not
        // part of the write and starts a new wait.
        if (due == now) {
            s.Writing(t0 + Ms(now));
            writes.push_back(now);
            due = -1;
        }
        while (next < changes.size() && changes[next] == now) {
            // Each change sets the due time anew, so a later change can push the write back:
            // changes at 0, 200 and 400 move it from 1000 to 1200 and then 1400.
            due = now + s.Changed(t0 + Ms(now)).count();
            ++next;
        }
    }
    return writes;
}

TEST(RecoveryScheduleTest, WritesSoonAfterAPauseAndRegularlyWhileBusy) {
    // The last change is at 11900. Writes come at 5000 and 10000 because of the limit, then at
    // 12900, one quiet second after the typing ends.
    std::vector<long> everyTenth; // typing without a pause for 12 s
    for (long t = 0; t < 12000; t += 100)
        everyTenth.push_back(t);
    // The last change is at 3000, so the pause ends at 4000, before the limit of 5 seconds is
    // reached.
    std::vector<long> everyHalf; // 0.5 s between changes
    for (long t = 0; t <= 3000; t += 500)
        everyHalf.push_back(t);
    const struct {
        const char* what;
        std::vector<long> changes, writes;
    } cases[] = {
        {"one change", {0}, {1000}},
        {"a burst, then quiet", {0, 200, 400}, {1400}},
        {"busy typing waits at most 5 s", everyTenth, {5000, 10000, 12900}},
        {"a change just after a write waits for the gap", {0, 1000, 1100}, {1000, 2100}},
        {"changes closer than the pause", everyHalf, {4000}},
        {"far apart", {0, 8000}, {1000, 9000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WritesFor(c.changes), c.writes) << c.what;

    // A write that takes 2 s starts 2 s early, so that it is on disk 5 s after the change.
    RecoverySchedule slow;
    // The limit moves from 5000 to 3000. A change at 1500 may still wait the full 1000, one at
    // 2500 just 500.
    slow.Took(Ms(2000));
    const RecoverySchedule::Clock::time_point t0{};
    for (long t = 0; t < 2900; t += 100)
        EXPECT_EQ(slow.Changed(t0 + Ms(t)).count(), std::min(1000L, 3000 - t)) << t;
}

TEST(RecoveryRecordTest, KeepsThePaneTextAndStateAcrossEncodeAndDecode) {
    // Holds what a head made of name=value lines could trip over: a line break, an equals sign, a
    // percent sign and a "%0A" that must not come back as a line break.
    const QString odd = QStringLiteral("50% %0A new\nline=\xE9t\xE9 \u20AC");
    // Whatever the page is saved as, the copy holds the pane's own text.
    const QString panes[] = {QStringLiteral("<P>caf\u00E9 \u20AC \u03A9 \U0001F600\n\n</P>\n"),
                             QStringLiteral("\u0081\u009D\u00A0&#937;\t"), QString()};
    for (const QString& pane : panes) {
        RecoveryRecord r;
        r.Time = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), QTimeZone::utc());
        // Differs from the windows-1252 a new record starts with, so a value that got lost on the
        // way would show.
        r.State.Encoding = TextEncoding::Utf16BE;
        r.State.FileName = odd;
        r.State.Folder = QStringLiteral("/home/u/my pages");
        r.State.Caption = QStringLiteral("x ") + odd;
        // RecordText takes the raw form of a document, in which blocks are parted by U+2029, so
        // the line breaks are turned into that first.
        r.Text = RecordText(QString(pane).replace('\n', QChar::ParagraphSeparator));
        const auto back = RecoveryRecord::Decode(r.Encode());
        ASSERT_TRUE(back) << pane.toStdString();
        EXPECT_EQ(back->Time, r.Time);
        EXPECT_EQ(back->State.Encoding, r.State.Encoding);
        EXPECT_EQ(back->State.FileName, odd);
        EXPECT_EQ(back->State.Folder, r.State.Folder);
        EXPECT_EQ(back->State.Caption, r.State.Caption);
        EXPECT_EQ(back->PaneText(), pane);
    }
    // A copy an earlier version wrote holds the page as saved; it still comes back.
    const auto v1 =
        RecoveryRecord::Decode("scrivlet recovery 1\ntime=2026-03-04T05:06:07.089Z\n"
                               "encoding=windows-1252\nlength=13\n\n<P>caf\xE9\r\n</P>");
    ASSERT_TRUE(v1);
    // The 13 bytes are 7 for the tag and the word, 2 for CR LF and 4 for the closing tag. They are
    // decoded by the encoding named in the head, and CR LF becomes LF.
    EXPECT_EQ(v1->PaneText(), QStringLiteral("<P>caf\u00E9\n</P>"));
}

TEST(RecoveryRecordTest, RefusesWhatIsNoCompleteRecord) {
    RecoveryRecord r;
    r.Time = QDateTime::currentDateTimeUtc();
    // Ends in an empty line, so that blank lines within the text go through Decode too.
    r.Text = "<P>page</P>\n\n";
    const QByteArray good = r.Encode();
    // If the untouched record were refused, the refusals below would prove nothing.
    ASSERT_TRUE(RecoveryRecord::Decode(good));
    QByteArray badEncoding = good;
    // Relies on the encoding a new record starts with. If the words were not found, the copy would
    // stay valid and the case would fail, so a changed head does not go unnoticed.
    badEncoding.replace("encoding=windows-1252", "encoding=ebcdic");
    QByteArray badLength = good;
    badLength.replace("length=", "length=x");
    QByteArray noTime = good;
    noTime.replace("time=", "tame=");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", good.left(good.size() - 1)},
        {"cut in the head", good.left(20)},
        {"longer than stated", good + "x"},
        {"another kind of file", "<HTML>\n\n</HTML>"},
        {"unknown encoding", badEncoding},
        {"length not a number", badLength},
        {"no time", noTime},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(RecoveryRecord::Decode(c.bytes)) << c.what;
}

TEST(TextSnapshotTest, CopyTakenInSlicesIsTheTextAtItsEnd) {
    // Each edit lands between two slices of a copy 7 characters a slice.
    struct Edit {
        // A position of -1 stands for the end of the document, and removed of -1 for everything
        // from the position on. The edit 5, 30 spans the first three line breaks and so joins four
        // lines.
        int position, removed;
        QString added;
    };
    const struct {
        const char* what;
        std::vector<Edit> edits;
    } cases[] = {
        {"no edit", {}},
        {"typing at the start restarts the copy", {{0, 0, "a"}, {1, 0, "b"}, {0, 1, ""}}},
        {"typing at the end is picked up", {{-1, 0, "x"}, {-1, 0, "\ny"}}},
        {"a new line in the middle", {{40, 0, "\nnew line\n"}}},
        {"joining lines behind the copy", {{5, 30, ""}}},
        {"everything removed", {{0, -1, ""}}},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc)); // as a pane's
        QString text;
        // 12 lines make 134 characters, far more than the 7 of a slice, so the copy is still under
        // way when the edits come.
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("line %1 \u00e9\u00a0x\n").arg(i);
        doc.setPlainText(text);
        TextSnapshot snapshot(7);
        std::optional<QByteArray> copy;
        QByteArray expected;
        snapshot.Start(&doc, [&](const QList<QByteArray>* t) {
            // A null list reports that the copy was given up; the word "lost" makes that visible
            // in the comparison.
            copy = t ? t->join() : QByteArray("lost");
            // Taken at the moment the copy ends, since the edits have changed the document after
            // the start.
            expected = RecordText(doc.toRawText());
        });
        for (const Edit& e : c.edits) {
            // Lets the copy get on a little before each edit.
            QApplication::processEvents();
            QTextCursor cur(&doc);
            // characterCount includes the final block mark, so the last valid caret position is
            // one less.
            const int end = doc.characterCount() - 1;
            cur.setPosition(e.position < 0 ? end : std::min(e.position, end));
            cur.setPosition(e.removed < 0 ? end : std::min(cur.position() + e.removed, end),
                            QTextCursor::KeepAnchor);
            // insertText replaces the selection, so an empty text is a plain removal.
            cur.insertText(e.added);
        }
        // Bounded, so that a copy that does not finish fails the test and does not hang it.
        for (int i = 0; i < 1000 && !copy; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(copy) << c.what;
        EXPECT_EQ(*copy, expected) << c.what;
        EXPECT_FALSE(snapshot.Running());
    }
}

TEST(TextSnapshotTest, ALaterCopyReadsOnlyWhatWasEditedSince) {
    QTextDocument doc;
    doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
    QString text;
    // Some 589,000 characters, about 144 slices of 4096.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("<P>line %1 of the page</P>\n").arg(i);
    doc.setPlainText(text);
    const qsizetype slice = 4096;
    TextSnapshot snapshot(slice);
    // Waits until the callback has run, which it must before got, captured by reference, goes out
    // of scope.
    const auto copy = [&] {
        std::optional<QByteArray> got;
        snapshot.Start(&doc, [&](const QList<QByteArray>* t) { got = t ? t->join() : "lost"; });
        while (!got)
            QApplication::processEvents();
        return *got;
    };
    EXPECT_EQ(copy(), RecordText(doc.toRawText()));
    // CharsCopied goes on counting over later copies, so the cost of the second is the difference
    // to this value.
    const qint64 whole = snapshot.CharsCopied();
    // Typing in the middle, a line break, a removal across the pieces' edges, text at the end.
    QTextCursor c(&doc);
    c.setPosition(doc.characterCount() / 2);
    c.insertText("typed");
    c.insertText("\n");
    c.setPosition(doc.characterCount() / 3);
    // 12288 characters are longer than a single slice, so the removal reaches over more than one.
    c.setPosition(doc.characterCount() / 3 + 3 * slice, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.movePosition(QTextCursor::End);
    c.insertText("end");
    EXPECT_EQ(copy(), RecordText(doc.toRawText()));
    // 32768 characters are allowed, against more than half a million for copying everything again.
    EXPECT_LT(snapshot.CharsCopied() - whole, 8 * slice);
    // Makes sure the first copy was counted in full; a counter that stood still would also pass
    // the check above.
    EXPECT_GE(whole, doc.characterCount() - 10);

    // Steady typing in the middle, a key between any two slices, still lets a copy finish.
    snapshot.Reset();
    std::optional<QByteArray> got;
    snapshot.Start(&doc, [&](const QList<QByteArray>* t) { got = t ? t->join() : "lost"; });
    // The document takes some 140 slices and gets 2000 turns. A copy that began again at each key
    // would use them all up and fail the check below.
    for (int key = 0; key < 2000 && !got; ++key) {
        c.setPosition(doc.characterCount() / 2);
        c.insertText("k");
        QApplication::processEvents();
    }
    ASSERT_TRUE(got) << "no copy while typing";
    // The loop ends as soon as the copy is there, with no edit after it, so the document can still
    // be compared.
    EXPECT_EQ(*got, RecordText(doc.toRawText()));
}

TEST(TextSnapshotTest, ADocumentThatGoesAwayEndsTheCopyEmptyHanded) {
    auto doc = std::make_unique<QTextDocument>(QStringLiteral("a\nb\nc\nd\ne\nf"));
    // One character a slice, and no events run before the document is deleted, so the copy cannot
    // have finished.
    TextSnapshot snapshot(1);
    int calls = 0;
    // Any value but null would do, and it is not dereferenced. It shows that the null at the end
    // came from the callback.
    const QList<QByteArray>* result = reinterpret_cast<const QList<QByteArray>*>(1);
    snapshot.Start(doc.get(), [&](const QList<QByteArray>* t) {
        ++calls;
        result = t;
    });
    doc.reset();
    // Further turns, so that a second call would be counted.
    for (int i = 0; i < 100; ++i)
        QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, nullptr);
}

TEST(RecoveryWriteTest, AWriteCutShortKeepsTheLastCopy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("page-1.rec");
    const QDateTime time = QDateTime::currentDateTimeUtc();
    // An empty string means success. The two pieces are written one after the other and read back
    // as "old page".
    ASSERT_EQ(WriteRecoveryCopy(path, {"old ", "page"}, {}, time), "");
    // A full disk, stood in for by a file-size limit; pages below and above the write buffer.
    for (const qsizetype size : {3000, 100000}) {
        // Writing past the limit raises a signal that ends the process by default. With it
        // ignored, the write fails with an error, as on a full disk.
        IgnoreFileSizeSignal();
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        // Lowers the soft limit alone. Lowering the hard one as well could not be undone without
        // special rights.
        tiny.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &tiny);
        const QString error = WriteRecoveryCopy(path, {QByteArray(size, 'x')}, {}, time);
        // The limit holds for the whole process, so it is lifted before anything else is written.
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_NE(error, "") << size;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The old copy must still be complete under its own name, which rules out writing the new
        // one over it in place.
        const auto r = RecoveryRecord::Decode(f.readAll());
        ASSERT_TRUE(r) << size;
        EXPECT_EQ(r->Text, "old page");
    }
}

// Windows with a recovery folder, shared by all windows of a test, so that one finds what another
// left behind. Destroying a window without close() stands for a killed program. Answers must be in
// Desk before Window() is called, because the question about a copy comes while the window starts.
class RecoveryTest : public MainWindowTest {
protected:
    std::unique_ptr<TForm1> Window(QStringList arguments = {}) {
        AppFiles files = Files();
        files.RecoveryFolder = Folder;
        auto form = std::make_unique<TForm1>(files, arguments, Desk);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        Start(*form); // the recovered page and the command-line file come once it shows
        return form;
    }

    static void Type(TForm1& form, const QString& text) {
        // Edits the document through a cursor of its own, so the pane's caret does not matter. The
        // document becomes modified, which is what calls for a copy.
        QTextCursor c(form.output->document());
        c.movePosition(QTextCursor::End);
        c.insertText(text);
    }

    static bool WaitFor(const std::function<bool()>& done) {
        // Well above the 5 seconds a change may wait for its write. The condition is tested before
        // the deadline, so a late success still counts.
        QDeadlineTimer deadline(15000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        return true;
    }

    // The copies in the folder, as the pane text they hold.
    QStringList Copies() const {
        QStringList pages;
        // The pattern must match the whole name, so copies set aside as page-1.rec.damaged are
        // left out.
        for (const QString& name : QDir(Folder).entryList({"page-*.rec"}, QDir::Files)) {
            QFile f(QDir(Folder).filePath(name));
            // A copy may be removed between the listing and the opening.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const auto r = RecoveryRecord::Decode(f.readAll());
            // A copy that cannot be decoded stays in the list under this word, so a comparison
            // fails visibly.
            pages << (r ? r->PaneText() : QStringLiteral("damaged"));
        }
        // Sorted by text, so that the expected lists do not depend on which window holds which
        // slot.
        pages.sort();
        return pages;
    }

    bool WaitForCopy(const QString& text) {
        return WaitFor([&] { return Copies().contains(text); });
    }

    static bool ResultButtonsEnabled(const TForm1& form) {
        return form.bCopy->isEnabled() && form.SaveB->isEnabled() && form.Preview->isEnabled();
    }

    // Named here but not created. A test may point it elsewhere before it opens the next window.
    QString Folder = Path("recovery");
};

TEST_F(RecoveryTest, PageOfAWindowThatDidNotEndComesBackOnYesAsItWas) {
    WriteBytes("page.html", "<P>caf\xC3\xA9</P>\n");
    // Text the page's encoding cannot hold comes back as typed, not as a reference.
    const struct {
        const char* what;
        bool dropPage; // else a converted page
        QString typed;
        TextEncoding encoding;
    } cases[] = {
        {"a UTF-8 page", true, "\nmore \u4E2D", TextEncoding::Utf8},
        {"a converted page, Omega typed", false, "\n\u03A9 &#937; \u0081",
         TextEncoding::Windows1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new desktop for each case, so the counts of questions below start at zero.
        Desk = std::make_shared<ScriptedDesktop>();
        auto form = Window();
        if (c.dropPage) {
            form->WMDropFiles(Path("page.html"));
        } else {
            form->input->setPlainText("Title\nbody");
            form->Button1Click();
        }
        const QString title = form->windowTitle();
        Type(*form, c.typed);
        const QString page = form->output->toPlainText();
        ASSERT_TRUE(WaitForCopy(page));
        const QFileInfo copy(QDir(Folder).filePath("page-1.rec"));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // No bit for the group or for others may be set, as the copy holds the user's unsaved
        // text.
        EXPECT_EQ(copy.permissions() & others, QFile::Permissions());
        EXPECT_TRUE(copy.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
        const QString saveName = form->Session->Page().FileName;
        form.reset(); // no close: as if the program had been killed

        Desk->AskAnswers = {true};
        auto again = Window();
        // Stops here when nothing was asked, since the first question is read next.
        ASSERT_EQ(Desk->Asked.size(), 1);
        EXPECT_TRUE(Desk->Asked[0].startsWith("Restore the unsaved page from "));
        EXPECT_TRUE(Desk->Asked[0].endsWith("?"));
        EXPECT_EQ(Desk->AskedOverShownWindow, QList<bool>{true});
        EXPECT_EQ(again->output->toPlainText(), page);
        // A restored page is still unsaved, so closing the window has to ask about it.
        EXPECT_TRUE(again->output->document()->isModified());
        EXPECT_TRUE(ResultButtonsEnabled(*again));
        EXPECT_EQ(again->Session->Page().Encoding, c.encoding);
        EXPECT_EQ(again->Session->Page().FileName, saveName);
        EXPECT_EQ(again->windowTitle(), title);

        // The taken copy is this window's now: no other start is offered it.
        auto other = Window();
        // The count still includes the question to the window before, so 1 means that this one was
        // asked nothing.
        EXPECT_EQ(Desk->Asked.size(), 1);
        // And the restored page goes on being kept.
        Type(*again, "!");
        EXPECT_TRUE(WaitForCopy(page + "!"));
        Desk->AskAnswers = {false};
        again->close();
        // Also leaves the folder empty for the next case, whose first window would otherwise be
        // offered this copy.
        EXPECT_TRUE(WaitFor([&] { return Copies().isEmpty(); }));
    }
}

TEST_F(RecoveryTest, NoDeletesTheCopyAndACommandLineFileStillLoads) {
    WriteBytes("arg.htm", "<P>argument</P>");
    auto form = Window();
    Type(*form, "lost on purpose");
    ASSERT_TRUE(WaitForCopy("lost on purpose"));
    form.reset();

    Desk->AskAnswers = {false};
    auto again = Window({Path("arg.htm")});
    EXPECT_EQ(Desk->Asked.size(), 1);
    EXPECT_EQ(again->output->toPlainText(), "<P>argument</P>");
    EXPECT_FALSE(again->output->document()->isModified());
    // Checked without waiting: the copy has to be gone by the time the window has started.
    EXPECT_EQ(Copies(), QStringList());
    auto third = Window();
    EXPECT_EQ(Desk->Asked.size(), 1);
}

TEST_F(RecoveryTest, ACommandLineFileDoesNotReplaceARestoredPageUnasked) {
    WriteBytes("arg.htm", "<P>argument</P>");
    WriteBytes("arg.txt", "Notes\nline");
    const struct {
        const char* what;
        const char* argument;
        // The number of answers is also the number of questions expected. A text file goes into
        // the source pane and replaces no page, so it has a single one.
        std::deque<bool> answers; // restore, then replace it
        const char* page;
        const char* source;
        QStringList leftForLater; // copies the next start is offered
    } cases[] = {
        {"a text waits in the source pane", "arg.txt", {true}, "kept", "Notes\nline", {}},
        {"a page, No: the restored page stays", "arg.htm", {true, false}, "kept", "", {}},
        {"a page, Yes: it replaces the page, whose copy waits",
         "arg.htm",
         {true, true},
         "<P>argument</P>",
         "",
         {"kept"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk = std::make_shared<ScriptedDesktop>();
        auto form = Window();
        Type(*form, "kept");
        ASSERT_TRUE(WaitForCopy("kept"));
        form.reset();

        Desk->AskAnswers = c.answers;
        auto again = Window({Path(c.argument)});
        EXPECT_EQ(Desk->Asked.size(), c.answers.size());
        EXPECT_EQ(again->output->toPlainText(), c.page);
        EXPECT_EQ(again->input->toPlainText(), c.source);
        // When the last answer was No the file did not become the page, so no message may say so.
        EXPECT_TRUE(Desk->Informed.isEmpty() || c.answers.back())
            << "told the file became the page";
        // The window's own page goes on being kept; a replaced one waits for the next start.
        again->output->document()->setModified(false);
        // With the window's own page marked as saved, its copy goes, and what is left can only be
        // the copy of the replaced page.
        EXPECT_TRUE(WaitFor([&] { return Copies() == c.leftForLater; }));
        again.reset();
        // No deletes a copy that was left, so the next case starts with an empty folder.
        Desk->AskAnswers = {false};
        auto third = Window();
        EXPECT_EQ(Desk->Asked.size(), c.answers.size() + c.leftForLater.size());
    }
}

TEST_F(RecoveryTest, ACancelledSaveKeepsThePageUnsavedAndItsCopy) {
    const struct {
        const char* what;
        std::function<void(TForm1&)> act;
        bool closed;
    } cases[] = {
        {"Save Result, then Cancel", [](TForm1& f) { f.SaveBClick(); }, false},
        {"Yes at the close question, then Cancel",
         [this](TForm1& f) {
             // Desk is looked up when the action runs, so the answer reaches the desktop made for
             // this case.
             Desk->AskAnswers = {true};
             EXPECT_FALSE(f.close());
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk = std::make_shared<ScriptedDesktop>();
        auto form = Window();
        Type(*form, "page");
        ASSERT_TRUE(WaitForCopy("page"));
        c.act(*form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->output->document()->isModified());
        // Gives a removal that was wrongly set off the chance to happen before the folder is
        // looked at.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_EQ(Copies(), QStringList{"page"});
        // The next close asks again.
        Desk->AskAnswers = {false};
        EXPECT_TRUE(form->close());
        // Being asked again shows that the cancelled attempt did not mark the page as saved.
        EXPECT_EQ(Desk->Asked.constLast(), "Save, then Exit?");
        EXPECT_TRUE(WaitFor([&] { return Copies().isEmpty(); }));
    }
}

TEST_F(RecoveryTest, DamagedCopiesAreToldOnceAndMovedAside) {
    ASSERT_TRUE(QDir().mkpath(Folder));
    QByteArray random(4000, '\0');
    // Scattered bytes that are the same in each run, all of them below 251.
    for (int i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    RecoveryRecord good;
    good.Time = QDateTime::currentDateTimeUtc();
    good.Text = "a good page";
    const auto put = [&](int slot, const QByteArray& bytes) {
        WriteBytes(QStringLiteral("recovery/page-%1.rec").arg(slot), bytes);
    };
    put(1, random);
    put(2, good.Encode().chopped(3)); // cut short
    // A pipe that nobody writes to: opening it for reading in the usual way would hang the start
    // of the window.
    ASSERT_EQ(mkfifo(QFile::encodeName(QDir(Folder).filePath("page-3.rec")).constData(), 0600), 0);
    // The link points to a file that does not exist. Writing through it would create that file,
    // which is checked further down.
    ASSERT_TRUE(QFile::link(Path("nowhere"), QDir(Folder).filePath("page-4.rec")));
    // Hundreds of them must not keep a new copy from being written.
    for (int slot = 5; slot <= 1200; ++slot)
        put(slot, "x");

    auto form = Window();
    ASSERT_EQ(Desk->Warned.size(), 1);
    EXPECT_TRUE(Desk->Warned[0].startsWith("A recovery copy could not be read: "));
    // 1200 entries in all: three are named and the other 1197 are just counted, which keeps the
    // message short.
    for (const char* name : {"page-1.rec", "page-2.rec", "page-3.rec", "and 1197 more"})
        EXPECT_TRUE(Desk->Warned[0].contains(name)) << name;
    EXPECT_LT(Desk->Warned[0].size(), 1000);
    EXPECT_TRUE(Desk->Asked.isEmpty());
    for (const char* name : {"page-1.rec", "page-2.rec", "page-4.rec"}) {
        // exists() follows links and says no for one that leads nowhere, so the link itself has to
        // be asked about separately.
        EXPECT_FALSE(QFileInfo(QDir(Folder).filePath(name)).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(QDir(Folder).filePath(name))) << name;
        EXPECT_TRUE(QFileInfo(QDir(Folder).filePath(QString(name) + ".damaged")).isSymLink() ||
                    QFileInfo::exists(QDir(Folder).filePath(QString(name) + ".damaged")))
            << name;
    }
    // Moving aside must leave the bytes as they were, in case something can still be recovered
    // from them.
    EXPECT_EQ(ReadBytes("recovery/page-1.rec.damaged"), random);
    Type(*form, "new page");
    // The damaged files have to be out of the way by now, or no slot would be found for the new
    // page.
    EXPECT_TRUE(WaitForCopy("new page"));
    EXPECT_FALSE(QFileInfo::exists(Path("nowhere")));
    form->output->document()->setModified(false);
    EXPECT_TRUE(WaitFor([&] { return Copies().isEmpty(); }));

    form.reset();
    auto again = Window();
    // The first window's warning is still in the list, so 1 means that the second start said
    // nothing.
    EXPECT_EQ(Desk->Warned.size(), 1) << "told again";
    EXPECT_TRUE(Desk->Asked.isEmpty());
}

TEST_F(RecoveryTest, ALinkPlantedInTheFolderIsNeverFollowed) {
    ASSERT_TRUE(QDir().mkpath(Folder));
    // One planted before the window starts, one in the slot the window already writes to.
    ASSERT_TRUE(QFile::link(Path("target-before"), QDir(Folder).filePath("page-1.rec")));
    auto form = Window();
    Type(*form, "first");
    ASSERT_TRUE(WaitForCopy("first"));
    // The link at the start was moved aside as a damaged copy, its slot taken.
    EXPECT_TRUE(QFileInfo(QDir(Folder).filePath("page-1.rec.damaged")).isSymLink());
    const QString slot = QDir(Folder).filePath("page-1.rec");
    // isFile() follows links, so the second check is needed to know that the slot holds a real
    // file.
    ASSERT_TRUE(QFileInfo(slot).isFile() && !QFileInfo(slot).isSymLink());
    QFile::remove(slot);
    ASSERT_TRUE(QFile::link(Path("target-after"), slot));
    // The next write has to replace the link itself. Opening the slot for writing would create
    // target-after instead.
    Type(*form, " second");
    ASSERT_TRUE(WaitForCopy("first second"));
    EXPECT_FALSE(QFileInfo(slot).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Path("target-before")));
    EXPECT_FALSE(QFileInfo::exists(Path("target-after")));

    // A folder reached through a link is not taken for the copies; the user's own folder that
    // others could write in is closed to them first.
    form.reset();
    const QString shared = Path("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    // Open for writing to everyone, with the sticky bit set, as a shared temporary folder is.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(shared, Path("linked")));
    Folder = Path("linked");
    auto linked = Window();
    Type(*linked, "private");
    // A copy that cannot be written is reported in the pane's tool tip, so this waits for the
    // refusal.
    ASSERT_TRUE(WaitFor([&] { return !linked->output->toolTip().isEmpty(); }));
    EXPECT_TRUE(linked->output->toolTip().contains("not the user's alone"))
        << linked->output->toolTip().toStdString();
    EXPECT_EQ(QDir(shared).entryList({"page-*"}), QStringList());
    // The same folder without the link is accepted, but the write rights of the group and of
    // others must be gone afterwards.
    Folder = shared;
    auto own = Window();
    Type(*own, "private");
    ASSERT_TRUE(WaitForCopy("private"));
    EXPECT_EQ(QFileInfo(shared).permissions() & (QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(RecoveryTest, APageConvertedFromACommandLineFileIsCopiedFromItsFirstEdit) {
    WriteBytes("arg.txt", "Title\r\ntext\r\n");
    auto form = Window({Path("arg.txt")});
    ASSERT_TRUE(form->output->document()->isModified()); // the close still asks
    // Longer than the pause and the gap between writes together, so a copy that was due would have
    // been started by now.
    const QDeadlineTimer settled(RecoverySchedule::Quiet * 2 + RecoverySchedule::MinGap);
    while (!settled.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Copies(), QStringList());
    Type(*form, "edited");
    // The copy holds the whole converted page with the edit at its end, not the edit alone.
    EXPECT_TRUE(WaitForCopy(form->output->toPlainText()));
}

TEST_F(RecoveryTest, SavingOrGivingUpThePageRemovesTheCopy) {
    const struct {
        const char* what;
        std::function<void(TForm1&)> act;
    } cases[] = {
        {"Save Result",
         [this](TForm1& f) {
             Desk->SaveAnswers = {Path("saved.htm")};
             f.SaveBClick();
         }},
        {"Yes at the close question",
         [this](TForm1& f) {
             Desk->AskAnswers = {true};
             Desk->SaveAnswers = {Path("closed.htm")};
             f.close();
         }},
        {"No at the close question",
         [this](TForm1& f) {
             Desk->AskAnswers = {false};
             f.close();
         }},
        {"undoing every change",
         [](TForm1& f) {
             // Back at the state the document started in, it no longer counts as modified, and
             // there is nothing left to keep.
             while (f.output->document()->isUndoAvailable())
                 f.output->undo();
         }},
    };
    for (const auto& c : cases) {
        auto form = Window();
        Type(*form, "page");
        ASSERT_TRUE(WaitForCopy("page")) << c.what;
        c.act(*form);
        EXPECT_TRUE(WaitFor([&] { return Copies().isEmpty(); })) << c.what;
        form.reset();
        // Desk is kept through all the cases and some of them ask at closing, so the count is
        // compared with the one just before.
        const qsizetype asked = Desk->Asked.size();
        auto again = Window();
        EXPECT_EQ(Desk->Asked.size(), asked) << c.what;
    }
    EXPECT_EQ(ReadBytes("saved.htm"), "page");
}

TEST_F(RecoveryTest, TwoWindowsKeepTheirOwnCopies) {
    auto first = Window();
    Type(*first, "first");
    ASSERT_TRUE(WaitForCopy("first"));
    auto second = Window();
    // The first window is still alive, so its copy is in use and must not be offered to the
    // second.
    EXPECT_TRUE(Desk->Asked.isEmpty()) << "a running window's copy was offered";
    Type(*second, "second");
    ASSERT_TRUE(WaitForCopy("second"));
    EXPECT_EQ(Copies(), (QStringList{"first", "second"}));

    Desk->AskAnswers = {false};
    second->close();
    // Closing the second window must take away its own copy and leave the other one in the folder.
    EXPECT_TRUE(WaitFor([&] { return Copies() == QStringList{"first"}; }));
    first.reset();
    second.reset();
    Desk->AskAnswers = {true};
    auto third = Window();
    // The first window was destroyed without closing, so its copy is free now and comes back on
    // Yes.
    EXPECT_EQ(third->output->toPlainText(), "first");
}

TEST_F(RecoveryTest, AFolderThatCannotBeWrittenDoesNotStopEditing) {
    WriteBytes("blocker", "a file where the folder would be");
    // A path below a plain file cannot be created by any user, whereas missing rights would not
    // stop an administrator.
    Folder = Path("blocker/recovery");
    auto form = Window();
    Type(*form, "one");
    ASSERT_TRUE(WaitFor([&] { return !form->output->toolTip().isEmpty(); }));
    EXPECT_TRUE(form->output->toolTip().contains("recovery"))
        << form->output->toolTip().toStdString();
    Type(*form, " two");
    EXPECT_EQ(form->output->toPlainText(), "one two");
    // The failure may show in the tool tip, but no dialog may interrupt the typing.
    EXPECT_TRUE(Desk->Errors.isEmpty());
    EXPECT_TRUE(Desk->Warned.isEmpty());

    // Retried on the next change once the folder can be made.
    QFile::remove(Path("blocker"));
    Type(*form, " three");
    // The copy holds all three words, including those typed while nothing could be written.
    EXPECT_TRUE(WaitForCopy("one two three"));
    // The tool tip has to go once a write succeeds, or it would still report a failure.
    EXPECT_TRUE(WaitFor([&] { return form->output->toolTip().isEmpty(); }));
}

} // namespace
} // namespace scrivlet::testing
