// The first recovery copy of a whole 10 MB and 50 MB page after one typed key, against one
// Save of the same page: at most how long the copy takes from when it is due until it is on
// disk, the longest the event loop is held meanwhile, and the memory it adds. Uses only the
// window.
#include "BenchWindow.h"
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/recovery/RecoverySchedule.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace scrivlet;

namespace {

void BM_RecoveryFirstCopyOverSave(benchmark::State& state) {
    const int megabytes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BenchWindow window(true);
        TForm1* const form = window.Form.get();
        form->output->setPlainText(ShortLinePage(megabytes * 1024 * 1024));
        QApplication::processEvents();

        const double saveMs = window.SaveMs();

        form->output->moveCursor(QTextCursor::End);
        form->output->setFocus();
        QApplication::processEvents();
        const double baseMiB = ResidentMiB();
        double peakMiB = baseMiB, longestPause = 0;

        const QString copy =
            QDir(window.Files.RecoveryFolder).filePath(QStringLiteral("page-1.rec"));
        QElapsedTimer run;
        run.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(form->output, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(form->output, &release);
        while (!QFileInfo::exists(copy) && run.elapsed() < 60000) {
            QElapsedTimer pause;
            pause.start();
            QApplication::processEvents();
            longestPause = std::max(longestPause, pause.nsecsElapsed() / 1e6);
            peakMiB = std::max(peakMiB, ResidentMiB());
            QThread::msleep(1);
        }
        if (!QFileInfo::exists(copy)) {
            state.SkipWithError("no recovery copy within a minute");
            break;
        }
        // A single change waits for the typing to pause before its copy is due. That wait is
        // a coarse timer, which may end up to 5 % early: taking the earliest end makes the
        // figure the most the copy can have taken.
        const double copyMs =
            run.nsecsElapsed() / 1e6 -
            0.95 * static_cast<double>(std::chrono::milliseconds(RecoverySchedule::Quiet).count());
        state.counters["copy_ms"] = copyMs;
        state.counters["save_ms"] = saveMs;
        state.counters["copy_over_save"] = copyMs / saveMs;
        state.counters["longest_pause_ms"] = longestPause;
        state.counters["peak_added_over_page"] = (peakMiB - baseMiB) / megabytes;
        form->output->document()->setModified(false);
    }
}
BENCHMARK(BM_RecoveryFirstCopyOverSave)
    ->Arg(10)
    ->Arg(50)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
