// Replace All over a large page, in the core alone.
#include "app/commands/FindReplace.h"

#include <benchmark/benchmark.h>

#include <string>

namespace scrivlet {
namespace {

// About size characters of page text with a dot every few words.
std::u16string LargePage(std::size_t size) {
    const std::u16string line =
        u"<p>Prices rose 2.5% in May. See www.ozmertavik.example for more... Thanks.</p>\r\n";
    std::u16string page;
    page.reserve(size + line.size());
    while (page.size() < size)
        page += line;
    return page;
}

void BM_ReplaceAllDots10MB(benchmark::State& state) {
    const std::u16string page = LargePage(10u << 20);
    std::size_t count = 0;
    for (auto _ : state) {
        const ReplaceAllResult r = ReplaceAll(page, {0, 0}, u".", u"&#46;");
        count = r.Count;
        benchmark::DoNotOptimize(r.SpanText.data());
    }
    state.counters["replaced"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ReplaceAllDots10MB)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace scrivlet
