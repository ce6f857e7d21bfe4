// Batch printing as users run it: the printing window offscreen on the shared workload's form
// (template 运单, 20 text fields), the rows staged in temp.mdb as imported sheet rows, and 打印
// pressed on the window: the confirmation, the progress window, every row read by the source
// the window installs, laid out and drawn into one PDF, and the end of the run. Beside it, in the
// same process, the bare QPainter loop drawing the same strings at the same places.
//
// Each runs 100 rows and RZ_BENCH_DOCS rows (default 1000); RZ_BENCH_ROWS names a rows CSV to
// use instead of running the workload generator; RZ_BENCH_PDF keeps a copy of the window's PDF
// and, beside it with ".bare" added, of the bare loop's.
// BM_WindowPrintNumbered prints the same rows with print records on the form with a serial number
// (连续编号) beside its 20 fields, as most waybills are numbered: each document stores its next
// number in the template before its page is drawn.
// Counters: docs_per_s; vs_bare, the window's median run over the bare loop's median for as many
// rows, the two run in turn (a bare run before or after each window run, outside the window's
// timing), so that a change of load on the machine weighs on both alike; vs_no_records, the run
// with print records over the one without, paired the same way; peak_rss_mib, the process's peak
// resident memory during that benchmark (the peak is reset before it starts).
#include "platform/allocator.h"
#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "print/printer/printer_seam.h"
#include "printing/ui/printing_window.h"
#include "rz_test.h"
#include "shared/ini_settings.h"
#include "pdf_printing_window.h"
#include "waybill_workload.h"
#include "document/document_name.h"
#include "document/template_file.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace rz;

namespace {

const QString kDocument = QStringLiteral("运单");
const QString kNumberedDocument = QStringLiteral("运单编号");
constexpr int kSerialField = 21;

int largeCount()
{
    const int n = qEnvironmentVariableIntValue("RZ_BENCH_DOCS");
    return n > 0 ? n : 1000;
}

// The first `count` rows staged in temp.mdb as an imported sheet: id 1 .. N, field n in column n.
void stageRows(const QList<QStringList> &rows, qsizetype count)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(TempDatabasePath());
    conn->execute(QStringLiteral("delete from Temp"));
    conn->beginTransaction();
    QString sql = QStringLiteral("insert into Temp (id");
    QString marks = QStringLiteral("?");
    for (int n = 1; n <= 20; ++n) {
        sql += QStringLiteral(", [%1]").arg(n);
        marks += QStringLiteral(", ?");
    }
    sql += QStringLiteral(") values (") + marks + QLatin1Char(')');
    for (qsizetype i = 0; i < count; ++i) {
        QVariantList values{qlonglong(i + 1)};
        for (int n = 0; n < 20; ++n)
            values << rows.at(i).value(n);
        conn->execute(sql, values);
    }
    conn->commit();
}

double peakRssMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts the peak resident memory over from the current one.
void resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Workload {
    std::unique_ptr<rz::test::TempProgramFolder> folder;
    std::unique_ptr<PdfPrinterSeam> seam;
    QPointer<PrintingWindow> window;
    TemplateDocument tmpl = bench::waybillForm(false);
    QList<QStringList> rows;
    std::map<qsizetype, QList<QList<DrawOp>>> pages; // for the bare loop, by row count
    qsizetype staged = 0;
    bool numberedWritten = false;
};

// Released at the end of main: a program folder left to the exit handlers would go after the
// program folder's own statics it writes to.
Workload theWorkload;

Workload &workload()
{
    Workload &w = theWorkload;
    if (w.folder)
        return w;
    w.folder = std::make_unique<rz::test::TempProgramFolder>();
    w.rows = bench::readWorkloadRows(largeCount(), w.folder->path(), "bench_print_job");
    {
        std::unique_ptr<SqlConnection> conn = SqlConnection::open(TempDatabasePath());
        for (int n = 16; n <= 20; ++n) // the import adds a column for every field beyond the shipped 15
            conn->addColumn(QStringLiteral("Temp"), QString::number(n), sqltype::Memo);
    }
    const QString path = TemplatePathFor(kDocument);
    QFile::copy(BlankTemplatePath(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    WriteTemplateFile(path, w.tmpl);
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC"), kDocument);

    w.seam = std::make_unique<PdfPrinterSeam>(w.folder->file(QStringLiteral("window.pdf")));
    w.window = bench::OpenPrintingWindowOnPdf(*w.seam, {}, "bench_print_job");
    return w;
}

// The form with a serial number below its fields, numbered from 000001, and a Temp column for it
// that the rows leave empty, so the field keeps its number.
void writeNumberedForm(Workload &w)
{
    if (w.numberedWritten)
        return;
    TemplateDocument t = w.tmpl;
    TemplateField serial = t.fields.value(1);
    serial.id = kSerialField;
    serial.LB = QStringLiteral("连续编号");
    serial.PX = Twips(172 * TwipsPerMm);
    serial.PY = Twips(96 * TwipsPerMm);
    serial.WH = Twips(50 * TwipsPerMm);
    t.fields.insert(serial.id, serial);
    const QString path = TemplatePathFor(kNumberedDocument);
    QFile::copy(BlankTemplatePath(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    WriteTemplateFile(path, t);
    SqlConnection::open(path)->execute(QStringLiteral("UPDATE List SET initialize = '000001' WHERE Id = ?"),
                                       {QString::number(kSerialField)});
    SqlConnection::open(TempDatabasePath())
        ->addColumn(QStringLiteral("Temp"), QString::number(kSerialField), sqltype::Memo);
    w.numberedWritten = true;
}

QString storedSerial()
{
    return SqlConnection::open(TemplatePathFor(kNumberedDocument))
        ->selectValue(QStringLiteral("SELECT initialize FROM List WHERE Id = ?"), {QString::number(kSerialField)})
        .toString();
}

// The window on `document`, loaded.
bool showDocument(Workload &w, const QString &document)
{
    w.window->setDocumentName(document);
    return QTest::qWaitFor([&] { return w.window->templateReady(); }, 10000);
}

qsizetype rowCount(const benchmark::State &state, const Workload &w)
{
    return std::min<qsizetype>(state.range(0), w.rows.size());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The bare loop over the first `count` rows; returns its time in seconds.
double runBareLoop(Workload &w, qsizetype count)
{
    QList<QList<DrawOp>> &pages = w.pages[count];
    if (pages.isEmpty())
        pages = bench::recordPages(w.tmpl, w.rows.mid(0, count));
    QElapsedTimer clock;
    clock.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(w.folder->file(QStringLiteral("bare.pdf")));
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(230, 127), QPageSize::Millimeter));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    bench::paintBarePages(printer, font, pages);
    return clock.nsecsElapsed() / 1e9;
}

void BM_BarePainterLoop(benchmark::State &state)
{
    Workload &w = workload();
    const qsizetype count = rowCount(state, w);
    runBareLoop(w, count); // records the pages outside the timing
    resetPeakRss();
    for (auto _ : state)
        state.SetIterationTime(runBareLoop(w, count));
    state.counters["docs_per_s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mib"] = peakRssMib();
}

// 打印 on the window after an import of `count` rows, as the import leaves it: row 1 in the
// fields, the series flagged for the job; records kept or not. Gives its time in seconds, or
// nullopt with what the window said when it did not complete.
std::optional<double> pressPrint(Workload &w, qsizetype count, bool records, QString &said)
{
    PrintingWindow &window = *w.window;
    window.session().options().keepsRecords = records;
    auto &scripted = static_cast<ScriptedUi &>(ui());
    auto *print = window.findChild<QPushButton *>(QStringLiteral("Command4"));
    window.session().series().sheetRowsStaged = true;
    window.session().series().importPrinting = true;
    window.session().handOver().printCount = count;
    window.session().fillFieldsFromTempRow(1);
    scripted.prompts.clear();
    QFile::remove(w.seam->outputFile());
    QElapsedTimer clock;
    clock.start();
    print->click();
    const double seconds = clock.nsecsElapsed() / 1e9;
    said = scripted.lastMessage();
    if (said != QStringLiteral("操作完成！"))
        return std::nullopt;
    return seconds;
}

// The window's runs, each with the run it is compared with beside it, outside the timing: the bare
// loop for the run without records and for the numbered run, the run without records for the run
// with them.
void printThroughWindow(benchmark::State &state, bool records, bool numbered = false)
{
    Workload &w = workload();
    const qsizetype count = rowCount(state, w);
    if (numbered) {
        writeNumberedForm(w);
        if (!showDocument(w, kNumberedDocument)) {
            state.SkipWithError("the numbered template did not load");
            return;
        }
    }
    const QString numberBefore = numbered ? storedSerial() : QString();
    if (w.staged != count) {
        stageRows(w.rows, count);
        w.staged = count;
    }
    runBareLoop(w, count); // records the pages outside the timing
    QString said;
    if (records)
        pressPrint(w, count, false, said); // Record.mdb's first open outside the timing
    resetPeakRss();
    std::vector<double> windowRuns;
    std::vector<double> pairedRuns;
    auto pairedRun = [&] {
        return records && !numbered ? pressPrint(w, count, false, said) : std::optional<double>(runBareLoop(w, count));
    };
    bool pairedFirst = true;
    for (auto _ : state) {
        // In turn before and after, so that what one run leaves to the machine (files to write
        // back) weighs on both alike.
        std::optional<double> paired;
        if (pairedFirst) {
            state.PauseTiming();
            paired = pairedRun();
            state.ResumeTiming();
        }
        const std::optional<double> seconds = pressPrint(w, count, records, said);
        if (!pairedFirst) {
            state.PauseTiming();
            paired = pairedRun();
            state.ResumeTiming();
        }
        pairedFirst = !pairedFirst;
        if (!seconds || !paired) {
            state.SkipWithError(qPrintable(QStringLiteral("打印: ") + said));
            break;
        }
        state.SetIterationTime(*seconds);
        windowRuns.push_back(*seconds);
        pairedRuns.push_back(*paired);
    }
    if (numbered) {
        // Each run stored its numbers: the count moved on from where it stood.
        const bool movedOn = storedSerial() != numberBefore;
        showDocument(w, kDocument);
        if (!movedOn) {
            state.SkipWithError("the serial number was not stored");
            return;
        }
    }
    const double seconds = median(windowRuns);
    state.counters["docs_per_s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mib"] = peakRssMib();
    if (!pairedRuns.empty())
        state.counters[records && !numbered ? "vs_no_records" : "vs_bare"] = seconds / median(pairedRuns);
    const QString keep = qEnvironmentVariable("RZ_BENCH_PDF");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(w.seam->outputFile(), keep);
        QFile::remove(keep + QStringLiteral(".bare"));
        QFile::copy(w.folder->file(QStringLiteral("bare.pdf")), keep + QStringLiteral(".bare"));
    }
}

void BM_WindowPrint(benchmark::State &state) { printThroughWindow(state, false); }
void BM_WindowPrintWithRecords(benchmark::State &state) { printThroughWindow(state, true); }
void BM_WindowPrintNumbered(benchmark::State &state) { printThroughWindow(state, true, true); }

BENCHMARK(BM_BarePainterLoop)
    ->Arg(100)
    ->Arg(largeCount())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
// Also: 1000 rows take at most 11 x the time of 100 rows, and at most 1.2 x their peak memory.
// target: vs_bare at most 1.2 x at 100 rows, 1.3 x at 1000
BENCHMARK(BM_WindowPrint)->Arg(100)->Arg(largeCount())->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
// target: at most 1.5 x the run without records (vs_no_records)
BENCHMARK(BM_WindowPrintWithRecords)
    ->Arg(100)
    ->Arg(largeCount())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// The numbers' commit before each page is drawn, beside the records' run.
BENCHMARK(BM_WindowPrintNumbered)
    ->Arg(100)
    ->Arg(largeCount())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    rz::test::prepareEnvironment();
    rz::SettleAllocator(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    installScriptedUi();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete theWorkload.window.data();
    theWorkload.folder.reset();
    return 0;
}
