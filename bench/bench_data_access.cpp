// Open + one select + close of data.mdb through the shared pair; target median under 1 ms.
#include "bench_main.h"
#include "rz_test.h"

#include "shared/data_access.h"

#include <benchmark/benchmark.h>

static void BM_OpenSelectClose(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    rz::DataAccess().CurrentDatabasePath = rz::ProgramFolder::rel(QStringLiteral("data/data.mdb"));
    for (auto _ : state) {
        rz::OpenConnection();
        rz::OpenSharedRecordset(QStringLiteral("select * from xtyh order by yid"), rz::CursorType::Keyset,
                                rz::LockType::ReadOnly);
        benchmark::DoNotOptimize(rz::SharedRecordset().text(QStringLiteral("name")));
        rz::CloseConnection();
    }
}
// target: median under 1 ms
BENCHMARK(BM_OpenSelectClose)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

RZ_BENCH_MAIN_ON(QCoreApplication)
