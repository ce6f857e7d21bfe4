// Reading an .xls workbook through the reader process: 60,000 rows of a text and two numbers in
// A..C, alone and with one more text at IV1. The .xls library built every place of the sheet up
// to its last cell, 4 KB a row at 256 columns: the far cell took 270 MB and a second, more than
// the reader process may have, and the file was refused.
// Target: the far cell costs next to nothing: both well under 1 s, and the reader process's peak
// resident size a few tens of MB ("reader MB": the largest of the readers run so far, so the far
// case runs after the plain one).
#include "bench_main.h"
#include "platform/sheet_reader.h"
#include "xls_workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

using namespace rz::test::xls;

constexpr int kRows = 60000;

// The workbook's file, made once per case: `farCell` adds the text at IV1.
QString workbook(const QTemporaryDir &dir, bool farCell)
{
    const QString path = dir.filePath(farCell ? QStringLiteral("far.xls") : QStringLiteral("plain.xls"));
    if (QFile::exists(path))
        return path;
    QByteArray cells;
    for (int r = 0; r < kRows; ++r) {
        const quint16 row = quint16(r);
        cells += label(row, 0, QStringLiteral("单位%1").arg(r + 1));
        cells += record(0x027E, place(row, 1) + le32(quint32(r + 1) << 2 | 0x02)); // RK integers
        cells += record(0x027E, place(row, 2) + le32(quint32(r % 97) << 2 | 0x02));
        if (farCell && r == 0)
            cells += label(0, 255, QStringLiteral("备注"));
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(compoundFile(workbookStream(cells, kRows, farCell ? 256 : 3)));
    return path;
}

void BM_XlsReaderRows(benchmark::State &state, bool farCell)
{
    static QTemporaryDir dir;
    const QString path = workbook(dir, farCell);
    qint64 rows = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        rows = 0;
        try {
            auto reader = rz::OpenSheet(path);
            rz::SheetRow row;
            while (reader->next(row))
                ++rows;
        } catch (const rz::SheetError &e) {
            state.SkipWithError(qPrintable(e.description()));
            break;
        }
        seconds = double(clock.nsecsElapsed()) / 1e9;
    }
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    state.counters["rows"] = double(rows);
    state.counters["s"] = seconds;
    state.counters["reader MB"] = double(children.ru_maxrss) / 1024;
    state.counters["file MB"] = double(QFile(path).size()) / (1 << 20);
}

} // namespace

// target: well under 1 s, reader a few tens of MB
BENCHMARK_CAPTURE(BM_XlsReaderRows, plain, false)->Unit(benchmark::kMillisecond)->Iterations(3);
// target: as the plain workbook: the far cell costs next to nothing
BENCHMARK_CAPTURE(BM_XlsReaderRows, cell_at_IV1, true)->Unit(benchmark::kMillisecond)->Iterations(3);

RZ_BENCH_MAIN_ON(QCoreApplication)
