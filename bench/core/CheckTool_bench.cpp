// scrivlet-convert --check end to end on 16 and 100 MB of prose: throughput and the memory
// high-water mark over the input's size. The machine may be shared, so the counters are the
// medians of the runs, not their means, and the rate over the processor time the tool used is
// given beside the rate over the wall clock.
#include "Corpus.h"
#include "ToolProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// range(0): the size of the text in MB.
void BM_CheckTool(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    const std::string file = "/tmp/scrivlet-bench-check-" + std::to_string(::getpid()) + ".txt";
    if (!scrivlet::bench::WriteWholeFile(file, scrivlet::bench::MakeProseCorpus(bytes))) {
        state.SkipWithError("cannot write the input");
        return;
    }
    std::vector<double> rates, cpuRates, peaks;
    for (auto _ : state) {
        const scrivlet::bench::ToolProcess run = scrivlet::bench::RunConvertTool(file, "--check");
        // Findings give status 1; anything else is a failure.
        if (run.Status != 0 && run.Status != 1) {
            state.SkipWithError("scrivlet-convert --check failed");
            break;
        }
        state.SetIterationTime(run.Seconds);
        rates.push_back(static_cast<double>(bytes) / 1e6 / run.Seconds);
        cpuRates.push_back(static_cast<double>(bytes) / 1e6 / std::max(run.CpuSeconds, 1e-9));
        peaks.push_back(static_cast<double>(run.PeakKb) * 1024.0);
    }
    std::remove(file.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["median_MB_per_s"] = Median(rates);
    state.counters["median_MB_per_cpu_s"] = Median(cpuRates);
    state.counters["median_peak_MB"] = Median(peaks) / 1e6;
    state.counters["peak_per_input"] = Median(peaks) / static_cast<double>(bytes);
}
BENCHMARK(BM_CheckTool)
    ->Arg(16)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
