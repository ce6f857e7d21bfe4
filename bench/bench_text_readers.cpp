// Long texts through the date-and-time reader and through a chain of "&" joins in a formula.
// Both must grow linearly: 64k characters took 1.5 s when each step copied the rest of the text.
// Target: well under 10 ms at 64k characters, and 4x the length costs about 4x the time.
#include "shared/date_pattern.h"
#include "document/formula_language.h"

#include <QHash>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// Words apart by blanks, ending in a time of day: every blank is a place the date could end.
void BM_ReadDateTimeManyBlanks(benchmark::State &state)
{
    const QString text = QStringLiteral("a ").repeated(state.range(0) / 2) + QStringLiteral("9:07");
    for (auto _ : state)
        benchmark::DoNotOptimize(rz::ReadDateTimeText(text));
    state.SetComplexityN(state.range(0));
}
// target: well under 10 ms at 64k characters, linear
BENCHMARK(BM_ReadDateTimeManyBlanks)
    ->RangeMultiplier(4)
    ->Range(4096, 262144)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// "T1X&T1X&..." with a short field text.
void BM_FormulaJoinChain(benchmark::State &state)
{
    const QString formula = QStringLiteral("T1X") + QStringLiteral("&T1X").repeated(state.range(0) / 4);
    const QHash<int, QString> fields{{1, QStringLiteral("ab")}};
    for (auto _ : state)
        benchmark::DoNotOptimize(rz::EvaluateFormula(formula, fields));
    state.SetComplexityN(state.range(0));
}
// target: well under 10 ms at 64k characters, linear
BENCHMARK(BM_FormulaJoinChain)->RangeMultiplier(4)->Range(4096, 262144)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
