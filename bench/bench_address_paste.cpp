// Parsing 100,000 pasted shop-buyer addresses in the three accepted formats; target 0.5 s.
#include "bench_main.h"
#include "rz_test.h"

#include "units/address_parser.h"

#include <benchmark/benchmark.h>

namespace {

QStringList pastedTexts(int count)
{
    const QStringList provinces = {QStringLiteral("浙江省杭州市西湖区"), QStringLiteral("广东省深圳市南山区"),
                                   QStringLiteral("江苏省南京市鼓楼区"), QStringLiteral("北京市朝阳区"),
                                   QStringLiteral("新疆维吾尔自治区乌鲁木齐市天山区")};
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Names alternate by i % 3, so the three-character name appears only in layout 0, where i
        // % 3 is 0, and every other layout gets the two-character one.
        const QString name = i % 3 ? QStringLiteral("张三") : QStringLiteral("欧阳丽");
        // The mobile is 139 followed by i zero-padded to eight digits, e.g. i = 42 gives
        // 13900000042.
        const QString mobile = QStringLiteral("139%1").arg(i % 100000000, 8, 10, QLatin1Char('0'));
        const QString phone = QStringLiteral("0571-%1").arg(80000000 + i % 10000000);
        const QString post = QStringLiteral("%1").arg(100000 + i % 800000);
        // Five regions against three layouts: because 5 and 3 share no factor, every region meets
        // every layout within each 15 consecutive texts.
        const QString region = provinces.at(i % provinces.size());
        const QString street = QStringLiteral("文一路%1号").arg(i % 999 + 1);
        switch (i % 3) {
        case 0:
            texts << name + u" ，"_qs + mobile + u" ，"_qs + phone + u" ，"_qs + region + u" "_qs + street + u" ，"_qs
                         + post;
            break;
        case 1:
            texts << region + street + u"， "_qs + post + u" ， "_qs + name + u"， "_qs + phone + u" "_qs + mobile;
            break;
        default: texts << name + u"\n"_qs + region + u"\n"_qs + street + u"\n手机:"_qs + mobile; break;
        }
    }
    return texts;
}

} // namespace

static void BM_Parse100000Addresses(benchmark::State &state)
{
    // Built once outside the timed loop, so only parsing is measured.
    const QStringList texts = pastedTexts(100000);
    const rz::AddressPasteOptions options{true, false};
    for (auto _ : state) {
        // Each timed iteration parses all 100,000 texts; DoNotOptimize keeps each unused result
        // from being optimized away.
        for (const QString &text : texts)
            benchmark::DoNotOptimize(rz::ParsePastedAddress(text, options));
    }
}
// target: 0.5 s
BENCHMARK(BM_Parse100000Addresses)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

RZ_BENCH_MAIN_ON(QCoreApplication)
