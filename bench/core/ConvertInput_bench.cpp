// scrivlet-convert end to end on the same text given as a file and through a pipe: reading a
// pipe must stay linear (at most about 1.5 times the file's time) and hold no more memory.
#include "Corpus.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t InputBytes = 100u * 1024 * 1024;

// Built on the first call and kept, so the file and the pipe carry the same bytes.
const std::string& Input() {
    static const std::string input = scrivlet::bench::MakeProseCorpus(InputBytes);
    return input;
}

// range(0): 0 reads the file named on the command line, 1 the same bytes from a pipe on
// standard input fed as fast as the tool takes them.
void BM_ConvertToolInput(benchmark::State& state) {
    const bool pipe = state.range(0) == 1;
    const std::string file = "/tmp/scrivlet-bench-input-" + std::to_string(::getpid()) + ".txt";
    if (!pipe) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(Input().data(), 1, Input().size(), f);
        std::fclose(f);
    }
    ::signal(SIGPIPE, SIG_IGN);
    // The highest peak over all the iterations, not an average.
    long peakKb = 0;
    for (auto _ : state) {
        int fds[2] = {-1, -1};
        if (pipe && ::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The pages are thrown away, so writing them to a disk does not enter the time.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (pipe) {
            // The pipe's read end becomes the tool's standard input, then both original
            // descriptors are closed in the child. Were the write end left open there, the tool
            // would never see the end of its input.
            posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            posix_spawn_file_actions_addclose(&actions, fds[1]);
        }
        const char* argv[] = {SCRIVLET_CONVERT_EXE, pipe ? "-" : file.c_str(), nullptr};
        pid_t pid;
        // Taken before the spawn, so starting the process is part of the measured time.
        const auto start = std::chrono::steady_clock::now();
        const int spawned = posix_spawn(&pid, SCRIVLET_CONVERT_EXE, &actions, nullptr,
                                        const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError("cannot start scrivlet-convert");
            break;
        }
        std::thread feeder;
        if (pipe) {
            ::close(fds[0]);
            // Fed from a second thread because a write blocks while the pipe is full, and this
            // thread has to go on sampling memory. Closing the descriptor at the end tells the
            // tool that the input is over.
            feeder = std::thread([fd = fds[1]] {
                const char* p = Input().data();
                std::size_t left = Input().size();
                while (left > 0) {
                    const ssize_t n = ::write(fd, p, left);
                    // With SIGPIPE ignored, a tool that exits early makes write fail, and the
                    // feeder ends instead of the whole benchmark being killed.
                    if (n <= 0)
                        break;
                    // A write may take only part of what is left, so the next one goes on from
                    // there.
                    p += n;
                    left -= static_cast<std::size_t>(n);
                }
                ::close(fd);
            });
        }
        int status = 0;
        long sampled = 0;
        // WNOHANG returns 0 while the tool still runs, so memory is sampled about every 200
        // microseconds until it exits. The end is noticed late by about one such pause at most,
        // little beside a run over 100 MiB.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            sampled = std::max(sampled, scrivlet::bench::HighWaterKb(pid));
            usleep(200);
        }
        const auto stop = std::chrono::steady_clock::now();
        if (feeder.joinable())
            feeder.join();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("scrivlet-convert failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        peakKb = std::max(peakKb, sampled);
    }
    if (!pipe)
        std::remove(file.c_str());
    state.SetLabel(pipe ? "pipe" : "file");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size()));
    // Peak memory over input size: 204,800 KB against the 100 MiB input gives 2.0.
    state.counters["peak_per_input"] =
        static_cast<double>(peakKb) * 1024.0 / static_cast<double>(Input().size());
}
// UseManualTime makes the reported time the one set in each iteration, which leaves out preparing
// the file and the pipe.
BENCHMARK(BM_ConvertToolInput)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
