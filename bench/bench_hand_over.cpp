// Handing a batch of ticked units to the printing window: Temp emptied and refilled with one
// row per unit in one transaction, the hand-over set from the first unit. Target: 10,000 units
// in at most 1 s.
#include "bench_main.h"
#include "rz_test.h"

#include "platform/program_folder.h"
#include "units/unit_hand_over.h"

#include <benchmark/benchmark.h>

static QList<rz::HandedUnit> tickedUnits(int count)
{
    QList<rz::HandedUnit> units;
    units.reserve(count);
    for (int i = 0; i < count; ++i) {
        rz::HandedUnit u;
        u.number = QStringLiteral("S%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        u.details = {.name = QStringLiteral("岚木贸易有限公司第%1分公司").arg(i),
                     .shortName = QStringLiteral("岚木%1").arg(i),
                     .address = QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(i),
                     .postCode = QStringLiteral("310012"),
                     .contact = QStringLiteral("王先生"),
                     .mobile = QStringLiteral("13800000000"),
                     .telephone = QStringLiteral("0571-88888888"),
                     .province = QStringLiteral("浙江"),
                     .city = QStringLiteral("杭州"),
                     .bank = QStringLiteral("工商银行文三路支行"),
                     .account = QStringLiteral("6222 0000 0000 0000"),
                     .country = QStringLiteral("中国"),
                     .district = QStringLiteral("西湖区"),
                     .fax = QStringLiteral("0571-88888889"),
                     .remark = QStringLiteral("老客户")};
        units << u;
    }
    return units;
}

static void BM_HandOverBatch(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    const QList<rz::HandedUnit> units = tickedUnits(static_cast<int>(state.range(0)));
    const QString path = rz::TempDatabasePath();
    for (auto _ : state) {
        const rz::PrintingHandOver handOver = rz::HandOverBatch(units, path);
        benchmark::DoNotOptimize(handOver.printCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// target: 10,000 units in at most 1 s
BENCHMARK(BM_HandOverBatch)
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

RZ_BENCH_MAIN_ON(QCoreApplication)
