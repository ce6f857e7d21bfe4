// Renders 1000 filled waybills (230 x 127 mm, 20 fields of Chinese text, two spaced amount
// fields) into one PDF, and the same 1000 pages drawn by a bare QPainter loop with the same
// texts at the same positions: the limit the renderer is measured against.
//
// Rows come from the shared workload generator (make_rows.py), run into a temporary folder;
// RZ_BENCH_ROWS names a rows CSV to use instead. RZ_BENCH_PDF keeps a copy of the renderer's PDF.
#include "platform/fonts.h"
#include "print/field_renderer.h"
#include "print/page_setup.h"
#include "print/print_surface.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace rz;

namespace {

constexpr int kDocuments = 1000;

struct Box {
    double x, y, w, h;
};
// The form of the workload, f01 .. f20, in millimetres.
const Box kBoxes[20] = {
    {8, 8, 104, 6},   {8, 19, 40, 6},   {52, 19, 60, 6},  {8, 30, 104, 11}, {8, 45, 104, 6},
    {118, 8, 104, 6}, {118, 19, 40, 6}, {162, 19, 60, 6}, {118, 30, 104, 11}, {118, 45, 104, 6},
    {8, 60, 70, 6},   {82, 60, 30, 6},  {118, 60, 50, 6}, {172, 60, 50, 6},  {8, 72, 70, 6},
    {82, 72, 60, 6},  {8, 86, 214, 6},  {150, 72, 72, 6}, {8, 108, 70, 6},  {118, 108, 104, 6},
};
// f15 (declared value) and f16 (freight) print one character per 4 mm box, right to left.
bool isSpacedAmount(int index) { return index == 14 || index == 15; }

struct Workload {
    TemplateDocument tmpl;
    QList<QStringList> rows;
    std::unique_ptr<QTemporaryDir> scratch;
    // What the renderer draws, page by page, for the bare loop.
    QList<QList<DrawOp>> pages;
};

QStringList parseCsvLine(const QString &line)
{
    QStringList cells;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            cells.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    cells.append(cur);
    return cells;
}

QString workloadScript()
{
    const QString env = qEnvironmentVariable("RZ_BENCH_WORKLOAD");
    if (!env.isEmpty())
        return env + QStringLiteral("/make_rows.py");
    // The shared folder lies beside the repository.
    const QDir bench = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
    return bench.absoluteFilePath(QStringLiteral("../../shared/bench/make_rows.py"));
}

Workload &workload()
{
    static Workload w;
    if (!w.rows.isEmpty())
        return w;
    w.scratch = std::make_unique<QTemporaryDir>();
    QString csv = qEnvironmentVariable("RZ_BENCH_ROWS");
    if (csv.isEmpty()) {
        csv = w.scratch->filePath(QStringLiteral("rows-%1.csv").arg(kDocuments));
        const int rc = QProcess::execute(QStringLiteral("python3"),
                                         {workloadScript(), QString::number(kDocuments), csv});
        if (rc != 0) {
            std::fprintf(stderr, "bench_render: could not generate rows with %s\n", qPrintable(workloadScript()));
            std::exit(1);
        }
    }
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_render: cannot read %s\n", qPrintable(csv));
        std::exit(1);
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size() && w.rows.size() < kDocuments; ++i)
        w.rows.append(parseCsvLine(lines.at(i)));

    w.tmpl.header.WH = QStringLiteral("230");
    w.tmpl.header.HT = QStringLiteral("127");
    for (int k = 0; k < 20; ++k) {
        TemplateField f;
        f.id = k + 1;
        f.LB = isSpacedAmount(k) ? QStringLiteral("金额_小写") : QStringLiteral("输入框");
        f.JJ = isSpacedAmount(k) ? QStringLiteral("4") : QStringLiteral("0");
        f.PX = kBoxes[k].x * TwipsPerMm;
        f.PY = kBoxes[k].y * TwipsPerMm;
        f.WH = kBoxes[k].w * TwipsPerMm;
        f.HT = kBoxes[k].h * TwipsPerMm;
        f.font.name = QStringLiteral("宋体");
        f.font.size = 10.5;
        f.props.FieldAlignLR = isSpacedAmount(k) ? QStringLiteral("0") : QStringLiteral("1");
        w.tmpl.fields.insert(f.id, f);
    }

    // Record the pages once, at the PDF writer's resolution.
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    PrintSurface recorder(double(probe.resolution()));
    recorder.setRecording(true);
    RenderDocument doc;
    doc.tmpl = &w.tmpl;
    for (const QStringList &row : std::as_const(w.rows)) {
        for (int k = 0; k < 20; ++k)
            doc.values.insert(k + 1, row.value(k));
        recorder.clearOps();
        RenderPrintPage(recorder, doc);
        w.pages.append(recorder.ops());
    }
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
    state.counters["docs_per_s"] = benchmark::Counter(double(w.rows.size()), benchmark::Counter::kIsIterationInvariantRate);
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
        QPainter painter(&printer);
        const double upm = printer.resolution() / 25.4;
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(10.5);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        painter.setFont(font);
        const double ascent = QFontMetricsF(font, &printer).ascent();
        for (qsizetype i = 0; i < w.pages.size(); ++i) {
            if (i > 0)
                printer.newPage();
            for (const DrawOp &op : w.pages.at(i))
                painter.drawText(QPointF(op.x * upm, op.y * upm + ascent), op.text);
        }
        painter.end();
    }
    state.counters["docs_per_s"] = benchmark::Counter(double(w.pages.size()), benchmark::Counter::kIsIterationInvariantRate);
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
    state.counters["docs_per_s"] = benchmark::Counter(double(w.rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePainterLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderWaybills)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
