// The designer's redraws on a template of 200 fields over a scanned background with the grid on:
// the full redraw of every box (target: under 30 ms), and one drag step of one field, which must
// redraw that box alone (counter boxes_redrawn = 1).
#include "platform/allocator.h"
#include "rz_test.h"

#include "document/field_kinds.h"
#include "designer/ui/designer_canvas.h"
#include "designer/ui/designer_paper_widget.h"
#include "designer/ui/designer_window.h"
#include "designer/ui/field_box.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

using namespace rz;

namespace {

constexpr int kFields = 200;

struct Bench {
    test::TempProgramFolder folder;
    std::unique_ptr<DesignerWindow> w;

    Bench()
    {
        installScriptedUi();
        w = std::make_unique<DesignerWindow>();
        w->resize(1400, 900);
        w->showNormal();
        // A background like a scanned form, and the grid.
        QImage scan(1300, 720, QImage::Format_RGB32);
        scan.fill(QColor(250, 246, 236));
        QPainter p(&scan);
        p.setPen(QPen(QColor(200, 60, 60), 3));
        for (int y = 40; y < 720; y += 60)
            p.drawLine(0, y, 1300, y);
        p.end();
        w->paper()->paintStretched(scan);
        w->findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
        w->paperRedrawWithGrid();

        // 200 fields of mixed kinds in a 10 x 20 grid, some spaced, some ruled, some with lines.
        const QStringList kinds = OfferedFieldKinds(FieldKindOrder::ExpressFirst);
        TemplateDocument &doc = w->document();
        for (int id = 1; id < kFields; ++id) {
            TemplateField f;
            f.id = id;
            f.LB = kinds[id % kinds.size()];
            f.PX = Twips(100 + (id % 10) * 1290);
            f.PY = Twips(100 + (id / 10) * 350);
            f.WH = Twips(1200);
            f.HT = Twips(330);
            if (id % 7 == 0)
                f.JJ = QStringLiteral("4");
            if (id % 5 == 0) {
                f.props.AlignLR = QStringLiteral("3");
                f.props.MarginR = QStringLiteral("2");
            }
            if (id % 6 == 0)
                f.props.LineD = QStringLiteral("1");
            if (id % 9 == 0)
                f.Formula = QStringLiteral("T1X");
            doc.fields.insert(id, f);
        }
        w->documentReplaced();
        w->redrawAllFieldsNow();
    }
};

std::unique_ptr<Bench> g_bench; // dropped before the application ends

Bench &bench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

void BM_FullRedraw200Fields(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        b.w->redrawAllFieldsNow();
        QCoreApplication::processEvents(); // the boxes' repaints
    }
}
// target: under 30 ms
BENCHMARK(BM_FullRedraw200Fields)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DragOneFieldAmong200(benchmark::State &state)
{
    Bench &b = bench();
    FieldBox *box = b.w->fieldBox(55);
    QList<qint64> keys;
    for (int id = 0; id < kFields; ++id)
        keys << b.w->fieldBox(id)->image().cacheKey();
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    int step = 0;
    for (auto _ : state) {
        // back and forth by 3 pixels, the pointer keeping its place in the box
        QTest::mouseMove(box, QPoint(step++ % 2 ? 7 : 13, 10));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(10, 10));
    int redrawn = 0;
    for (int id = 0; id < kFields; ++id)
        redrawn += b.w->fieldBox(id)->image().cacheKey() != keys[id];
    state.counters["boxes_redrawn"] = redrawn;
    // the release asks for the full redraw; let it run outside the measurement
    QTest::qWait(80);
}
// target: boxes_redrawn = 1
BENCHMARK(BM_DragOneFieldAmong200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    rz::test::prepareEnvironment();
    rz::SettleAllocator(); // as the program does
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    rz::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bench.reset();
    return 0;
}
