// Two keystrokes and their undoing backspaces in a wrapped line in the middle of a large page, each
// until it has painted: the window's result pane, started with a text file on the command
// line, against a plain QPlainTextEdit given the same page, font and size, taken in turns; the
// counter is the ratio of their times.
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/panes/qt/PaneCodec.h"
#include "tests/support/qt/ScriptedDesktop.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace scrivlet;

namespace {

// Lines long enough to wrap in the pane.
QString WrappingText(std::int64_t bytes) {
    const QString paragraph =
        QStringLiteral("We stayed at the cafe near the port. Write to me @ home, and the line "
                       "goes on long enough to wrap in the pane more than once, with more plain "
                       "words to fill it up to the end of the row.\n");
    QString out;
    out.reserve(static_cast<qsizetype>(bytes + paragraph.size()));
    while (out.size() < bytes)
        out += paragraph;
    out.truncate(static_cast<qsizetype>(bytes));
    return out;
}

void Send(QWidget& widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

// The caret in the middle of the page, in view.
void ToMiddle(QPlainTextEdit& pane) {
    QScrollBar* bar = pane.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    pane.setTextCursor(pane.cursorForPosition(QPoint(pane.viewport()->width() / 2, 40)));
    QApplication::processEvents();
}

double Keystrokes(QPlainTextEdit& pane) {
    const auto t0 = std::chrono::steady_clock::now();
    // The second character may widen the row where the first did not.
    for (const int key : {Qt::Key_X, Qt::Key_X, Qt::Key_Backspace, Qt::Key_Backspace}) {
        Send(pane, key, key == Qt::Key_X ? QStringLiteral("x") : QString());
        pane.viewport()->repaint();
        QApplication::processEvents();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_WrappedKeystrokeOverPlain(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(BytesFromPane(WrappingText(state.range(0)))));
    }
    TForm1 form{AppFiles{dir.filePath("scrivlet.ini"), dir.filePath("temp.html"),
                         dir.filePath("help.html")},
                {path},
                std::make_shared<scrivlet::testing::ScriptedDesktop>()};
    form.show();
    while (form.output->document()->isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    ToMiddle(*form.output);

    QPlainTextEdit plain;
    plain.setFont(form.output->font());
    plain.resize(form.output->size());
    plain.setPlainText(form.output->document()->toPlainText());
    plain.show();
    QApplication::processEvents();
    ToMiddle(plain);

    double ours = 0, alone = 0;
    for (auto _ : state) {
        const double a = Keystrokes(*form.output);
        const double b = Keystrokes(plain);
        ours += a;
        alone += b;
        state.SetIterationTime(a);
    }
    state.counters["plain_ms"] = alone * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / alone;
}
BENCHMARK(BM_WrappedKeystrokeOverPlain)
    ->ArgNames({"bytes"})
    ->Arg(1LL << 20)
    ->Arg(10LL << 20)
    ->Arg(50LL << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
