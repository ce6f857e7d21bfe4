// Importing a 10,000-row .xlsx of print data (the shared waybill workload, 20 fields) into Temp of
// temp.mdb, as the printing window's import stages a print run (target 1 s). Beside it, reading
// the same workbook without storing it.
#include "bench_main.h"
#include "rz_test.h"
#include "waybill_workload.h"

#include "platform/program_folder.h"
#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"
#include "printing/print_data_import.h"

#include <benchmark/benchmark.h>

namespace {

struct Workbook {
    rz::test::TempProgramFolder folder;
    QString path;
};

Workbook &workbookOf10000()
{
    static Workbook *book = [] {
        auto *b = new Workbook;
        const QList<QStringList> rows = rz::bench::readWorkloadRows(10000, b->folder.path(), "bench_print_data_import");
        b->path = b->folder.file(QStringLiteral("print-data.xlsx"));
        rz::SheetWriter sheet(b->path);
        QList<rz::SheetCell> headings;
        for (int k = 1; k <= 20; ++k)
            headings << rz::SheetCell::textCell(QStringLiteral("f%1").arg(k, 2, 10, QLatin1Char('0')));
        sheet.addRow(headings);
        for (const QStringList &row : rows) {
            QList<rz::SheetCell> cells;
            for (const QString &text : row)
                cells << rz::CellForStoredText(text);
            sheet.addRow(cells);
        }
        sheet.finish();
        return b;
    }();
    return *book;
}

QList<int> twentyFields()
{
    QList<int> ids;
    for (int i = 0; i < 20; ++i)
        ids << i;
    return ids;
}

} // namespace

static void BM_ImportPrintData10000(benchmark::State &state)
{
    Workbook &book = workbookOf10000();
    const QString temp = rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
    for (auto _ : state) {
        if (rz::ImportPrintDataSheet(book.path, twentyFields(), temp) != 10000)
            state.SkipWithError("not every row imported");
    }
}
// target: 1 s
BENCHMARK(BM_ImportPrintData10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

static void BM_ReadPrintDataSheetOnly10000(benchmark::State &state)
{
    Workbook &book = workbookOf10000();
    for (auto _ : state) {
        auto reader = rz::OpenSheet(book.path);
        rz::SheetRow row;
        qint64 cells = 0;
        while (reader->next(row))
            cells += row.cells.size();
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_ReadPrintDataSheetOnly10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

RZ_BENCH_MAIN_ON(QGuiApplication)
