// Importing a 10,000-row .xlsx of print data (the shared waybill workload, 20 fields) into Temp of
// temp.mdb, as the printing window's import stages a print run (target 1 s). Beside it, reading
// the same workbook without storing it.
//
// Then 导入EXCEL数据打印 as the user runs it: the printing window offscreen on the waybill form
// (template 运单, fields 1 to 20), the menu item triggered, the file chosen, up to the question
// "确定打印吗？" (answered with Cancel) or the refusal:
//   - a CSV of 1,048,575 lines "a,b", paired with its bare baseline: the same rows inserted into
//     Temp of the same encrypted temp.mdb with one prepared statement in one transaction (a bare
//     run before or after each import, outside its timing); vs_bare, the import's median over the
//     baseline's (target 1.5);
//   - the workbook of 76,968 rows whose cells share 18 Chinese texts of 255 characters (9.8 MB),
//     refused past what an import stages (kStagedSheetBytesLimit);
//   - workbooks that stage 32 Mi characters (kStagedSheetTextLimit), the most text an import took
//     when it counted characters, of Chinese characters (3 bytes each in the file): long texts,
//     short texts in as many cells as 9.6 MB holds, and rows of Temp that take just over half a
//     page of its file each, the most file for the text; they still stage;
//   - on templates of many fields, each staged row holds a column for every field, empty or not:
//     a workbook of 1,048,574 rows of one 32-character Chinese text in column A (5.5 MB) with 100
//     fields, and 1,048,575 lines "a" (2 MB of CSV) with 250 fields: refused past what an import
//     stages, where before they staged 259 MB in 7.6 s and 345 MB in 9.9 s;
//   - an .xls workbook of 60,000 rows of a text and two numbers in A..C (3.1 MB), alone and with one
//     more text at IV1: the .xls library built every place of the sheet up to its last cell, 4 KB
//     a row at 256 columns, and the far cell ran the reader process out of its memory. "reader MB"
//     is the largest resident size of the reader processes run so far (the far case runs after the
//     plain one); "x plain", the far workbook's import over the plain one's, in turn in one run.
// Counters: s, the seconds to the question or the refusal; MB added, the peak resident memory
// added; staged MB, temp.mdb's size then; rows, the documents staged (-1: refused). Beside the
// pair's seconds, their processor seconds ("cpu s", "bare cpu s"): on a busy machine their ratio
// is the one a quiet machine shows.
#include "pdf_printing_window.h"
#include "bench_main.h"
#include "first_message_watch.h"
#include "process_memory.h"
#include "rz_test.h"
#include "shared_text_workbook.h"
#include "waybill_workload.h"
#include "xls_workbook.h"

#include "../tests/printing/printing_fixture.h"
#include "platform/program_folder.h"
#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"
#include "platform/sql_connection.h"
#include "platform/staged_sheet_text.h"
#include "platform/ui_services.h"
#include "print/printer/printer_seam.h"
#include "printing/print_data_import.h"
#include "printing/ui/printing_window.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sqlite3.h>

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
    rz::ProgramFolder::setOverride(book.folder.path());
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

namespace {

// The processor time the whole process has taken.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

QString wideTemplate(int fields);

// An .xls workbook of 60,000 rows: a text and two numbers in A..C and, with `farCell`, a text at IV1.
void writeXlsRows(const QString &path, bool farCell)
{
    using namespace rz::test::xls;
    constexpr int kRows = 60000;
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
    if (!file.open(QIODevice::WriteOnly) || !file.write(compoundFile(workbookStream(cells, kRows, farCell ? 256 : 3))))
        qFatal("bench_print_data_import: cannot write %s", qPrintable(path));
}

// The printing window offscreen on the waybill form, in a program folder of its own, its printer a
// PDF file; the files it imports beside.
struct PrintingDesk {
    rz::test::TempProgramFolder folder;
    std::unique_ptr<rz::PdfPrinterSeam> seam;
    QPointer<rz::PrintingWindow> window;
    rz::bench::FirstMessageWatch *ui = nullptr;
    QString csvRows;
    QString sharedTexts;
    QHash<QString, QString> withinLimit; // by name
    QString letterLines;
    QString shortTextRows;
    QString xlsRows, xlsFarCell;

    PrintingDesk()
    {
        const QString document = QStringLiteral("运单");
        rz::test::seedUnits(document);
        const rz::PrintingHandOver handOver = rz::test::setCounterparty();
        rz::test::writeTemplate(document, rz::bench::waybillForm(false));
        {
            // The columns an import on the waybill adds for the fields beyond the shipped 15, there:
            // the bare baseline may run first.
            auto conn = rz::SqlConnection::open(rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb")));
            for (int n = 16; n <= 20; ++n)
                conn->addColumn(QStringLiteral("Temp"), QString::number(n), rz::sqltype::Memo);
        }
        seam = std::make_unique<rz::PdfPrinterSeam>(folder.file(QStringLiteral("window.pdf")));
        auto watch = std::make_unique<rz::bench::FirstMessageWatch>();
        ui = watch.get();
        rz::setUi(std::move(watch));
        window = rz::bench::OpenPrintingWindowOnPdf(*seam, handOver, "bench_print_data_import");

        for (const int fields : {100, 250}) {
            rz::TemplateDocument wide = rz::bench::waybillForm(false);
            wide.fields.clear();
            for (int id = 0; id < fields; ++id) {
                rz::TemplateField f = rz::bench::waybillForm(false).fields.value(1);
                f.id = id;
                wide.fields.insert(id, f);
            }
            rz::test::writeTemplate(wideTemplate(fields), wide);
        }
        letterLines = folder.file(QStringLiteral("letters.csv"));
        QFile letters(letterLines);
        if (!letters.open(QIODevice::WriteOnly) || letters.write(QByteArray("a\n").repeated(1048575)) != 2 * 1048575)
            qFatal("bench_print_data_import: cannot write %s", qPrintable(letterLines));
        letters.close();
        shortTextRows = folder.file(QStringLiteral("short-texts.xlsx"));
        if (!rz::bench::writeSharedTextWorkbook(shortTextRows, 1048574, {rz::bench::longSharedTexts(1, 32)}))
            qFatal("bench_print_data_import: cannot write %s", qPrintable(shortTextRows));

        xlsRows = folder.file(QStringLiteral("rows.xls"));
        xlsFarCell = folder.file(QStringLiteral("far-cell.xls"));
        writeXlsRows(xlsRows, false);
        writeXlsRows(xlsFarCell, true);

        csvRows = folder.file(QStringLiteral("rows.csv"));
        QFile csv(csvRows);
        if (!csv.open(QIODevice::WriteOnly) || csv.write(QByteArray("a,b\n").repeated(1048575)) != 4 * 1048575)
            qFatal("bench_print_data_import: cannot write %s", qPrintable(csvRows));
        csv.close();
        sharedTexts = folder.file(QStringLiteral("shared-texts.xlsx"));
        if (!rz::bench::writeSharedTextWorkbook(
                sharedTexts, rz::bench::kSharedTextRows,
                QList<QStringList>(rz::bench::kSharedTextColumns, rz::bench::longSharedTexts()),
                rz::bench::kSharedTextNumberColumns))
            qFatal("bench_print_data_import: cannot write %s", qPrintable(sharedTexts));
        // The import stages fields 1 to 20 (columns B to U) of each row: texts of 255 characters
        // in every column; of 14; or of 151 in column B alone (a short text in A).
        const qint64 limit = rz::kStagedSheetTextLimit;
        const QList<std::tuple<QString, qint64, QList<QStringList>>> books{
            {QStringLiteral("long-texts"), limit / (20 * 255), QList<QStringList>(21, rz::bench::longSharedTexts())},
            {QStringLiteral("most-cells"), limit / (20 * 14),
             QList<QStringList>(21, rz::bench::longSharedTexts(30, 14))},
            {QStringLiteral("half-pages"),
             limit / 151,
             {rz::bench::longSharedTexts(10, 1), rz::bench::longSharedTexts(300, 151)}}};
        for (const auto &[name, rows, texts] : books) {
            const QString path = folder.file(name + QStringLiteral(".xlsx"));
            withinLimit.insert(name, path);
            if (!rz::bench::writeSharedTextWorkbook(path, int(rows), texts))
                qFatal("bench_print_data_import: cannot write %s", qPrintable(path));
        }
    }
};

// The document of a template of `fields` fields, ids 0 on.
QString wideTemplate(int fields) { return QStringLiteral("宽表%1").arg(fields); }

PrintingDesk &printingDesk()
{
    static PrintingDesk *desk = new PrintingDesk; // the window's connections stand on its folder
    rz::ProgramFolder::setOverride(desk->folder.path());
    return *desk;
}

// Temp emptied and its file made small again, so that each run starts alike and its size after a
// run is what that run staged.
void emptyTemp()
{
    auto conn = rz::SqlConnection::open(rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb")));
    conn->execute(QStringLiteral("DELETE FROM Temp"));
    conn->execute(QStringLiteral("VACUUM"));
}

// The rows Temp holds.
qint64 stagedRows()
{
    auto conn = rz::SqlConnection::open(rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb")));
    return conn->selectValue(QStringLiteral("SELECT count(*) FROM Temp")).toLongLong();
}

// What one import through the window came to.
struct WindowImport {
    double seconds = 0;
    double cpuSeconds = 0; // of the whole process
    qint64 addedKb = 0;
    bool asked = false; // the question came; otherwise the refusal
    QString said;
    qint64 rows = -1;    // what Temp holds after it; -1 when refused
    double stagedMb = 0; // temp.mdb's size then
};

// 导入EXCEL数据打印 of the file, up to the question (answered with Cancel) or the refusal.
WindowImport importThroughWindow(PrintingDesk &desk, const QString &path)
{
    WindowImport out;
    desk.ui->prompts.clear();
    desk.ui->fileAnswers << path;
    desk.ui->messageAnswers << rz::MsgResult::Cancel;
    auto *item = desk.window->findChild<QAction *>(QStringLiteral("LMDJDYEXCEL"));
    emptyTemp();
    malloc_trim(0); // what earlier runs freed is no part of the program's resident size
    const qint64 before = rz::bench::StatusKb("VmRSS:");
    rz::bench::ResetPeakResident();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = processCpuSeconds();
    desk.ui->atFirstMessage = [&](const QString &text, rz::MsgButtons buttons) {
        out.seconds = double(clock.nsecsElapsed()) / 1e9;
        out.cpuSeconds = processCpuSeconds() - cpuBefore;
        out.addedKb = rz::bench::StatusKb("VmHWM:") - before;
        out.asked = buttons == rz::MsgButtons::OkCancel && text == rz::ConfirmPrintMessage;
        out.said = text;
    };
    item->trigger();
    desk.ui->atFirstMessage = {};
    if (out.asked)
        out.rows = stagedRows();
    out.stagedMb = double(QFileInfo(rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb"))).size()) / (1 << 20);
    return out;
}

void reportWindowImport(benchmark::State &state, const WindowImport &run, const QString &path)
{
    state.counters["s"] = run.seconds;
    state.counters["MB added"] = double(run.addedKb) / 1024;
    state.counters["staged MB"] = run.stagedMb;
    state.counters["file MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["rows"] = double(run.rows);
    state.SetLabel(run.asked ? "asked" : run.said.left(60).toStdString());
}

// The bare baseline: the rows the import of the "a,b" lines stages (field 1 "b", fields 2 to 20
// empty), inserted into Temp of the same file with one prepared statement in one transaction,
// its rows deleted first.
double bareInsertSeconds(qint64 rows, double *cpuSeconds = nullptr)
{
    emptyTemp();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = processCpuSeconds();
    auto conn = rz::SqlConnection::open(rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb")));
    sqlite3 *db = conn->handle();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "DELETE FROM Temp", nullptr, nullptr, nullptr);
    QByteArray sql = "INSERT INTO Temp (id";
    QByteArray marks = "?";
    for (int n = 1; n <= 20; ++n) {
        sql += ",\"" + QByteArray::number(n) + '"';
        marks += ",?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert, nullptr);
    for (qint64 id = 1; id <= rows; ++id) {
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_text(insert, 2, "b", 1, SQLITE_STATIC);
        for (int n = 2; n <= 20; ++n)
            sqlite3_bind_text(insert, n + 1, "", 0, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("bench_print_data_import: the bare insert failed: %s", sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (cpuSeconds)
        *cpuSeconds = processCpuSeconds() - cpuBefore;
    return double(clock.nsecsElapsed()) / 1e9;
}

// The bare baseline of a workbook's import: the seconds reading its rows through the program's
// reader takes, nothing staged (up to the reader's own refusal, where it refuses the file).
double bareSheetReadSeconds(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    try {
        auto reader = rz::OpenSheet(path);
        rz::SheetRow row;
        qint64 cells = 0;
        while (reader->next(row))
            cells += row.cells.size();
        benchmark::DoNotOptimize(cells);
    } catch (const rz::SheetError &) {
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// An import of a workbook through the window, and its ratio to reading the workbook bare.
WindowImport importWorkbook(benchmark::State &state, PrintingDesk &desk, const QString &path)
{
    WindowImport run;
    for (auto _ : state)
        run = importThroughWindow(desk, path);
    reportWindowImport(state, run, path);
    state.counters["x bare"] = run.seconds / std::max(bareSheetReadSeconds(path), 1e-9);
    return run;
}

} // namespace

// 导入EXCEL数据打印 of 1,048,575 lines "a,b" to its question, against the bare insert of the rows
// it stages, run in turn.
static void BM_ImportCsvRowsVsBare(benchmark::State &state)
{
    PrintingDesk &desk = printingDesk();
    const qint64 documents = 1048574; // the first line holds the headings
    std::vector<double> imports, bares, importsCpu, baresCpu;
    WindowImport run;
    bool bareFirst = true;
    auto bare = [&] {
        double cpu = 0;
        bares.push_back(bareInsertSeconds(documents, &cpu));
        baresCpu.push_back(cpu);
    };
    for (auto _ : state) {
        if (bareFirst)
            bare();
        run = importThroughWindow(desk, desk.csvRows);
        if (!run.asked)
            state.SkipWithError("not asked");
        if (!bareFirst)
            bare();
        bareFirst = !bareFirst;
        imports.push_back(run.seconds);
        importsCpu.push_back(run.cpuSeconds);
        state.SetIterationTime(run.seconds);
    }
    emptyTemp();
    reportWindowImport(state, run, desk.csvRows);
    state.counters["s"] = median(imports);
    state.counters["bare s"] = median(bares);
    state.counters["vs_bare"] = median(imports) / median(bares);
    state.counters["cpu s"] = median(importsCpu);
    state.counters["bare cpu s"] = median(baresCpu);
}
// target: vs_bare 1.5
BENCHMARK(BM_ImportCsvRowsVsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// 导入EXCEL数据打印 of the workbook of 76,968 rows whose cells share 18 Chinese texts of 255
// characters: refused past what an import stages. Beside it, its ratio to reading it bare.
static void BM_ImportSharedTextWorkbook(benchmark::State &state)
{
    PrintingDesk &desk = printingDesk();
    importWorkbook(state, desk, desk.sharedTexts);
}
// target: 5 s, 256 MB added, 256 MB staged
BENCHMARK(BM_ImportSharedTextWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1);

// 导入EXCEL数据打印 of the workbooks that stage the most text an import took, and each one's ratio
// to reading it bare.
static void BM_ImportWithinStagedLimit(benchmark::State &state, const char *name)
{
    PrintingDesk &desk = printingDesk();
    importWorkbook(state, desk, desk.withinLimit.value(QString::fromUtf8(name)));
}
// target: 5 s, 256 MB added, 256 MB staged
BENCHMARK_CAPTURE(BM_ImportWithinStagedLimit, long_texts, "long-texts")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added, 256 MB staged
BENCHMARK_CAPTURE(BM_ImportWithinStagedLimit, most_cells, "most-cells")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added, 256 MB staged
BENCHMARK_CAPTURE(BM_ImportWithinStagedLimit, half_pages, "half-pages")->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {

// The window on the document's template, loaded.
void chooseDocument(PrintingDesk &desk, const QString &name)
{
    auto *box = desk.window->findChild<QComboBox *>(QStringLiteral("Combo2"));
    box->setEditText(name);
    if (!QTest::qWaitFor([&desk] { return desk.window->templateReady(); }, 60000))
        qFatal("bench_print_data_import: the template %s did not load", qPrintable(name));
}

} // namespace

// 导入EXCEL数据打印 on a template of many fields, of a file of short rows: each row staged holds a
// column for every field of the template.
static void BM_ImportOnManyFields(benchmark::State &state, int fields, const char *file)
{
    PrintingDesk &desk = printingDesk();
    chooseDocument(desk, wideTemplate(fields));
    const QString path = QString::fromUtf8(file) == QLatin1String("letters") ? desk.letterLines : desk.shortTextRows;
    const WindowImport run = importWorkbook(state, desk, path);
    state.counters["cpu s"] = run.cpuSeconds;
    emptyTemp();
    chooseDocument(desk, QStringLiteral("运单"));
}
// target: 5 s, 256 MB added, 256 MB staged
BENCHMARK_CAPTURE(BM_ImportOnManyFields, short_texts_100_fields, 100, "short-texts")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added, 256 MB staged
BENCHMARK_CAPTURE(BM_ImportOnManyFields, letters_250_fields, 250, "letters")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 导入EXCEL数据打印 of the .xls workbook of 60,000 rows, and with its far cell the ratio to the
// plain one's import, run just before it.
static void BM_ImportXlsWorkbook(benchmark::State &state, bool farCell)
{
    PrintingDesk &desk = printingDesk();
    const double plainSeconds = farCell ? importThroughWindow(desk, desk.xlsRows).seconds : 0;
    const WindowImport run = importWorkbook(state, desk, farCell ? desk.xlsFarCell : desk.xlsRows);
    if (farCell)
        state.counters["x plain"] = run.seconds / std::max(plainSeconds, 1e-9);
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    state.counters["reader MB"] = double(children.ru_maxrss) / 1024;
}
// target: 1 s, reader a few tens of MB
BENCHMARK_CAPTURE(BM_ImportXlsWorkbook, plain, false)->Unit(benchmark::kMillisecond)->Iterations(1);
// target: x plain near 1, the reader as for the plain workbook
BENCHMARK_CAPTURE(BM_ImportXlsWorkbook, cell_at_IV1, true)->Unit(benchmark::kMillisecond)->Iterations(1);

RZ_BENCH_MAIN_ON(QApplication)
