// Replace All through the find-and-replace dialog on a large result pane: the whole text read,
// replaced in the core and set in one edit.
#include "ColMemo/qt/TColorMemo.h"
#include "app/commands/qt/ReplaceDialog.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace scrivlet {
namespace {

void BM_PaneReplaceAllDots10MB(benchmark::State& state) {
    const QString line = QStringLiteral(
        "<p>Prices rose 2.5% in May. See www.ozmertavik.example for more... Thanks.</p>\n");
    const QString page = line.repeated(static_cast<int>((10 << 20) / line.size() + 1));
    TColorMemo output;
    output.resize(800, 600);
    ReplaceDialog Repl1(&output, nullptr);
    Repl1.findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("."));
    Repl1.findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("&#46;"));
    for (auto _ : state) {
        state.PauseTiming();
        output.setPlainText(page);
        output.SetSelStart(0);
        state.ResumeTiming();
        Repl1.Repl1Replace(true);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.size());
}
BENCHMARK(BM_PaneReplaceAllDots10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace scrivlet
