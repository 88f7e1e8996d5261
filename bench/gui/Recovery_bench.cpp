// The recovery copy of a 10 MB page: what a first write costs the user interface (the copy of
// the pane's text, in slices, against one copy in one go), the QSaveFile write that runs on a
// worker thread, and a keystroke on that page with and without copies being kept.
#include "BenchWindow.h"
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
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

struct Window : BenchWindow {
    explicit Window(bool keepCopies) : BenchWindow(keepCopies) {
        Form->output->setPlainText(ShortLinePage(TenMegabytes));
        Form->output->document()->setModified(true);
        Form->output->setFocus();
        QApplication::processEvents();
    }
};

// Copying the pane's text in one go, as QTextDocument::toRawText does, for comparison.
void BM_RecoveryCopyWhole(benchmark::State& state) {
    QPlainTextEdit pane;
    pane.setPlainText(ShortLinePage(TenMegabytes));
    for (auto _ : state)
        benchmark::DoNotOptimize(pane.document()->toRawText());
    state.SetBytesProcessed(state.iterations() * TenMegabytes);
}
BENCHMARK(BM_RecoveryCopyWhole)->Unit(benchmark::kMillisecond);

// The part of a write that runs on the user-interface thread: the copy in slices between
// events. "longest_slice_ms" is the longest the event loop is held at once.
void BM_RecoveryCopyInSlices(benchmark::State& state) {
    QPlainTextEdit pane;
    pane.setPlainText(ShortLinePage(TenMegabytes));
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
    QTextDocument doc(ShortLinePage(TenMegabytes));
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
    w.Form->output->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(w.Form->output, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(w.Form->output, &release);
    }
}
BENCHMARK(BM_RecoveryKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
