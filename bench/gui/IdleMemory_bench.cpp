// The memory a window holds once left alone after starting with a 50 MB text, against Qt's
// floor (the text and its page in two plain QPlainTextEdit panes) and against the same window
// without the idle trim, each started in a process of its own in the same run.
#include "BenchWindow.h"
#include "app/convert/MakePage.h"
#include "app/panes/qt/PaneCodec.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>

using namespace scrivlet;

namespace {

// The size goes to RepeatedLine as a count of characters, so the text is that many bytes only if
// each character is stored as one byte.
QString Prose(qsizetype bytes) {
    return RepeatedLine(
        QStringLiteral("We stayed at the caf\u00e9 near the port.1 Write to me @ home, <b>bold</b> "
                       "&amp; more text here, and a few more words to the end.\n"),
        bytes);
}

// True only when the file opened and took every byte; a short write counts as failure, so no run
// starts on a cut text.
bool Write(const QString& path, const std::string& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

struct Probe {
    double IdleMiB = 0, PeakMiB = 0;
    // Stays false on each early return of RunProbe, which tells a failed run from a measured one.
    bool Ok = false;
};

Probe RunProbe(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(SCRIVLET_IDLE_PROBE), arguments);
    Probe probe;
    // The wait also returns false if the probe never started. After ten minutes the run is given
    // up, and the QProcess destructor kills what still runs.
    if (!process.waitForFinished(10 * 60 * 1000) || process.exitCode() != 0)
        return probe;
    // The probe prints two kB figures, resident then peak, and a newline that trimmed() drops;
    // "204800 307200" gives 200 and 300 MiB.
    const QList<QByteArray> kb = process.readAllStandardOutput().trimmed().split(' ');
    if (kb.size() != 2)
        return probe;
    probe.IdleMiB = kb[0].toDouble() / 1024;
    probe.PeakMiB = kb[1].toDouble() / 1024;
    // The probe prints 0 for a field it could not read, so zero is a failed reading.
    probe.Ok = probe.IdleMiB > 0;
    return probe;
}

// range(0): the text's size in MB.
void BM_IdleMemoryOverFloor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("big.txt"));
    const QString page = dir.filePath(QStringLiteral("big.htm"));
    const std::string bytes = BytesFromPane(Prose(qsizetype(state.range(0)) << 20));
    if (!Write(text, bytes) || !Write(page, WebPageFor(bytes))) {
        state.SkipWithError("cannot write the inputs");
        return;
    }
    // These index both runs and sum, so their order must match the list below.
    enum { Window, Kept, Floor };
    const std::array<QStringList, 3> runs{QStringList{"window", text},
                                          QStringList{"window-kept", text},
                                          QStringList{"floor", text, page}};
    std::array<Probe, 3> sum;
    for (auto _ : state) {
        // One start of each kind per iteration, so slow drift of the machine falls on all three.
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const Probe probe = RunProbe(runs[i]);
            if (!probe.Ok) {
                state.SkipWithError("the probe failed");
                return;
            }
            sum[i].IdleMiB += probe.IdleMiB;
            sum[i].PeakMiB += probe.PeakMiB;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["idle_MiB"] = sum[Window].IdleMiB / n;
    state.counters["kept_idle_MiB"] = sum[Kept].IdleMiB / n;
    state.counters["floor_idle_MiB"] = sum[Floor].IdleMiB / n;
    // The iteration count cancels out: sums of 600 and 400 give 1.5, as their means would.
    state.counters["idle_over_floor"] = sum[Window].IdleMiB / sum[Floor].IdleMiB;
    state.counters["peak_MiB"] = sum[Window].PeakMiB / n;
    state.counters["floor_peak_MiB"] = sum[Floor].PeakMiB / n;
}
BENCHMARK(BM_IdleMemoryOverFloor)->Arg(50)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
