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
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace scrivlet::testing {
namespace {

using Ms = std::chrono::milliseconds;

// Changes at the given times (ms), writes taking no time: when the writes start.
std::vector<long> WritesFor(const std::vector<long>& changes) {
    RecoverySchedule s;
    const RecoverySchedule::Clock::time_point t0{};
    std::vector<long> writes;
    long due = -1;
    std::size_t next = 0;
    for (long now = 0; now <= 60000; ++now) {
        if (due == now) {
            s.Writing(t0 + Ms(now));
            writes.push_back(now);
            due = -1;
        }
        while (next < changes.size() && changes[next] == now) {
            due = now + s.Changed(t0 + Ms(now)).count();
            ++next;
        }
    }
    return writes;
}

TEST(RecoveryScheduleTest, WritesSoonAfterAPauseAndRegularlyWhileBusy) {
    std::vector<long> everyTenth; // typing without a pause for 12 s
    for (long t = 0; t < 12000; t += 100)
        everyTenth.push_back(t);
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
}

TEST(RecoveryRecordTest, KeepsPageAndStateAcrossEncodeAndDecode) {
    const QString odd = QStringLiteral("50% %0A new\nline=\xE9t\xE9 \u20AC");
    const struct {
        TextEncoding encoding;
        QString pane;
        QByteArray bytes;
    } cases[] = {
        {TextEncoding::Windows1252, QStringLiteral("<P>caf\u00E9 \u20AC\n\n</P>\n"),
         QByteArray("<P>caf\xE9 \x80\r\n\r\n</P>\r\n")},
        {TextEncoding::Windows1252, QStringLiteral("\u4E2D"), QByteArray("&#20013;")},
        {TextEncoding::Utf8, QStringLiteral("\u4E2D \u00E9\n"),
         QByteArray("\xE4\xB8\xAD \xC3\xA9\r\n")},
        {TextEncoding::Utf8, QString(), QByteArray()},
        {TextEncoding::Utf16LE, QStringLiteral("\u4E2D\n"),
         QByteArray("\xFF\xFE\x2D\x4E\r\0\n\0", 8)},
        {TextEncoding::Utf16BE, QStringLiteral("\u4E2D\n"),
         QByteArray("\xFE\xFF\x4E\x2D\0\r\0\n", 8)},
    };
    for (const auto& c : cases) {
        RecoveryRecord r;
        r.Time = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), QTimeZone::utc());
        r.State.Encoding = c.encoding;
        r.State.FileName = odd;
        r.State.Folder = QStringLiteral("/home/u/my pages");
        r.State.Caption = QStringLiteral("x ") + odd;
        r.Page = PageBytes(QString(c.pane).replace('\n', QStringLiteral("\r\n")), c.encoding);
        EXPECT_EQ(r.Page, c.bytes);
        const auto back = RecoveryRecord::Decode(r.Encode());
        ASSERT_TRUE(back) << c.bytes.toStdString();
        EXPECT_EQ(back->Time, r.Time);
        EXPECT_EQ(back->State.Encoding, c.encoding);
        EXPECT_EQ(back->State.FileName, odd);
        EXPECT_EQ(back->State.Folder, r.State.Folder);
        EXPECT_EQ(back->State.Caption, r.State.Caption);
        EXPECT_EQ(back->Page, c.bytes);
        if (!c.pane.contains(QChar(0x4E2D)) || c.encoding != TextEncoding::Windows1252) {
            EXPECT_EQ(PaneFromPageBytes(back->Page, c.encoding), c.pane);
        }
    }
}

TEST(RecoveryRecordTest, RefusesWhatIsNoCompleteRecord) {
    RecoveryRecord r;
    r.Time = QDateTime::currentDateTimeUtc();
    r.Page = "<P>page</P>\r\n\r\n";
    const QByteArray good = r.Encode();
    ASSERT_TRUE(RecoveryRecord::Decode(good));
    QByteArray badEncoding = good;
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
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("line %1 \u00e9\u00a0x\n").arg(i);
        doc.setPlainText(text);
        TextSnapshot snapshot(7);
        std::optional<QString> copy;
        QString expected;
        snapshot.Start(&doc, [&](const QString* t) {
            copy = t ? *t : QStringLiteral("lost");
            expected = doc.toRawText();
        });
        for (const Edit& e : c.edits) {
            QApplication::processEvents();
            QTextCursor cur(&doc);
            const int end = doc.characterCount() - 1;
            cur.setPosition(e.position < 0 ? end : std::min(e.position, end));
            cur.setPosition(e.removed < 0 ? end : std::min(cur.position() + e.removed, end),
                            QTextCursor::KeepAnchor);
            cur.insertText(e.added);
        }
        for (int i = 0; i < 1000 && !copy; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(copy) << c.what;
        EXPECT_EQ(*copy, expected) << c.what;
        EXPECT_FALSE(snapshot.Running());
    }
}

TEST(TextSnapshotTest, ADocumentThatGoesAwayEndsTheCopyEmptyHanded) {
    auto doc = std::make_unique<QTextDocument>(QStringLiteral("a\nb\nc\nd\ne\nf"));
    TextSnapshot snapshot(1);
    int calls = 0;
    const QString* result = reinterpret_cast<const QString*>(1);
    snapshot.Start(doc.get(), [&](const QString* t) {
        ++calls;
        result = t;
    });
    doc.reset();
    for (int i = 0; i < 100; ++i)
        QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, nullptr);
}

TEST(RecoveryWriteTest, AWriteCutShortKeepsTheLastCopy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("page-1.rec");
    const QDateTime time = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(WriteRecoveryCopy(path, "old page", {}, time), "");
    // A full disk, stood in for by a file-size limit; pages below and above the write buffer.
    for (const qsizetype size : {3000, 100000}) {
        IgnoreFileSizeSignal();
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        tiny.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &tiny);
        const QString error = WriteRecoveryCopy(path, QString(size, 'x'), {}, time);
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_NE(error, "") << size;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto r = RecoveryRecord::Decode(f.readAll());
        ASSERT_TRUE(r) << size;
        EXPECT_EQ(r->Page, "old page");
    }
}

class RecoveryTest : public MainWindowTest {
protected:
    std::unique_ptr<TForm1> Window(QStringList arguments = {}) {
        AppFiles files = Files();
        files.RecoveryFolder = Folder;
        auto form = std::make_unique<TForm1>(files, arguments, Desk);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!arguments.isEmpty())
            Start(*form); // the command-line file loads once the window shows
        return form;
    }

    static void Type(TForm1& form, const QString& text) {
        QTextCursor c(form.output->document());
        c.movePosition(QTextCursor::End);
        c.insertText(text);
    }

    static bool WaitFor(const std::function<bool()>& done) {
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
        for (const QString& name : QDir(Folder).entryList({"page-*.rec"}, QDir::Files)) {
            QFile f(QDir(Folder).filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const auto r = RecoveryRecord::Decode(f.readAll());
            pages << (r ? PaneFromPageBytes(r->Page, r->State.Encoding)
                        : QStringLiteral("damaged"));
        }
        pages.sort();
        return pages;
    }

    bool WaitForCopy(const QString& text) {
        return WaitFor([&] { return Copies().contains(text); });
    }

    static bool ResultButtonsEnabled(const TForm1& form) {
        return form.bCopy->isEnabled() && form.SaveB->isEnabled() && form.Preview->isEnabled();
    }

    QString Folder = Path("recovery");
};

TEST_F(RecoveryTest, PageOfAWindowThatDidNotEndComesBackOnYes) {
    WriteBytes("page.html", "<P>caf\xC3\xA9</P>\n");
    auto form = Window();
    form->WMDropFiles(Path("page.html"));
    const QString title = form->windowTitle();
    Type(*form, "\nmore \u4E2D");
    const QString page = form->output->toPlainText();
    ASSERT_TRUE(WaitForCopy(page));
    const QFileInfo copy(QDir(Folder).filePath("page-1.rec"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(copy.permissions() & others, QFile::Permissions());
    EXPECT_TRUE(copy.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    form.reset(); // no close: as if the program had been killed

    Desk->AskAnswers = {true};
    auto again = Window();
    ASSERT_EQ(Desk->Asked.size(), 1);
    EXPECT_TRUE(Desk->Asked[0].startsWith("Restore the unsaved page from "));
    EXPECT_TRUE(Desk->Asked[0].endsWith("?"));
    EXPECT_EQ(again->output->toPlainText(), page);
    EXPECT_TRUE(again->output->document()->isModified());
    EXPECT_TRUE(ResultButtonsEnabled(*again));
    EXPECT_EQ(again->Page.Encoding, TextEncoding::Utf8);
    EXPECT_EQ(again->Page.FileName, Path("page.html"));
    EXPECT_EQ(again->windowTitle(), title);

    // The taken copy is this window's now: no other start is offered it.
    auto other = Window();
    EXPECT_EQ(Desk->Asked.size(), 1);
    // And the restored page goes on being kept.
    Type(*again, "!");
    EXPECT_TRUE(WaitForCopy(page + "!"));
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
    EXPECT_EQ(Copies(), QStringList());
    auto third = Window();
    EXPECT_EQ(Desk->Asked.size(), 1);
}

TEST_F(RecoveryTest, ACommandLineFileDoesNotSwallowARestoredPage) {
    WriteBytes("arg.htm", "<P>argument</P>");
    auto form = Window();
    Type(*form, "kept");
    ASSERT_TRUE(WaitForCopy("kept"));
    form.reset();

    Desk->AskAnswers = {true};
    auto again = Window({Path("arg.htm")});
    EXPECT_EQ(again->output->toPlainText(), "<P>argument</P>");
    // The argument replaced the page at once; its copy waits for the next start.
    EXPECT_EQ(Copies(), QStringList{"kept"});
    Desk->AskAnswers = {true};
    auto third = Window();
    EXPECT_EQ(Desk->Asked.size(), 2);
    EXPECT_EQ(third->output->toPlainText(), "kept");
}

TEST_F(RecoveryTest, APageConvertedFromACommandLineFileIsCopiedFromItsFirstEdit) {
    WriteBytes("arg.txt", "Title\r\ntext\r\n");
    auto form = Window({Path("arg.txt")});
    ASSERT_TRUE(form->output->document()->isModified()); // the close still asks
    const QDeadlineTimer settled(RecoverySchedule::Quiet * 2 + RecoverySchedule::MinGap);
    while (!settled.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Copies(), QStringList());
    Type(*form, "edited");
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
    EXPECT_TRUE(Desk->Asked.isEmpty()) << "a running window's copy was offered";
    Type(*second, "second");
    ASSERT_TRUE(WaitForCopy("second"));
    EXPECT_EQ(Copies(), (QStringList{"first", "second"}));

    Desk->AskAnswers = {false};
    second->close();
    EXPECT_TRUE(WaitFor([&] { return Copies() == QStringList{"first"}; }));
    first.reset();
    second.reset();
    Desk->AskAnswers = {true};
    auto third = Window();
    EXPECT_EQ(third->output->toPlainText(), "first");
}

TEST_F(RecoveryTest, AFolderThatCannotBeWrittenDoesNotStopEditing) {
    WriteBytes("blocker", "a file where the folder would be");
    Folder = Path("blocker/recovery");
    auto form = Window();
    Type(*form, "one");
    ASSERT_TRUE(WaitFor([&] { return !form->output->toolTip().isEmpty(); }));
    EXPECT_TRUE(form->output->toolTip().contains("recovery"))
        << form->output->toolTip().toStdString();
    Type(*form, " two");
    EXPECT_EQ(form->output->toPlainText(), "one two");
    EXPECT_TRUE(Desk->Errors.isEmpty());
    EXPECT_TRUE(Desk->Warned.isEmpty());

    // Retried on the next change once the folder can be made.
    QFile::remove(Path("blocker"));
    Type(*form, " three");
    EXPECT_TRUE(WaitForCopy("one two three"));
    EXPECT_TRUE(WaitFor([&] { return form->output->toolTip().isEmpty(); }));
}

} // namespace
} // namespace scrivlet::testing
