// Starting the window with a large text file on the command line, until the event loop is idle
// with the converted page shown, against Qt's floor for the same screen: the file read, its
// text and its page put into two plain QPlainTextEdit panes with setPlainText, shown until
// idle. Taken in turns on 10 and 50 MB in one process; the counters are the ratios.
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/panes/qt/PaneCodec.h"
#include "tests/support/qt/ScriptedDesktop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

using namespace scrivlet;

namespace {

constexpr std::array<int, 2> Megabytes{10, 50};

QString Prose(qsizetype bytes) {
    const QString line =
        QStringLiteral("We stayed at the caf\u00e9 near the port.1 Write to me @ home, "
                       "<b>bold</b> &amp; more text here, and a few more words to the end.\n");
    QString out;
    out.reserve(bytes + line.size());
    while (out.size() < bytes)
        out += line;
    out.truncate(bytes);
    return out;
}

// Runs the event loop until it is about to wait with nothing left to do and `done` holds.
void RunUntilIdle(const std::function<bool()>& done) {
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] {
                         if (done())
                             loop.quit();
                     });
    // Never hangs the run: a start that does not end shows as a time of minutes.
    QTimer::singleShot(std::chrono::minutes(5), &loop, &QEventLoop::quit);
    loop.exec();
}

double Seconds(const std::function<void()>& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Start {
    QTemporaryDir dir;
    QString path;
    QString page; // the converted page, for the floor's lower pane
};

// The window as `scrivlet FILE` starts it; closing it is not part of the time.
double StartWindow(Start& start) {
    std::unique_ptr<TForm1> form;
    const double seconds = Seconds([&] {
        form = std::make_unique<TForm1>(
            AppFiles{start.dir.filePath("scrivlet.ini"), start.dir.filePath("temp.html"),
                     start.dir.filePath("help.html"), start.dir.filePath("recovery")},
            QStringList{start.path}, std::make_shared<scrivlet::testing::ScriptedDesktop>());
        form->resize(800, 600);
        form->show();
        RunUntilIdle([&] { return !form->output->document()->isEmpty(); });
    });
    if (start.page.isEmpty())
        start.page = form->output->document()->toRawText();
    return seconds;
}

double StartFloor(const Start& start) {
    std::unique_ptr<QSplitter> panes;
    return Seconds([&] {
        QFile file(start.path);
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromLatin1(file.readAll());
        panes = std::make_unique<QSplitter>(Qt::Vertical);
        auto* upper = new QPlainTextEdit(panes.get());
        auto* lower = new QPlainTextEdit(panes.get());
        upper->setPlainText(text);
        lower->setPlainText(start.page);
        panes->resize(800, 600);
        panes->show();
        RunUntilIdle([] { return true; });
    });
}

void BM_StartWithTextOverFloor(benchmark::State& state) {
    std::array<Start, 2> starts;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        starts[i].path = starts[i].dir.filePath(QStringLiteral("big.txt"));
        QFile f(starts[i].path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(BytesFromPane(Prose(qsizetype(Megabytes[i]) << 20))));
        f.close();
        StartWindow(starts[i]); // the page for the floor, and a warm start
    }
    std::array<double, 2> ours{}, floor{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            ours[i] += StartWindow(starts[i]);
            floor[i] += StartFloor(starts[i]);
        }
        state.SetIterationTime(ours[1] / static_cast<double>(state.iterations()));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_10MB"] = ours[0] * 1000 / n;
    state.counters["ms_50MB"] = ours[1] * 1000 / n;
    state.counters["floor_ms_50MB"] = floor[1] * 1000 / n;
    state.counters["ratio_floor_10MB"] = ours[0] / floor[0];
    state.counters["ratio_floor_50MB"] = ours[1] / floor[1];
}
BENCHMARK(BM_StartWithTextOverFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
