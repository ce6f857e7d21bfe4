/*
 * Defines a macro that expands to a program's main(): it prepares the test environment and settles
 * the allocator, then constructs the application object, and only after that hands the arguments
 * to Google Benchmark. The application object stays alive for every benchmark, so benchmarks can
 * count on it existing.
 */
#pragma once
// main() of a benchmark program on the given application class, in a prepared test environment.
#include "platform/allocator.h"
#include "rz_test.h"

#include <benchmark/benchmark.h>

// AppClass must be constructible from (argc, argv). Because it is constructed before
// benchmark::Initialize, it receives the full argument list, including the benchmark flags.
// Initialize then removes the flags it recognizes. Any argument still left makes main return 1
// before a single benchmark runs.
#define RZ_BENCH_MAIN_ON(AppClass)                                                                                     \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        rz::test::prepareEnvironment();                                                                                \
        rz::SettleAllocator(); /* as the program does */                                                               \
        AppClass app(argc, argv);                                                                                      \
        benchmark::Initialize(&argc, argv);                                                                            \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                        \
            return 1;                                                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
