// Entry point of the core benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
