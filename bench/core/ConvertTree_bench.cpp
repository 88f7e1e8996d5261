// scrivlet-convert over a tree of 20,000 texts of 4 KB (100 folders of 200), made in a temporary
// folder: one -r run with one job and with two, and a shell loop that starts the tool once per
// file, as users did before -r. Each run writes into a fresh out folder.
#include "Corpus.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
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

// Runs Argv to its end; its time in seconds, or a negative number when it failed.
double Timed(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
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

// range(0): the number of jobs.
void BM_ConvertTree(benchmark::State& state) {
    Measure(state, {SCRIVLET_CONVERT_EXE, "-r", "-j", std::to_string(state.range(0)), "--out-dir",
                    (Tree() / "out").string(), (Tree() / "src").string()});
}
BENCHMARK(BM_ConvertTree)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ConvertTreeShellLoop(benchmark::State& state) {
    const std::string script = "cd \"$1\" && for d in src/*; do mkdir -p \"out/${d#src/}\"; "
                               "for f in \"$d\"/*.txt; do f=${f#src/}; "
                               "\"$0\" \"src/$f\" -o \"out/${f%.txt}.htm\" || exit 1; "
                               "done; done";
    Measure(state, {"/bin/sh", "-c", script, SCRIVLET_CONVERT_EXE, Tree().string()});
}
BENCHMARK(BM_ConvertTreeShellLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
