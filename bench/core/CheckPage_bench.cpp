// Check Page over the page of 1 and 4 MB of prose: the check walks the page once, so the
// throughput should not fall as the page grows (the tool's --check runs it on whole files).
#include "Corpus.h"
#include "app/check/PageCheck.h"
#include "app/convert/MakePage.h"

#include <benchmark/benchmark.h>

namespace scrivlet {
namespace {

void BM_CheckPage(benchmark::State& state) {
    const std::string page =
        WebPageFor(bench::MakeProseCorpus(static_cast<std::size_t>(state.range(0)) << 20));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPage(page, std::string()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_CheckPage)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace scrivlet
