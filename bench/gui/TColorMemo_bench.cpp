// The colouring edit control on converted pages of 10 KB to 50 MB, a 600x400 view with word
// wrap in the middle of the page: a full repaint with and without colouring, and one keystroke
// until its repaint is done.
#include "ColMemo/qt/TColorMemo.h"
#include "app/layout/ResultPaneRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

using namespace scrivlet;

namespace {

// Converted text with dense tags and the maker's name.
QString Page(std::int64_t Bytes) {
    const QString Block = QStringLiteral(
        "<P>\n"
        "Some text with <b>bold</b> and <i>tags</i> &#46; Ozmer Tavik wrote it&#46; "
        "<a href=\"page2.html\">next</a> and <font color=\"red\">more</font> words&#46;\n");
    QString Out;
    Out.reserve(static_cast<qsizetype>(Bytes + Block.size()));
    while (Out.size() < Bytes)
        Out += Block;
    Out.truncate(static_cast<qsizetype>(Bytes));
    return Out;
}

// Counts the viewport's paints, to make sure a measured keystroke was painted.
class PaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* E) override {
        Paints += E->type() == QEvent::Paint;
        return false;
    }
};

struct View {
    TColorMemo Memo;
    PaintCounter Counter;

    explicit View(std::int64_t Bytes) {
        Memo.resize(600, 400);
        QFont Font(QStringLiteral("DejaVu Sans"));
        Font.setPixelSize(13);
        Memo.setFont(Font);
        Memo.setPlainText(Page(Bytes));
        Memo.show();
        QApplication::processEvents();
        QScrollBar* Bar = Memo.verticalScrollBar();
        Bar->setValue(Bar->maximum() / 2);
        Memo.setTextCursor(Memo.cursorForPosition(QPoint(300, 200)));
        Memo.viewport()->installEventFilter(&Counter);
        QApplication::processEvents();
    }
    void Colouring(bool On) {
        if (On)
            SetResultPaneRules(Memo.ColorRules());
        else
            Memo.ColorRules().Clear();
    }
};

// The view of one size at a time, made when a benchmark first needs it (loading 50 MB takes
// a while); one window alone, so no other view's events or memory weigh on the figures.
std::unique_ptr<View>& Current() {
    static std::unique_ptr<View> Made;
    return Made;
}

View& ViewOf(std::int64_t Bytes) {
    static std::int64_t Size = -1;
    if (Size != Bytes) {
        if (Size < 0)
            qAddPostRoutine([] { Current().reset(); });
        Current().reset();
        Current() = std::make_unique<View>(Bytes);
        Size = Bytes;
    }
    return *Current();
}

void Sizes(benchmark::internal::Benchmark* B) {
    for (std::int64_t Bytes : {10LL << 10, 1LL << 20, 10LL << 20, 50LL << 20})
        for (int Colour : {0, 1})
            B->Args({Bytes, Colour});
    B->ArgNames({"bytes", "colour"});
}

void BM_FullRepaint(benchmark::State& State) {
    View& V = ViewOf(State.range(0));
    V.Colouring(State.range(1) != 0);
    for (auto _ : State)
        V.Memo.viewport()->repaint();
}
BENCHMARK(BM_FullRepaint)->Apply(Sizes)->Unit(benchmark::kMicrosecond)->Repetitions(9);

void Send(TColorMemo& Memo, int Key, const QString& Text) {
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(&Memo, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(&Memo, &Release);
}

void BM_Keystroke(benchmark::State& State) {
    View& V = ViewOf(State.range(0));
    V.Colouring(true);
    QApplication::processEvents();
    const int Before = V.Counter.Paints;
    for (auto _ : State) {
        Send(V.Memo, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
        State.PauseTiming();
        Send(V.Memo, Qt::Key_Backspace, QString());
        QApplication::processEvents();
        State.ResumeTiming();
    }
    // Each keystroke and each undoing backspace paints at least once.
    State.counters["paints"] = benchmark::Counter(static_cast<double>(V.Counter.Paints - Before) /
                                                  static_cast<double>(State.iterations()));
}
BENCHMARK(BM_Keystroke)
    ->ArgNames({"bytes"})
    ->Arg(10LL << 10)
    ->Arg(1LL << 20)
    ->Arg(10LL << 20)
    ->Arg(50LL << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9);

} // namespace
