// scrivlet-convert on the same text as UTF-16 (with its mark) and as Windows-1252, run in
// turns within each iteration so a busy machine slows both alike. The counters give the time
// of UTF-16 over Windows-1252 (wall clock, and the processor time the tool used, which a busy
// machine disturbs less) and each run's memory high-water mark over its input's size.
#include "Corpus.h"
#include "ToolProcess.h"

#include "text/Windows1252.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using scrivlet::bench::RunConvertTool;
using scrivlet::bench::ToolProcess;

std::string Utf16LeOf(const std::string& win1252) {
    std::string out = "\xFF\xFE";
    out.reserve(2 * win1252.size() + 2);
    for (const char c : win1252) {
        const char16_t u = scrivlet::Win1252ToUnicode(static_cast<unsigned char>(c));
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// range(0): the size of the UTF-16 file in MB; the Windows-1252 file is half of it.
void BM_Utf16AgainstWindows1252(benchmark::State& state) {
    const std::size_t utf16Bytes = static_cast<std::size_t>(state.range(0)) << 20;
    const std::string text = scrivlet::bench::MakeProseCorpus(utf16Bytes / 2);
    const std::string stem = "/tmp/scrivlet-bench-utf16-" + std::to_string(::getpid());
    const std::string narrowFile = stem + "-1252.txt", wideFile = stem + "-16.txt";
    const std::string wide = Utf16LeOf(text);
    if (!scrivlet::bench::WriteWholeFile(narrowFile, text) ||
        !scrivlet::bench::WriteWholeFile(wideFile, wide)) {
        state.SkipWithError("cannot write the inputs");
        return;
    }
    // One untimed pair first, so neither side pays for the first start alone.
    RunConvertTool(narrowFile);
    RunConvertTool(wideFile);
    double narrowSeconds = 0, wideSeconds = 0, narrowCpu = 0, wideCpu = 0;
    long narrowPeak = 0, widePeak = 0;
    for (auto _ : state) {
        const ToolProcess narrow = RunConvertTool(narrowFile);
        const ToolProcess wideRun = RunConvertTool(wideFile);
        if (!narrow.Ok || !wideRun.Ok) {
            state.SkipWithError("scrivlet-convert failed");
            break;
        }
        narrowSeconds += narrow.Seconds;
        wideSeconds += wideRun.Seconds;
        narrowCpu += narrow.CpuSeconds;
        wideCpu += wideRun.CpuSeconds;
        narrowPeak = std::max(narrowPeak, narrow.PeakKb);
        widePeak = std::max(widePeak, wideRun.PeakKb);
        state.SetIterationTime(wideRun.Seconds);
    }
    std::remove(narrowFile.c_str());
    std::remove(wideFile.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wide.size()));
    state.counters["utf16_over_1252"] = wideSeconds / std::max(narrowSeconds, 1e-9);
    state.counters["cpu_utf16_over_1252"] = wideCpu / std::max(narrowCpu, 1e-9);
    state.counters["peak_utf16_per_input"] =
        static_cast<double>(widePeak) * 1024.0 / static_cast<double>(wide.size());
    state.counters["peak_1252_per_input"] =
        static_cast<double>(narrowPeak) * 1024.0 / static_cast<double>(text.size());
}
BENCHMARK(BM_Utf16AgainstWindows1252)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The tool on a 100 MB and a 500 MB UTF-16 file in turns: linear is 5. The processor-time
// ratio is the steadier on a busy machine.
void BM_Utf16AtScale(benchmark::State& state) {
    constexpr std::array<std::size_t, 2> Megabytes{100, 500};
    std::array<std::string, 2> files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i] = "/tmp/scrivlet-bench-utf16-" + std::to_string(::getpid()) + "-" +
                   std::to_string(Megabytes[i]) + ".txt";
        if (!scrivlet::bench::WriteWholeFile(
                files[i], Utf16LeOf(scrivlet::bench::MakeProseCorpus((Megabytes[i] << 20) / 2)))) {
            state.SkipWithError("cannot write the inputs");
            return;
        }
    }
    for (const std::string& file : files)
        RunConvertTool(file);
    std::array<double, 2> seconds{}, cpu{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const ToolProcess run = RunConvertTool(files[i]);
            if (!run.Ok) {
                state.SkipWithError("scrivlet-convert failed");
                break;
            }
            seconds[i] += run.Seconds;
            cpu[i] += run.CpuSeconds;
        }
        state.SetIterationTime(seconds[1] / static_cast<double>(state.iterations()));
    }
    for (const std::string& file : files)
        std::remove(file.c_str());
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_100MB"] = seconds[0] * 1000 / n;
    state.counters["ms_500MB"] = seconds[1] * 1000 / n;
    state.counters["ratio_500_100"] = seconds[1] / std::max(seconds[0], 1e-9);
    state.counters["cpu_ratio_500_100"] = cpu[1] / std::max(cpu[0], 1e-9);
}
BENCHMARK(BM_Utf16AtScale)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
