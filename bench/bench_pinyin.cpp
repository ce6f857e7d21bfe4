// Pinyin initials of 100,000 ten-character unit names (the unit import and the restore compute
// one code per unit). Target: under 50 ms for all of them.
#include "shared/pinyin_initials.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QStringList unitNames(int count)
{
    static const QString pool =
        QStringLiteral("中国银行北京市长沙重庆上海深圳广州有限公司贸易物流科技电子五金建材服装食品机械化工印刷包装"
                       "東方華聯實業發展集團股份商行批發零售汽車配件醫藥器械網絡信息咨詢服務工程裝飾ABC123-()");
    QStringList names;
    names.reserve(count);
    quint32 seed = 12345;
    for (int i = 0; i < count; ++i) {
        QString name;
        for (int k = 0; k < 10; ++k) {
            seed = seed * 1103515245u + 12345u;
            name.append(pool.at(static_cast<int>((seed >> 16) % static_cast<quint32>(pool.size()))));
        }
        names.append(name);
    }
    return names;
}

void BM_PinyinInitials100k(benchmark::State &state)
{
    const QStringList names = unitNames(100000);
    rz::BuiltInPinyinIndex(); // the table is decoded once per run, not per name
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString &name : names)
            total += rz::GetPinyinInitials(name).size();
        benchmark::DoNotOptimize(total);
    }
}
// target: under 50 ms
BENCHMARK(BM_PinyinInitials100k)->Unit(benchmark::kMillisecond);

void BM_PinyinFirstUse(benchmark::State &state)
{
    // Building the index from the decoded table text.
    const QString table = [] {
        QString t;
        for (char16_t c = 0x4E00; c < 0x9FA6; ++c) {
            t.append(QChar(c));
            if ((c & 0x3FF) == 0)
                t.append(QStringLiteral("Z,"));
        }
        return t + QStringLiteral("Z,\r\n");
    }();
    for (auto _ : state) {
        rz::PinyinIndex index(table);
        benchmark::DoNotOptimize(index.initialOf(QChar(0x4E2D)));
    }
}
BENCHMARK(BM_PinyinFirstUse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
