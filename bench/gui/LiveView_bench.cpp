// The live view's cost: a keystroke in the result pane with the view hidden and shown (paired,
// same window, same page), and the view's update once typing stops.
#include "ColMemo/qt/TColorMemo.h"
#include "app/desktop/qt/Desktop.h"
#include "app/TForm1.h"
#include "app/liveview/qt/LiveView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

Window& WindowOf(std::int64_t bytes) {
    static std::unique_ptr<Window> made;
    static std::int64_t size = -1;
    if (size != bytes) {
        if (size < 0)
            qAddPostRoutine([] { made.reset(); });
        made.reset();
        made = std::make_unique<Window>(bytes);
        size = bytes;
    }
    return *made;
}

void Send(QWidget* pane, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(pane, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(pane, &release);
}

// view 0: hidden, 1: shown. Each keystroke's repaint is done before the clock stops; the
// pause never ends inside the loop, as it would not while the user types.
void BM_KeystrokeLiveView(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    w.ShowView(state.range(1) != 0);
    for (auto _ : state) {
        Send(w.form->output, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
        state.PauseTiming();
        Send(w.form->output, Qt::Key_Backspace, QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
// Hidden and shown one after the other on the same window, size by size.
void Pairs(benchmark::internal::Benchmark* b) {
    for (std::int64_t bytes : {10LL << 10, 1LL << 20, 10LL << 20})
        for (int view : {0, 1})
            b->Args({bytes, view});
    b->ArgNames({"bytes", "view"});
}
BENCHMARK(BM_KeystrokeLiveView)->Apply(Pairs)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The render after the pause: the whole page into the view, its scroll place kept.
void BM_LiveViewUpdate(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    w.ShowView(true);
    for (auto _ : state) {
        w.form->Live->RenderNow(); // what the end of the pause runs on a page under the limit
        benchmark::DoNotOptimize(w.form->Live->document()->blockCount());
    }
}
BENCHMARK(BM_LiveViewUpdate)
    ->ArgNames({"bytes"})
    ->Arg(10LL << 10)
    ->Arg(1LL << 20)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

} // namespace
