// The live view's cost: a keystroke in the result pane with the view hidden and shown (paired,
// same window, same page), and the view's update once typing stops.
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/desktop/qt/Desktop.h"
#include "app/liveview/qt/LiveView.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace scrivlet;

namespace {

QString Page(std::int64_t bytes) {
    const QString head = QStringLiteral("<html><head><title>T</title></head><body>\n");
    const QString block = QStringLiteral(
        "<P>\nSome text with <b>bold</b> and <i>tags</i> &#46; Ozmer Tavik wrote it&#46; "
        "<a href=\"page2.html\">next</a> and <font color=\"red\">more</font> words&#46;\n");
    QString out = head;
    out.reserve(static_cast<qsizetype>(bytes + block.size()));
    while (out.size() < bytes)
        out += block;
    out.truncate(static_cast<qsizetype>(bytes));
    return out;
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    explicit Window(std::int64_t bytes) {
        AppFiles files{dir.filePath("scrivlet.ini"), dir.filePath("temp.html"),
                       dir.filePath("help.html")};
        form = std::make_unique<TForm1>(files, QStringList(), std::make_shared<Desktop>());
        form->resize(1000, 700);
        form->show();
        form->output->setPlainText(Page(bytes));
        form->output->setFocus();
        QScrollBar* bar = form->output->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        form->output->setTextCursor(form->output->cursorForPosition(QPoint(200, 100)));
        QApplication::processEvents();
    }
    // Shown as F9 shows it: a page over the size limit leaves the view paused.
    void ShowView(bool shown) {
        form->LiveViewAction->setChecked(shown);
        QApplication::processEvents();
    }
};

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Two windows on the same page, one with the view hidden and one with it shown, settled: the
// view rendered and every layout done, so that what a keystroke costs is all that is left.
struct Pair {
    Window hidden, shown;
    explicit Pair(std::int64_t bytes) : hidden(bytes), shown(bytes) {
        shown.ShowView(true);
        if (shown.form->Live->Building()) {
            QEventLoop wait;
            QObject::connect(shown.form->Live, &LiveView::Rendered, &wait, &QEventLoop::quit);
            wait.exec();
        }
        for (Window* w : {&hidden, &shown}) {
            w->form->output->document()->documentLayout()->documentSize();
            if (w->form->Live)
                w->form->Live->document()->documentLayout()->documentSize();
        }
        QApplication::processEvents();
    }
};

// The windows of the benchmark running now; one benchmark's windows at a time, each made once
// per page size.
std::unique_ptr<Window> Single;
std::unique_ptr<Pair> Paired;
std::int64_t SingleSize = -1, PairedSize = -1;

void DropWindows() {
    static const bool atExit = (qAddPostRoutine(DropWindows), true); // before QApplication goes
    (void)atExit;
    Single.reset();
    Paired.reset();
    SingleSize = PairedSize = -1;
}

Window& WindowOf(std::int64_t bytes) {
    if (SingleSize != bytes) {
        DropWindows();
        Single = std::make_unique<Window>(bytes);
        SingleSize = bytes;
    }
    return *Single;
}

void Send(QWidget* pane, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(pane, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(pane, &release);
}

// One keystroke and its repaint, then its undoing outside the clock; window-thread CPU time.
double KeystrokeMs(Window& w) {
    const double start = ThreadMs();
    Send(w.form->output, Qt::Key_X, QStringLiteral("x"));
    QApplication::processEvents();
    const double spent = ThreadMs() - start;
    Send(w.form->output, Qt::Key_Backspace, QString());
    QApplication::processEvents();
    return spent;
}

// A keystroke with the view shown against one with it hidden, the two windows taking turns
// inside each iteration, which goes first alternating. ratio = shown / hidden, the figure the
// target is stated in. renders counts the view's updates inside the loop: the pause never ends
// while the user types, so anything but 0 means the machine stalled for 300 ms.
void BM_KeystrokeLiveView(benchmark::State& state) {
    if (PairedSize != state.range(0)) {
        DropWindows();
        Paired = std::make_unique<Pair>(state.range(0));
        PairedSize = state.range(0);
    }
    Pair* pair = Paired.get();
    int renders = 0;
    QObject::connect(pair->shown.form->Live, &LiveView::Rendered, [&renders] { ++renders; });
    double hidden = 0, shown = 0;
    bool hiddenFirst = true;
    for (auto _ : state) {
        if (hiddenFirst) {
            hidden += KeystrokeMs(pair->hidden);
            shown += KeystrokeMs(pair->shown);
        } else {
            shown += KeystrokeMs(pair->shown);
            hidden += KeystrokeMs(pair->hidden);
        }
        hiddenFirst = !hiddenFirst;
    }
    QObject::disconnect(pair->shown.form->Live, &LiveView::Rendered, nullptr, nullptr);
    const auto n = double(state.iterations());
    state.counters["hidden_us"] = hidden / n * 1e3;
    state.counters["shown_us"] = shown / n * 1e3;
    state.counters["ratio"] = shown / hidden;
    state.counters["renders"] = renders;
}
BENCHMARK(BM_KeystrokeLiveView)
    ->ArgNames({"bytes"})
    ->Arg(10LL << 10)
    ->Arg(1LL << 20)
    ->Arg(10LL << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

// The update once typing stops, until the view shows the page. aside 1: as the pause runs it
// (a large page built on the worker thread); aside 0: the whole render on the window's thread,
// as before the worker. gui_ms is the window thread's CPU time per update, which the target
// is stated in: the worker's parsing does not count, the window answers meanwhile. The
// benchmark runs on the window thread, so its CPU column is that time too.
// later_layout_ms: what the layout still does afterwards in small timed steps, here forced at
// once outside the clock.
void BM_LiveViewUpdate(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    w.ShowView(true);
    LiveView* view = w.form->Live;
    const bool aside = state.range(1) != 0;
    double gui = 0, later = 0;
    for (auto _ : state) {
        const double start = ThreadMs();
        if (aside) {
            QEventLoop wait;
            QObject::connect(view, &LiveView::Rendered, &wait, &QEventLoop::quit);
            view->Update();
            if (view->Building())
                wait.exec();
        } else {
            view->RenderNow();
        }
        gui += ThreadMs() - start;
        state.PauseTiming();
        const double rest = ThreadMs();
        benchmark::DoNotOptimize(view->document()->documentLayout()->documentSize());
        later += ThreadMs() - rest;
        state.ResumeTiming();
    }
    const auto n = double(state.iterations());
    state.counters["gui_ms"] = gui / n;
    state.counters["later_layout_ms"] = later / n;
}
BENCHMARK(BM_LiveViewUpdate)
    ->ArgNames({"bytes", "aside"})
    ->ArgsProduct({{10LL << 10, 1LL << 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

} // namespace
