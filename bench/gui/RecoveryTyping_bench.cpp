// Keeping the recovery copy while the user types steadily (a key every 150 ms) in the middle of
// a 10 MB and a 50 MB page, for 30 s, copies kept (1) and not (0, for the memory that typing
// alone adds): copies written per minute, the longest time the event loop
// is held at once, the slowest key, the memory the copies add (kept at the end, and at the peak)
// against the page's size, and the time of one Save of the page for comparison. Uses only the
// window, so that it measures any version of it alike.
#include "BenchWindow.h"
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"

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

void BM_RecoverySteadyTyping(benchmark::State& state) {
    const int megabytes = static_cast<int>(state.range(0));
    const int chars = megabytes * 1024 * 1024;
    constexpr qint64 RunMs = 30000;
    constexpr qint64 KeyEveryMs = 150;
    for (auto _ : state) {
        BenchWindow window(state.range(1) != 0);
        TForm1* const form = window.Form.get();
        form->output->setPlainText(ShortLinePage(chars));
        QApplication::processEvents();

        const double saveMs = window.SaveMs();

        QTextCursor middle(form->output->document());
        middle.setPosition(form->output->document()->characterCount() / 2);
        form->output->setTextCursor(middle);
        form->output->setFocus();
        QApplication::processEvents();
        const double baseMiB = ResidentMiB();

        const QString copy =
            QDir(window.Files.RecoveryFolder).filePath(QStringLiteral("page-1.rec"));
        QDateTime lastCopy;
        int copies = 0;
        double longestPause = 0, slowestKey = 0, peakMiB = baseMiB;
        qint64 firstChange = -1, firstCopyAt = -1, nextKey = 0;
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < RunMs) {
            if (run.elapsed() >= nextKey) {
                nextKey += KeyEveryMs;
                QElapsedTimer key;
                key.start();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                QApplication::sendEvent(form->output, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier,
                                  QStringLiteral("a"));
                QApplication::sendEvent(form->output, &release);
                slowestKey = std::max(slowestKey, key.nsecsElapsed() / 1e6);
                if (firstChange < 0)
                    firstChange = run.elapsed();
            }
            QElapsedTimer pause;
            pause.start();
            QApplication::processEvents();
            longestPause = std::max(longestPause, pause.nsecsElapsed() / 1e6);
            const QFileInfo info(copy);
            if (info.exists() && info.lastModified() != lastCopy) {
                lastCopy = info.lastModified();
                ++copies;
                if (firstCopyAt < 0)
                    firstCopyAt = run.elapsed();
            }
            peakMiB = std::max(peakMiB, ResidentMiB());
            QThread::msleep(1);
        }
        state.counters["copies_per_min"] = copies * 60000.0 / RunMs;
        state.counters["first_copy_after_ms"] =
            firstCopyAt < 0 ? -1.0 : static_cast<double>(firstCopyAt - firstChange);
        state.counters["longest_pause_ms"] = longestPause;
        state.counters["slowest_key_ms"] = slowestKey;
        state.counters["save_ms"] = saveMs;
        state.counters["kept_MiB"] = ResidentMiB() - baseMiB;
        state.counters["peak_MiB"] = peakMiB - baseMiB;
        state.counters["page_MiB"] = megabytes;
        form->output->document()->setModified(false);
    }
}
BENCHMARK(BM_RecoverySteadyTyping)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
