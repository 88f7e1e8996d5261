// posix_spawn and a polling wait, so the high-water mark is read while the child still runs.
#include "ToolProcess.h"

#include "ProcessMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace scrivlet::bench {

// Runs the converter as a child process and reports its time, memory and exit status.
// RunConvertTool only builds the argument list; RunConvertToolWith starts the program this
// function names, polls it until it ends and fills in the result. An empty SCRIVLET_BENCH_TOOL
// counts as not set.
const char* ConvertToolPath() {
    const char* other = std::getenv("SCRIVLET_BENCH_TOOL");
    return other && *other ? other : SCRIVLET_CONVERT_EXE;
}

ToolProcess RunConvertTool(const std::string& file, const std::string& option) {
    std::vector<std::string> args;
    // An empty string would still reach the tool as an argument of its own.
    if (!option.empty())
        args.push_back(option);
    args.push_back(file);
    return RunConvertToolWith(args);
}

ToolProcess RunConvertToolWith(const std::vector<std::string>& args) {
    ToolProcess result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // These pointers borrow from args and are needed until the spawn call returns.
    std::vector<const char*> argv = {ConvertToolPath()};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    pid_t pid;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, ConvertToolPath(), &actions, nullptr,
                                    const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The defaults already mean failure: Ok is false and Status -1.
    if (spawned != 0)
        return result;
    int status = 0;
    struct rusage usage {};
    // WNOHANG makes wait4 return 0 while the child runs. Memory has to be sampled here, because
    // the /proc figures are gone once the child has ended; usage is filled when it is reaped.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        result.PeakKb = std::max(result.PeakKb, HighWaterKb(pid));
        usleep(200);
    }
    result.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    result.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // A child ended by a signal has no exit status, so it gets -1 and Ok stays false.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Ok = result.Status == 0;
    return result;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // On disk before it is timed: the system writing it back meanwhile would slow the runs.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                         std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    // fclose comes first in the condition so that the file is closed even after a failed write.
    return std::fclose(f) == 0 && written;
}

} // namespace scrivlet::bench
