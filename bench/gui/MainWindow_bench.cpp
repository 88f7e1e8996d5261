// The main window's long operations on 10 MB: converting, and loading a text file and a
// page (drop), each until the pane has painted; loading is set against
// QPlainTextEdit::setPlainText of the same text alone.
#include "BenchWindow.h"
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/convert/MakePage.h"
#include "app/panes/qt/PaneCodec.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace scrivlet;

namespace {

QString Prose(int bytes) {
    return RepeatedLine(QStringLiteral("We stayed at the caf\u00e9 near the port.1 Write to me @ "
                                       "home, <b>bold</b> &amp; more text here.\n"),
                        bytes);
}

struct Window : BenchWindow {
    Window() { QApplication::processEvents(); }
    // Paints the result pane and frees what the command handed to the event loop to free
    // (a replaced document): both are part of what the user waits for.
    void Paint() {
        Form->output->viewport()->repaint();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_MakeWebPageClick(benchmark::State& state) {
    Window w;
    w.Form->input->setPlainText(Prose(TenMegabytes));
    for (auto _ : state) {
        w.Form->Button1Click();
        w.Paint();
    }
    state.SetBytesProcessed(state.iterations() * TenMegabytes);
}
BENCHMARK(BM_MakeWebPageClick)->Unit(benchmark::kMillisecond)->Iterations(3);

QString WriteFile(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

void BM_DropTextFile(benchmark::State& state) {
    Window w;
    const QString path =
        WriteFile(w.Dir, "big.txt", QByteArray::fromStdString(BytesFromPane(Prose(TenMegabytes))));
    for (auto _ : state) {
        w.Form->WMDropFiles(path);
        w.Form->input->viewport()->repaint();
    }
}
BENCHMARK(BM_DropTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DropPage(benchmark::State& state) {
    Window w;
    const QString path =
        WriteFile(w.Dir, "big.htm",
                  QByteArray::fromStdString(WebPageFor(BytesFromPane(Prose(TenMegabytes)))));
    for (auto _ : state) {
        w.Form->WMDropFiles(path);
        w.Paint();
    }
}
BENCHMARK(BM_DropPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetPlainTextAlone(benchmark::State& state) {
    Window w;
    const QString text = PaneFromBytes(WebPageFor(BytesFromPane(Prose(TenMegabytes))));
    for (auto _ : state) {
        w.Form->output->setPlainText(text);
        w.Paint();
    }
}
BENCHMARK(BM_SetPlainTextAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// The convert command against Qt's own setPlainText of the page it makes, taken in turns on
// the same window so that both see the same machine; the counter is the ratio of their times.
void BM_MakeWebPageOverSetPlainText(benchmark::State& state) {
    Window w;
    w.Form->input->setPlainText(Prose(TenMegabytes));
    w.Form->Button1Click();
    const QString page = w.Form->output->document()->toPlainText();
    double click = 0, alone = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.Form->Button1Click();
        w.Paint();
        const auto t1 = std::chrono::steady_clock::now();
        w.Form->output->setPlainText(page);
        w.Paint();
        const auto t2 = std::chrono::steady_clock::now();
        click += std::chrono::duration<double>(t1 - t0).count();
        alone += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["set_plain_text_ms"] = alone * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = click / alone;
}
BENCHMARK(BM_MakeWebPageOverSetPlainText)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_SetPlainTextAloneSource(benchmark::State& state) {
    Window w;
    const QString text = Prose(TenMegabytes);
    for (auto _ : state) {
        w.Form->input->setPlainText(text);
        w.Form->input->viewport()->repaint();
    }
}
BENCHMARK(BM_SetPlainTextAloneSource)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
