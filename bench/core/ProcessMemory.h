// The memory high-water mark of a running process, for the whole-process benchmarks. (The
// rusage of a spawned child also counts the memory of the benchmark process it started from.)
#pragma once

#include <sys/types.h>

namespace scrivlet::bench {

// VmHWM of the process in kB; 0 where it cannot be read.
long HighWaterKb(pid_t pid);

} // namespace scrivlet::bench
