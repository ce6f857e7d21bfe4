// Renders 1000 filled waybills (230 x 127 mm, 20 fields of Chinese text, two spaced amount
// fields) into one PDF, and the same 1000 pages drawn by a bare QPainter loop with the same
// texts at the same positions: the limit the renderer is measured against.
//
// Rows come from the shared workload generator (make_rows.py), run into a temporary folder;
// RZ_BENCH_ROWS names a rows CSV to use instead. RZ_BENCH_PDF keeps a copy of the renderer's PDF.
#include "platform/allocator.h"
#include "platform/fonts.h"
#include "print/field_renderer.h"
#include "print/printer/page_setup.h"
#include "print/print_surface.h"
#include "waybill_workload.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace rz;

namespace {

constexpr int kDocuments = 1000;

struct Workload {
    TemplateDocument tmpl;
    QList<QStringList> rows;
    std::unique_ptr<QTemporaryDir> scratch;
    // What the renderer draws, page by page, for the bare loop.
    QList<QList<DrawOp>> pages;
};

Workload &workload()
{
    static Workload w;
    if (!w.rows.isEmpty())
        return w;
    w.scratch = std::make_unique<QTemporaryDir>();
    w.rows = bench::readWorkloadRows(kDocuments, w.scratch->path(), "bench_render");
    w.tmpl = bench::waybillForm(true);
    w.pages = bench::recordPages(w.tmpl, w.rows);
    return w;
}

void preparePrinter(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintSettings settings;
    PreparePrinterPage(printer, settings, ToTwips(Millimetres(230)), ToTwips(Millimetres(127)));
}

void BM_RenderWaybills(benchmark::State &state)
{
    Workload &w = workload();
    const QString path = w.scratch->filePath(QStringLiteral("render.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        preparePrinter(printer, path);
        QPainter painter(&printer);
        PrintSurface surface(&painter);
        RenderDocument doc;
        doc.tmpl = &w.tmpl;
        for (qsizetype i = 0; i < w.rows.size(); ++i) {
            if (i > 0)
                printer.newPage();
            const QStringList &row = w.rows.at(i);
            for (int k = 0; k < 20; ++k)
                doc.values.insert(k + 1, row.value(k));
            RenderPrintPage(surface, doc);
        }
        painter.end();
    }
    state.counters["docs_per_s"] =
        benchmark::Counter(double(w.rows.size()), benchmark::Counter::kIsIterationInvariantRate);
    const QString keep = qEnvironmentVariable("RZ_BENCH_PDF");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(path, keep);
    }
}

void BM_BarePainterLoop(benchmark::State &state)
{
    Workload &w = workload();
    const QString path = w.scratch->filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        preparePrinter(printer, path);
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(10.5);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        bench::paintBarePages(printer, font, w.pages);
    }
    state.counters["docs_per_s"] =
        benchmark::Counter(double(w.pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The layout alone: the same documents measured and placed on a surface that draws nothing.
void BM_LayoutOnly(benchmark::State &state)
{
    Workload &w = workload();
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    PrintSurface surface(double(probe.resolution()));
    RenderDocument doc;
    doc.tmpl = &w.tmpl;
    for (auto _ : state) {
        for (const QStringList &row : std::as_const(w.rows)) {
            for (int k = 0; k < 20; ++k)
                doc.values.insert(k + 1, row.value(k));
            RenderPrintPage(surface, doc);
        }
    }
    state.counters["docs_per_s"] =
        benchmark::Counter(double(w.rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePainterLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderWaybills)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    rz::SettleAllocator(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
