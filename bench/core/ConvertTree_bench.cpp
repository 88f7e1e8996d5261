// scrivlet-convert over a tree of 20,000 texts of 4 KB (100 folders of 200), made in a temporary
// folder: one -r run with one job and with two, and a shell loop that starts the tool once per
// file, as users did before -r; and the two job counts paired in one benchmark for their ratio.
// Each run writes into a fresh out folder.
#include "Corpus.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Folders = 100, FilesPerFolder = 200;
constexpr std::size_t FileBytes = 4096;

// Built by appending: GCC 12 warns falsely on "literal" + std::to_string.
std::string Numbered(const char* prefix, int i, const char* suffix = "") {
    std::string name = prefix;
    name += std::to_string(i);
    name += suffix;
    return name;
}

const fs::path& Tree() {
    static const fs::path root = [] {
        std::string folder = (fs::temp_directory_path() / "scrivlet-tree-XXXXXX").string();
        const fs::path made = ::mkdtemp(folder.data());
        const std::string text = scrivlet::bench::MakeProseCorpus(FileBytes).substr(0, FileBytes);
        for (int f = 0; f < Folders; ++f) {
            const fs::path sub = made / "src" / Numbered("d", f);
            fs::create_directories(sub);
            for (int i = 0; i < FilesPerFolder; ++i)
                std::ofstream(sub / Numbered("t", i, ".txt"), std::ios::binary) << text;
        }
        std::atexit([] { fs::remove_all(Tree()); });
        return made;
    }();
    return root;
}

struct Run {
    double Seconds = -1;   // negative when it failed
    double CpuSeconds = 0; // user and system time of all its threads
};

// Runs Argv to its end.
Run TimedRun(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec * 1e-6; };
    return {took.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double Timed(const std::vector<std::string>& words) {
    return TimedRun(words).Seconds;
}

void Measure(benchmark::State& state, const std::vector<std::string>& command) {
    const fs::path out = Tree() / "out";
    for (auto _ : state) {
        fs::remove_all(out);
        const double seconds = Timed(command);
        if (seconds < 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    fs::remove_all(out);
    state.SetItemsProcessed(state.iterations() * Folders * FilesPerFolder);
}

std::vector<std::string> TreeCommand(int jobs) {
    return {SCRIVLET_CONVERT_EXE,     "-r",        "-j",
            std::to_string(jobs),     "--out-dir", (Tree() / "out").string(),
            (Tree() / "src").string()};
}

// range(0): the number of jobs.
void BM_ConvertTree(benchmark::State& state) {
    Measure(state, TreeCommand(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ConvertTree)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// -j 2 against -j 1, both in each iteration (which goes first alternates), so that both sides
// see the same load: "j2/j1" is the ratio of their summed times. The CPU times (all threads)
// show what the second thread costs, whatever the load.
void BM_ConvertTreeJobsRatio(benchmark::State& state) {
    const fs::path out = Tree() / "out";
    double wall[2] = {0, 0}, cpu[2] = {0, 0};
    bool second = false, failed = false;
    for (auto _ : state) {
        double took = 0;
        for (int k = 0; k < 2 && !failed; ++k) {
            const int side = second ? 1 - k : k; // 0: -j 1, 1: -j 2
            fs::remove_all(out);
            const Run run = TimedRun(TreeCommand(side + 1));
            failed = run.Seconds < 0;
            wall[side] += run.Seconds;
            cpu[side] += run.CpuSeconds;
            took += run.Seconds;
        }
        if (failed) {
            state.SkipWithError("the run failed");
            break;
        }
        second = !second;
        state.SetIterationTime(took);
    }
    fs::remove_all(out);
    const double n = double(state.iterations());
    state.counters["j1_ms"] = wall[0] / n * 1e3;
    state.counters["j2_ms"] = wall[1] / n * 1e3;
    state.counters["j2/j1"] = wall[1] / wall[0];
    state.counters["j1_cpu_ms"] = cpu[0] / n * 1e3;
    state.counters["j2_cpu_ms"] = cpu[1] / n * 1e3;
}
BENCHMARK(BM_ConvertTreeJobsRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

void BM_ConvertTreeShellLoop(benchmark::State& state) {
    const std::string script = "cd \"$1\" && for d in src/*; do mkdir -p \"out/${d#src/}\"; "
                               "for f in \"$d\"/*.txt; do f=${f#src/}; "
                               "\"$0\" \"src/$f\" -o \"out/${f%.txt}.htm\" || exit 1; "
                               "done; done";
    Measure(state, {"/bin/sh", "-c", script, SCRIVLET_CONVERT_EXE, Tree().string()});
}
BENCHMARK(BM_ConvertTreeShellLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
