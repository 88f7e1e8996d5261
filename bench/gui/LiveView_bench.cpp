// The live view's cost: a keystroke in the result pane with the view hidden and shown (paired,
// same window, same page), and the view's update once typing stops.
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/desktop/qt/Desktop.h"
#include "app/liveview/qt/LiveView.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <sys/resource.h>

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

// The window's longest pause: a 1 ms timer that notes how late each of its ticks comes.
class LoopWatch {
public:
    LoopWatch() {
        FTick.setTimerType(Qt::PreciseTimer);
        FTick.setInterval(1);
        QObject::connect(&FTick, &QTimer::timeout, [this] {
            const double now = FClock.nsecsElapsed() / 1e6;
            FWorst = std::max(FWorst, now - FLast - 1);
            FLast = now;
        });
        FClock.start();
        FLast = 0;
        FTick.start();
    }
    double WorstMs() const { return FWorst; }

private:
    QTimer FTick;
    QElapsedTimer FClock;
    double FLast = 0, FWorst = 0;
};

// CPU time of the whole process, the worker thread included.
double ProcessMs() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

// Runs the event loop for Ms milliseconds.
void Idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until Done is true, at most 30 s, asleep while there is nothing to do:
// a busy wait would count as the window's CPU time.
void Until(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    check.start(2);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
}

// Until the view has shown the page it was last asked for.
void UntilRendered(const bool& rendered) {
    Until([&rendered] { return rendered; });
}

// Until the view's layout has stopped growing the scroll bar for Quiet ms.
void UntilLaidOut(LiveView* view, int quiet = 300) {
    QElapsedTimer still;
    still.start();
    const QMetaObject::Connection c = QObject::connect(
        view->verticalScrollBar(), &QScrollBar::rangeChanged, [&still] { still.restart(); });
    Until([&still, quiet] { return still.elapsed() >= quiet; });
    QObject::disconnect(c);
}

// The window's view shown, its page in and laid out.
LiveView* SettledView(Window& w) {
    if (!w.form->Live || !w.form->Live->isVisible())
        w.ShowView(true);
    LiveView* view = w.form->Live;
    Until([view] { return !view->Building(); });
    UntilLaidOut(view);
    return view;
}

// Typed keys at a pace, as a user types them, and the view's update after the last one: the
// window's longest pause and the process's CPU time over the whole session.
struct Session {
    double WorstMs = 0, CpuMs = 0, WindowCpuMs = 0;
};

constexpr int BurstKeys = 20;

Session TypeAtPace(Window& w, int paceMs) {
    LiveView* view = w.form->Live;
    bool rendered = false;
    QMetaObject::Connection c;
    if (view)
        c = QObject::connect(view, &LiveView::Rendered, [&rendered] { rendered = true; });
    Session out;
    const double cpu = ProcessMs(), windowCpu = ThreadMs();
    {
        LoopWatch watch;
        QTimer keys;
        int sent = 0;
        QEventLoop typed;
        QObject::connect(&keys, &QTimer::timeout, [&] {
            Send(w.form->output, Qt::Key_Q, QStringLiteral("q"));
            if (++sent == BurstKeys) {
                keys.stop();
                typed.quit();
            }
        });
        keys.start(paceMs);
        typed.exec();
        rendered = false;
        if (view && view->isVisible())
            UntilRendered(rendered);
        else
            Idle(LiveViewPauseMs + 100);
        if (view && view->isVisible())
            UntilLaidOut(view);
        out.WorstMs = watch.WorstMs();
    }
    out.CpuMs = ProcessMs() - cpu;
    out.WindowCpuMs = ThreadMs() - windowCpu;
    QObject::disconnect(c);
    return out;
}

// Twenty keys at one key per pace_ms into the middle of the page, the view hidden and shown in
// two windows on the same page taking turns; each session ends once the view shows the last
// key and its layout is done. max_pause_ms: the longest the window did not answer;
// cpu_ratio: the process's CPU time with the view shown over hidden.
void BM_LiveViewTypingPace(benchmark::State& state) {
    const std::int64_t bytes = 1LL << 20;
    if (PairedSize != bytes) {
        DropWindows();
        Paired = std::make_unique<Pair>(bytes);
        PairedSize = bytes;
    }
    const int pace = int(state.range(0));
    Session hidden, shown;
    for (auto _ : state) {
        hidden = TypeAtPace(Paired->hidden, pace);
        shown = TypeAtPace(Paired->shown, pace);
    }
    state.counters["hidden_max_pause_ms"] = hidden.WorstMs;
    state.counters["shown_max_pause_ms"] = shown.WorstMs;
    state.counters["hidden_cpu_ms"] = hidden.CpuMs;
    state.counters["shown_cpu_ms"] = shown.CpuMs;
    state.counters["hidden_window_cpu_ms"] = hidden.WindowCpuMs;
    state.counters["shown_window_cpu_ms"] = shown.WindowCpuMs;
    state.counters["cpu_ratio"] = shown.CpuMs / hidden.CpuMs;
}
BENCHMARK(BM_LiveViewTypingPace)
    ->ArgNames({"pace_ms"})
    ->Arg(50)
    ->Arg(200)
    ->Arg(600)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Is the first "Q" of the view's page on screen?
bool KeyInSight(LiveView* view) {
    const QTextCursor found = view->document()->find(QStringLiteral("Q"));
    if (found.isNull())
        return false;
    const QRectF box = view->document()->documentLayout()->blockBoundingRect(found.block());
    const int top = view->verticalScrollBar()->value();
    return box.bottom() > top && box.top() < top + view->viewport()->height();
}

// From the end of the pause after a key until the view has painted the page with it: the
// key typed into the middle of a 1 MB page, the pause's end called at once. visible_ms is the
// wall time, max_pause_ms the window's longest pause meanwhile, in_sight the share of keys
// the view showed on screen. The key is taken back outside the clock.
void BM_LiveViewKeyVisible(benchmark::State& state) {
    Window& w = WindowOf(1LL << 20);
    LiveView* view = SettledView(w);
    bool rendered = false, painted = false;
    QElapsedTimer clock;
    double visible = 0, worst = 0, inSight = 0;
    struct PaintSeen : QObject {
        bool* Rendered;
        bool* Painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && *Rendered)
                QTimer::singleShot(0, [p = Painted] { *p = true; }); // after this paint
            return false;
        }
    } seen;
    seen.Rendered = &rendered;
    seen.Painted = &painted;
    view->viewport()->installEventFilter(&seen);
    const QMetaObject::Connection c =
        QObject::connect(view, &LiveView::Rendered, [&rendered] { rendered = true; });
    for (auto _ : state) {
        Send(w.form->output, Qt::Key_Q, QStringLiteral("q"));
        rendered = painted = false;
        {
            LoopWatch watch;
            clock.start();
            view->Update();
            Until([&painted] { return painted; });
            visible += clock.nsecsElapsed() / 1e6;
            worst = std::max(worst, watch.WorstMs());
        }
        state.PauseTiming();
        inSight += KeyInSight(view) ? 1 : 0;
        Send(w.form->output, Qt::Key_Backspace, QString());
        rendered = false;
        view->Update();
        UntilRendered(rendered);
        UntilLaidOut(view);
        state.ResumeTiming();
    }
    QObject::disconnect(c);
    view->viewport()->removeEventFilter(&seen);
    const auto n = double(state.iterations());
    state.counters["visible_ms"] = visible / n;
    state.counters["max_pause_ms"] = worst;
    state.counters["in_sight"] = inSight / n;
}
BENCHMARK(BM_LiveViewKeyVisible)->Unit(benchmark::kMillisecond)->Iterations(5);

// Another 1 MB page in the pane (a file opened), from the end of the pause until the view
// says it shows it (shown_ms), and the window's longest pause until its layout is done.
void BM_LiveViewNewPage(benchmark::State& state) {
    Window& w = WindowOf(1LL << 20);
    LiveView* view = SettledView(w);
    bool rendered = false;
    const QMetaObject::Connection c =
        QObject::connect(view, &LiveView::Rendered, [&rendered] { rendered = true; });
    const QString pages[] = {
        Page(1LL << 20), Page(1LL << 20).replace(QStringLiteral("Some"), QStringLiteral("Other"))};
    double shownMs = 0, worst = 0;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.form->output->setPlainText(pages[++turn % 2]);
        rendered = false;
        state.ResumeTiming();
        LoopWatch watch;
        QElapsedTimer clock;
        clock.start();
        view->Update();
        UntilRendered(rendered);
        shownMs += clock.nsecsElapsed() / 1e6;
        UntilLaidOut(view); // what Qt's layout still does in steps
        worst = std::max(worst, watch.WorstMs());
    }
    QObject::disconnect(c);
    state.counters["shown_ms"] = shownMs / double(state.iterations());
    state.counters["max_pause_ms"] = worst;
}
BENCHMARK(BM_LiveViewNewPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Render once" on a page over the view's limit, from the click until the page is shown and
// laid out: shown_ms when the view says it shows it, max_pause_ms the window's longest pause.
void BM_LiveViewRenderOnce(benchmark::State& state) {
    Window& w = WindowOf(5LL << 20);
    w.ShowView(true);
    LiveView* view = w.form->Live;
    bool rendered = false;
    const QMetaObject::Connection c =
        QObject::connect(view, &LiveView::Rendered, [&rendered] { rendered = true; });
    double shownMs = 0, worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view->Update(); // paused again
        UntilLaidOut(view);
        rendered = false;
        state.ResumeTiming();
        LoopWatch watch;
        QElapsedTimer clock;
        clock.start();
        emit view->anchorClicked(QUrl(QStringLiteral("scrivlet-render:once")));
        UntilRendered(rendered);
        shownMs += clock.nsecsElapsed() / 1e6;
        UntilLaidOut(view);
        worst = std::max(worst, watch.WorstMs());
    }
    QObject::disconnect(c);
    state.counters["shown_ms"] = shownMs / double(state.iterations());
    state.counters["max_pause_ms"] = worst;
}
BENCHMARK(BM_LiveViewRenderOnce)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
