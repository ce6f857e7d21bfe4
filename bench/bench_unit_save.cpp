// Saving one new unit (number allocated inside the transaction) into a table of 100,000 units;
// target 20 ms.
#include "bench_main.h"
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/unit_table.h"

#include <benchmark/benchmark.h>

static void BM_SaveNewUnitInto100000(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    {
        auto conn = rz::SqlConnection::open(rz::ProgramFolder::rel(QStringLiteral("data/data.mdb")));
        conn->beginTransaction();
        for (int i = 1; i <= 100000; ++i) {
            conn->execute(QStringLiteral("insert into khxx (BH, DWMC, DWJC, LXR, PYM) values (?, ?, ?, ?, ?)"),
                          {QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                           QStringLiteral("杭州某某贸易有限公司%1").arg(i), QStringLiteral("杭州%1").arg(i),
                           QStringLiteral("张三"), QStringLiteral("HZMMMYYXGS")});
        }
        conn->commit();
    }
    rz::UnitRecord unit;
    unit.name = QStringLiteral("深圳市某某科技有限公司");
    unit.shortName = QStringLiteral("深圳市某");
    unit.contact = QStringLiteral("李四");
    unit.customerFlag = rz::kUnitFlagYes;
    unit.supplierFlag = rz::kUnitFlagNo;
    unit.country = rz::kDefaultCountry;
    unit.addedDate = QStringLiteral("2026-12-14");
    for (auto _ : state) {
        const rz::UnitSaveOutcome outcome = rz::SaveUnit(unit, rz::UnitEditTarget::newUnit());
        if (!outcome.saved)
            state.SkipWithError("save failed");
    }
}
// target: 20 ms
BENCHMARK(BM_SaveNewUnitInto100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

RZ_BENCH_MAIN_ON(QCoreApplication)
