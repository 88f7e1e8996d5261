// Runs scrivlet-convert on one file as the user would, timing it and sampling its memory
// high-water mark, for the whole-process benchmarks.
#pragma once

#include <string>
#include <vector>

namespace scrivlet::bench {

struct ToolProcess {
    double Seconds = 0;
    // User and system time of the child: on a loaded machine far steadier than Seconds.
    double CpuSeconds = 0;
    long PeakKb = 0;
    bool Ok = false; // started and exited with 0
    int Status = -1; // the exit status; -1 when it did not exit
};

// The tool the benchmarks run: SCRIVLET_BENCH_TOOL when set (to time another build of it on
// the same machine), else the one built beside them.
const char* ConvertToolPath();

// The page goes to /dev/null, opened for the child; Option, when given, comes before the file.
ToolProcess RunConvertTool(const std::string& file, const std::string& option = {});

// The tool with these arguments, standard output to /dev/null.
ToolProcess RunConvertToolWith(const std::vector<std::string>& args);

// Writes Bytes to a new file of that name; false when it cannot.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace scrivlet::bench
