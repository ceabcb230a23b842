// Entry point of the benchmark binary; the benchmarks register themselves from the other files here.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
