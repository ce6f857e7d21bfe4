// Designer save and load of a template with 200 fields and a 1 MB background picture;
// target under 100 ms each.
#include "bench_main.h"
#include "rz_test.h"
#include "store_view_stand_in.h"

#include "document/scratch_pictures.h"
#include "designer/template_store.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

using HeadlessView = rz::test::StoreViewStandIn;

void prepare(HeadlessView &v)
{
    v.name = QStringLiteral("bench");
    for (int i = 1; i < 200; ++i) {
        rz::TemplateField *f = v.doc.addField(rz::Twips(13041));
        f->LB = i % 3 ? QStringLiteral("输入框") : QStringLiteral("单位名称_对方");
        f->PX = rz::Twips(50.0 * i);
        f->PY = rz::Twips(30.0 * i);
        f->Formula = i % 7 ? QString() : QStringLiteral("T1X+T2X");
        f->props.Prefix = QStringLiteral("￥");
    }
    rz::DesignerScratch().ensureFolder();
    QByteArray jpeg(1 << 20, 'x');
    jpeg.replace(0, 10, QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    const QString bg = rz::DesignerScratch().copyPathFor(QStringLiteral("bench.jpg"));
    QFile f(bg);
    f.open(QIODevice::WriteOnly);
    f.write(jpeg);
    f.close();
    rz::SetDesignerBackgroundSetting(bg);
}

bool saved(const rz::StoreOutcome &out)
{
    return out.notices.size() == 1 && out.notices[0].text == QStringLiteral("保存成功！");
}

// A save under a new name: blank copy, upgrade, all rows and the whole background written.
void BM_SaveNewTemplate(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    HeadlessView v;
    prepare(v);
    int n = 0;
    for (auto _ : state) {
        v.name = QStringLiteral("bench") + QString::number(n++);
        if (!saved(rz::SaveDesignerTemplate(v)))
            state.SkipWithError("save failed");
    }
}
// target: under 100 ms
BENCHMARK(BM_SaveNewTemplate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same document saved again over its file (the overwrite question answered OK).
void BM_SaveTemplateAgain(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    HeadlessView v;
    prepare(v);
    rz::SaveDesignerTemplate(v);
    for (auto _ : state) {
        if (!saved(rz::SaveDesignerTemplate(v, true)))
            state.SkipWithError("save failed");
    }
}
// target: under 100 ms
BENCHMARK(BM_SaveTemplateAgain)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadTemplate(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    HeadlessView v;
    prepare(v);
    rz::SaveDesignerTemplate(v);
    for (auto _ : state) {
        HeadlessView w;
        if (!rz::LoadTemplateIntoDesigner(w, QStringLiteral("bench")).value || w.doc.fields.size() != 200)
            state.SkipWithError("load failed");
    }
}
// target: under 100 ms
BENCHMARK(BM_LoadTemplate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

RZ_BENCH_MAIN_ON(QApplication)
