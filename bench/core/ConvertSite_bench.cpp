// --site against a plain -r run over the same 2,000 texts of 4 KB (10 folders of 200), both in
// each iteration (which goes first alternates) so that both see the same load: "site/r" is the
// ratio of their summed times. And a -u run after one text is added, against a full --site run
// into a fresh folder: "update/full"; "stat/full" is what asking every text its time alone
// takes, in this process, below which no -u that sees every edit can go.
#include "Corpus.h"
#include "ToolProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using scrivlet::bench::RunConvertToolWith;

namespace {

constexpr int Folders = 10, FilesPerFolder = 200;
constexpr std::size_t FileBytes = 4096;

const std::string& Text() {
    static const std::string text =
        scrivlet::bench::MakeProseCorpus(FileBytes).substr(0, FileBytes);
    return text;
}

const fs::path& Site() {
    static const fs::path root = [] {
        std::string folder = (fs::temp_directory_path() / "scrivlet-site-XXXXXX").string();
        const fs::path made = ::mkdtemp(folder.data());
        for (int f = 0; f < Folders; ++f) {
            // Printed, not built from std::string pieces: GCC 12 warns falsely on those.
            char name[32];
            std::snprintf(name, sizeof name, "d%d", f);
            const fs::path sub = made / "src" / name;
            fs::create_directories(sub);
            for (int i = 0; i < FilesPerFolder; ++i) {
                std::snprintf(name, sizeof name, "t%d.txt", i);
                std::ofstream(sub / name, std::ios::binary) << Text();
            }
        }
        std::atexit([] { fs::remove_all(Site()); });
        return made;
    }();
    return root;
}

std::vector<std::string> Command(const char* mode, const char* update = nullptr) {
    std::vector<std::string> words = {
        mode, "-j", "2", "--out-dir", (Site() / "out").string(), (Site() / "src").string()};
    if (update)
        words.insert(words.begin(), update);
    return words;
}

void BM_SiteAgainstRecursive(benchmark::State& state) {
    double wall[2] = {0, 0};
    bool second = false;
    for (auto _ : state) {
        double took = 0;
        for (int k = 0; k < 2; ++k) {
            const int side = second ? 1 - k : k; // 0: -r, 1: --site
            fs::remove_all(Site() / "out");
            const auto run = RunConvertToolWith(Command(side == 0 ? "-r" : "--site"));
            if (!run.Ok) {
                state.SkipWithError("the run failed");
                return;
            }
            wall[side] += run.Seconds;
            took += run.Seconds;
        }
        second = !second;
        state.SetIterationTime(took);
    }
    fs::remove_all(Site() / "out");
    const double n = double(state.iterations());
    state.counters["r_ms"] = wall[0] / n * 1e3;
    state.counters["site_ms"] = wall[1] / n * 1e3;
    state.counters["site/r"] = wall[1] / wall[0];
}
BENCHMARK(BM_SiteAgainstRecursive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

void BM_SiteUpdateAfterOneText(benchmark::State& state) {
    const fs::path added = Site() / "src" / "d3" / "t57a.txt";
    double full = 0, update = 0;
    for (auto _ : state) {
        fs::remove(added);
        fs::remove_all(Site() / "out");
        const auto first = RunConvertToolWith(Command("--site"));
        std::ofstream(added, std::ios::binary) << Text();
        const auto after = RunConvertToolWith(Command("--site", "-u"));
        if (!first.Ok || !after.Ok) {
            state.SkipWithError("the run failed");
            return;
        }
        full += first.Seconds;
        update += after.Seconds;
        state.SetIterationTime(after.Seconds);
    }
    fs::remove(added);
    fs::remove_all(Site() / "out");
    const auto start = std::chrono::steady_clock::now();
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(Site() / "src"))
        benchmark::DoNotOptimize(fs::last_write_time(entry.path(), error));
    const double stat =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double n = double(state.iterations());
    state.counters["stat/full"] = stat / (full / n);
    state.counters["full_ms"] = full / n * 1e3;
    state.counters["update_ms"] = update / n * 1e3;
    state.counters["update/full"] = update / full;
}
BENCHMARK(BM_SiteUpdateAfterOneText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

} // namespace
