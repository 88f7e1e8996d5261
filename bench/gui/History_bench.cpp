// The result pane's undo history on a 10 MB page: what it holds after hand edits and
// conversions, what a keystroke costs with it, and what the whole-page replacements cost as
// steps of it against the replacements that emptied it, taken in turns in one run.
#include "BenchWindow.h"
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/commands/qt/PaneEdit.h"
#include "app/panes/qt/SlicedText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>

namespace scrivlet {
namespace {

QString Prose(int bytes) {
    return RepeatedLine(QStringLiteral("We stayed at the caf\u00e9 near the port.1 Write to me @ "
                                       "home, <b>bold</b> &amp; more text here.\n"),
                        bytes);
}

double HeapMiB() {
    return static_cast<double>(mallinfo2().uordblks) / (1 << 20);
}

void Send(QWidget& pane, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&pane, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&pane, &release);
}

// Edits typed by hand all over the page: a character at each of Count places spread evenly.
void HandEdits(TColorMemo& pane, int count) {
    const int length = pane.document()->characterCount();
    for (int i = 0; i < count; ++i) {
        QTextCursor at(pane.document());
        at.setPosition(static_cast<int>(static_cast<qint64>(length) * i / count));
        pane.setTextCursor(at);
        Send(pane, Qt::Key_X, QStringLiteral("x"));
    }
}

struct Window : BenchWindow {
    explicit Window(bool history) {
        QApplication::processEvents();
        Form->input->setPlainText(Prose(TenMegabytes));
        Form->Button1Click();
        Form->output->document()->setUndoRedoEnabled(history);
        Paint();
    }
    void Paint() {
        Form->output->viewport()->repaint();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // 1,000 edits and two more conversions after the first, in turns.
    void Work() {
        HandEdits(*Form->output, 500);
        Form->Button1Click();
        HandEdits(*Form->output, 500);
        Form->Button1Click();
        Paint();
    }
    double PageMiB() const {
        return static_cast<double>(Form->output->document()->characterCount()) / (1 << 20);
    }
};

// The heap the work leaves in use, with the history kept and with none: the difference is
// the history. Set against the page's size in characters (its bytes as a file).
void BM_HistoryOfEditsAndConversions(benchmark::State& state) {
    double history = 0, page = 0;
    for (auto _ : state) {
        double grown[2]{};
        for (const bool kept : {false, true}) {
            Window w(kept);
            page = w.PageMiB();
            const double before = HeapMiB();
            w.Work();
            grown[kept] = HeapMiB() - before;
        }
        history = grown[1] - grown[0];
        state.counters["heap_growth_without_MiB"] = grown[0];
        state.counters["heap_growth_with_MiB"] = grown[1];
    }
    state.counters["page_MiB"] = page;
    state.counters["history_MiB"] = history;
    state.counters["history_over_page"] = history / page;
}
BENCHMARK(BM_HistoryOfEditsAndConversions)->Unit(benchmark::kMillisecond)->Iterations(1);

// A keystroke into the page with that history against one into the same page set afresh,
// taken in turns; the backspace that takes it back is not timed.
void BM_KeystrokeWithHistory(benchmark::State& state) {
    Window with(true);
    with.Work();
    Window without(true);
    without.Form->output->setPlainText(with.Form->output->toPlainText());
    without.Paint();
    double times[2]{};
    for (auto _ : state) {
        for (Window* w : {&with, &without}) {
            TColorMemo& pane = *w->Form->output;
            QTextCursor at(pane.document());
            at.setPosition(pane.document()->characterCount() / 2);
            pane.setTextCursor(at);
            QApplication::processEvents();
            const auto t0 = std::chrono::steady_clock::now();
            Send(pane, Qt::Key_X, QStringLiteral("x"));
            QApplication::processEvents();
            times[w == &without] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            Send(pane, Qt::Key_Backspace, QString());
            QApplication::processEvents();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_with_history"] = times[0] * 1e6 / n;
    state.counters["us_set_afresh"] = times[1] * 1e6 / n;
    state.counters["ratio"] = times[0] / times[1];
}
BENCHMARK(BM_KeystrokeWithHistory)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Make Web Page over a page edited by hand in 500 places, as a step of the history, against
// the replacement that emptied the history (the page set in slices), in turns.
void BM_ConvertOverEditsAsStep(benchmark::State& state) {
    Window w(true);
    const QString page = w.Form->output->toPlainText();
    double step = 0, emptied = 0;
    for (auto _ : state) {
        HandEdits(*w.Form->output, 500);
        auto t0 = std::chrono::steady_clock::now();
        w.Form->Button1Click();
        w.Paint();
        step += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        HandEdits(*w.Form->output, 500);
        t0 = std::chrono::steady_clock::now();
        SetPaneText(*w.Form->output, page, {});
        w.Paint();
        emptied += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_as_step"] = step * 1000 / n;
    state.counters["ms_emptying"] = emptied * 1000 / n;
    state.counters["ratio"] = step / emptied;
}
BENCHMARK(BM_ConvertOverEditsAsStep)->Unit(benchmark::kMillisecond)->Iterations(3);

// Replace All's one edit over most of the page, as a step and as the replacement that emptied
// the history, in turns on the same text.
void BM_ReplaceAllAsStep(benchmark::State& state) {
    const QString line = QStringLiteral(
        "<p>Prices rose 2.5% in May. See www.ozmertavik.example for more... Thanks.</p>\n");
    const QString page = RepeatedLine(line, TenMegabytes);
    QString replaced = page;
    replaced.replace(QLatin1Char('.'), QStringLiteral("&#46;"));
    TColorMemo output;
    output.resize(800, 600);
    double step = 0, emptied = 0;
    for (auto _ : state) {
        for (const bool asStep : {true, false}) {
            output.setPlainText(page);
            output.selectAll();
            const auto t0 = std::chrono::steady_clock::now();
            if (asStep)
                ReplaceSelectionAsStep(output, replaced);
            else
                output.ReplaceSel(replaced);
            (asStep ? step : emptied) +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_as_step"] = step * 1000 / n;
    state.counters["ms_emptying"] = emptied * 1000 / n;
    state.counters["ratio"] = step / emptied;
}
BENCHMARK(BM_ReplaceAllAsStep)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace scrivlet
