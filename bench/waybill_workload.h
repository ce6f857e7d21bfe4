#pragma once
// The shared waybill workload of the print benchmarks: the 20-field 230 x 127 mm form, its rows
// from the workload generator (make_rows.py) or from RZ_BENCH_ROWS, and the bare QPainter loop
// the renderer is measured against.
#include "document/template_model.h"
#include "print/field_renderer.h"
#include "print/print_surface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace rz::bench {

struct Box {
    double x, y, w, h;
};
// The form of the workload, f01 .. f20, in millimetres.
inline constexpr Box kBoxes[20] = {
    {8, 8, 104, 6},   {8, 19, 40, 6},   {52, 19, 60, 6},  {8, 30, 104, 11},   {8, 45, 104, 6},
    {118, 8, 104, 6}, {118, 19, 40, 6}, {162, 19, 60, 6}, {118, 30, 104, 11}, {118, 45, 104, 6},
    {8, 60, 70, 6},   {82, 60, 30, 6},  {118, 60, 50, 6}, {172, 60, 50, 6},   {8, 72, 70, 6},
    {82, 72, 60, 6},  {8, 86, 214, 6},  {150, 72, 72, 6}, {8, 108, 70, 6},    {118, 108, 104, 6},
};

// f15 (declared value) and f16 (freight) print one character per 4 mm box, right to left.
inline bool isSpacedAmount(int index) { return index == 14 || index == 15; }

// The form with every field an input box, or with f15 and f16 spaced amounts.
inline TemplateDocument waybillForm(bool spacedAmounts)
{
    TemplateDocument t;
    t.header.WH = QStringLiteral("230");
    t.header.HT = QStringLiteral("127");
    for (int k = 0; k < 20; ++k) {
        const bool spaced = spacedAmounts && isSpacedAmount(k);
        TemplateField f;
        f.id = k + 1;
        f.LB = spaced ? QStringLiteral("金额_小写") : QStringLiteral("输入框");
        f.JJ = spaced ? QStringLiteral("4") : QStringLiteral("0");
        f.PX = Twips(kBoxes[k].x * TwipsPerMm);
        f.PY = Twips(kBoxes[k].y * TwipsPerMm);
        f.WH = Twips(kBoxes[k].w * TwipsPerMm);
        f.HT = Twips(kBoxes[k].h * TwipsPerMm);
        f.font.name = QStringLiteral("宋体");
        f.font.size = 10.5;
        f.props.AlignLR = spaced ? QStringLiteral("0") : QStringLiteral("1");
        t.fields.insert(f.id, f);
    }
    return t;
}

inline QStringList parseCsvLine(const QString &line)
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

inline QString workloadScript()
{
    const QString env = qEnvironmentVariable("RZ_BENCH_WORKLOAD");
    if (!env.isEmpty())
        return env + QStringLiteral("/make_rows.py");
    // The shared folder lies beside the repository.
    const QDir bench = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
    return bench.absoluteFilePath(QStringLiteral("../../shared/bench/make_rows.py"));
}

// count rows of the workload, generated into scratchFolder unless RZ_BENCH_ROWS names a CSV;
// a failure ends the benchmark program, named by benchName.
inline QList<QStringList> readWorkloadRows(int count, const QString &scratchFolder, const char *benchName)
{
    QString csv = qEnvironmentVariable("RZ_BENCH_ROWS");
    if (csv.isEmpty()) {
        csv = scratchFolder + QStringLiteral("/rows-%1.csv").arg(count);
        if (QProcess::execute(QStringLiteral("python3"), {workloadScript(), QString::number(count), csv}) != 0) {
            std::fprintf(stderr, "%s: could not generate rows with %s\n", benchName, qPrintable(workloadScript()));
            std::exit(1);
        }
    }
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", benchName, qPrintable(csv));
        std::exit(1);
    }
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size() && rows.size() < count; ++i) // line 1 holds the column names
        rows.append(parseCsvLine(lines.at(i)));
    return rows;
}

// What the renderer draws for each row, recorded at the PDF writer's resolution.
inline QList<QList<DrawOp>> recordPages(TemplateDocument &tmpl, const QList<QStringList> &rows)
{
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    PrintSurface recorder(double(probe.resolution()));
    recorder.setRecording(true);
    RenderDocument doc;
    doc.tmpl = &tmpl;
    QList<QList<DrawOp>> pages;
    for (const QStringList &row : rows) {
        for (int k = 0; k < 20; ++k)
            doc.values.insert(k + 1, row.value(k));
        recorder.clearOps();
        RenderPrintPage(recorder, doc);
        pages.append(recorder.ops());
    }
    return pages;
}

// The bare loop: the recorded texts drawn at their places in one font, a page a document.
inline void paintBarePages(QPrinter &printer, const QFont &font, const QList<QList<DrawOp>> &pages)
{
    QPainter painter(&printer);
    const double upm = printer.resolution() / 25.4;
    painter.setFont(font);
    const double ascent = QFontMetricsF(font, &printer).ascent();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        for (const DrawOp &op : pages.at(i))
            painter.drawText(QPointF(op.x * upm, op.y * upm + ascent), op.text);
    }
    painter.end();
}

} // namespace rz::bench
