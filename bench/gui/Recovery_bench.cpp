// The recovery copy of a 10 MB page: what a first write costs the user interface (the copy of
// the pane's text, in slices, against one copy in one go), the QSaveFile write that runs on a
// worker thread, and a keystroke on that page with and without copies being kept.
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/desktop/qt/Desktop.h"
#include "app/recovery/qt/RecoveryFile.h"
#include "app/recovery/qt/TextSnapshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using namespace scrivlet;

namespace {

constexpr int TenMegabytes = 10 * 1024 * 1024;

QString Page(int chars) {
    const QString line = QStringLiteral("<P>We stayed at the caf\u00e9 near the port.<SUP>1</SUP> "
                                        "Write to me &#64; home, <B>bold</B> &amp; more.</P>\n");
    QString out;
    out.reserve(chars + line.size());
    while (out.size() < chars)
        out += line;
    out.truncate(chars);
    return out;
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    explicit Window(bool keepCopies) {
        AppFiles files{dir.filePath("scrivlet.ini"), dir.filePath("temp.html"),
                       dir.filePath("help.html")};
        if (keepCopies)
            files.RecoveryFolder = dir.filePath("recovery");
        form = std::make_unique<TForm1>(files, QStringList(), std::make_shared<Desktop>());
        form->resize(800, 600);
        form->show();
        form->output->setPlainText(Page(TenMegabytes));
        form->output->document()->setModified(true);
        form->output->setFocus();
        QApplication::processEvents();
    }
};

// Copying the pane's text in one go, as QTextDocument::toRawText does, for comparison.
void BM_RecoveryCopyWhole(benchmark::State& state) {
    QPlainTextEdit pane;
    pane.setPlainText(Page(TenMegabytes));
    for (auto _ : state)
        benchmark::DoNotOptimize(pane.document()->toRawText());
    state.SetBytesProcessed(state.iterations() * TenMegabytes);
}
BENCHMARK(BM_RecoveryCopyWhole)->Unit(benchmark::kMillisecond);

// The part of a write that runs on the user-interface thread: the copy in slices between
// events. "longest_slice_ms" is the longest the event loop is held at once.
void BM_RecoveryCopyInSlices(benchmark::State& state) {
    QPlainTextEdit pane;
    pane.setPlainText(Page(TenMegabytes));
    TextSnapshot snapshot;
    double longest = 0;
    qint64 slices = 0;
    for (auto _ : state) {
        bool done = false;
        snapshot.Reset(); // the whole page each time, as a first copy
        snapshot.Start(pane.document(), [&](const QList<QByteArray>* text) {
            done = true;
            benchmark::DoNotOptimize(text);
        });
        while (!done) {
            QElapsedTimer t;
            t.start();
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            longest = std::max(longest, t.nsecsElapsed() / 1e6);
            ++slices;
        }
    }
    state.counters["longest_slice_ms"] = longest;
    state.counters["slices"] =
        static_cast<double>(slices) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * TenMegabytes);
}
BENCHMARK(BM_RecoveryCopyInSlices)->Unit(benchmark::kMillisecond);

// The worker's part: the pieces written through QSaveFile.
void BM_RecoveryWriteCopy(benchmark::State& state) {
    QTemporaryDir dir;
    QTextDocument doc(Page(TenMegabytes));
    const QByteArray text = RecordText(doc.toRawText());
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < text.size(); at += 128 * 1024)
        pieces << text.mid(at, 128 * 1024);
    PageState s;
    s.FileName = dir.filePath("page.html");
    for (auto _ : state) {
        const QString error = WriteRecoveryCopy(dir.filePath("page-1.rec"), pieces, s,
                                                QDateTime::currentDateTimeUtc());
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    }
    state.SetBytesProcessed(state.iterations() * TenMegabytes);
}
BENCHMARK(BM_RecoveryWriteCopy)->Unit(benchmark::kMillisecond);

// One typed character at the end of a 10 MB page, recovery copies off (0) and on (1): the
// change only restarts a timer.
void BM_RecoveryKeystroke(benchmark::State& state) {
    Window w(state.range(0) != 0);
    w.form->output->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(w.form->output, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(w.form->output, &release);
    }
}
BENCHMARK(BM_RecoveryKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
