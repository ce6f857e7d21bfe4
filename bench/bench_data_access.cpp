// Open + one select + close of data.mdb, as a login reads the users; target median under 1 ms.
#include "bench_main.h"
#include "rz_test.h"

#include "shared/user_table.h"

#include <benchmark/benchmark.h>

static void BM_OpenSelectClose(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(rz::ReadUserNames());
}
// target: median under 1 ms
BENCHMARK(BM_OpenSelectClose)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

RZ_BENCH_MAIN_ON(QCoreApplication)
