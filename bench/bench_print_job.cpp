// The shared batch workload printed by the real print job into one PDF: 1000 waybill rows staged
// in temp.mdb, the 20-field 230 x 127 mm form, the whole run from 打印 to the last page written
// (rows read through one connection, every field laid out and drawn, one PDF). Beside it, in the
// same process, the bare QPainter loop drawing the same strings at the same positions.
//
// RZ_BENCH_DOCS sets the number of rows (default 1000); RZ_BENCH_ROWS names a rows CSV to use
// instead of running the workload generator; RZ_BENCH_PDF keeps a copy of the job's PDF. The
// peak_rss_mib counter is the process's peak resident memory after the benchmark.
#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/recordset.h"
#include "platform/sql_connection.h"
#include "print/print_job.h"
#include "print/printer_seam.h"
#include "printing/print_records.h"
#include "rz_test.h"
#include "waybill_workload.h"
#include "document/document_name.h"
#include "document/template_file.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPrinter>

#include <cstdio>
#include <memory>

using namespace rz;

namespace {

int documentCount()
{
    const int n = qEnvironmentVariableIntValue("RZ_BENCH_DOCS");
    return n > 0 ? n : 1000;
}

// The rows staged in temp.mdb as an imported sheet: id 1 .. N, the cell of field n in column n.
void stageRows(const QList<QStringList> &rows)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(ProgramFolder::rel(QStringLiteral("data/temp.mdb")));
    for (int n = 16; n <= 20; ++n)
        conn->execute(QStringLiteral("alter table Temp add column [%1] Memo").arg(n));
    conn->execute(QStringLiteral("delete from Temp"));
    conn->beginTransaction();
    QString sql = QStringLiteral("insert into Temp (id");
    QString marks = QStringLiteral("?");
    for (int n = 1; n <= 20; ++n) {
        sql += QStringLiteral(", [%1]").arg(n);
        marks += QStringLiteral(", ?");
    }
    sql += QStringLiteral(") values (") + marks + QLatin1Char(')');
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QVariantList values{qlonglong(i + 1)};
        for (int n = 0; n < 20; ++n)
            values << rows.at(i).value(n);
        conn->execute(sql, values);
    }
    conn->commit();
}

// The printing window's side of a sheet run: row 1 in the fields at the start, each next row
// read from temp.mdb through one connection opened for the run.
class SheetRowSource : public PrintJobSource {
public:
    explicit SheetRowSource(TemplateDocument *tmpl) : tmpl_(tmpl) {}

    RenderDocument currentDocument() override
    {
        RenderDocument d;
        d.tmpl = tmpl_;
        d.values = values_;
        return d;
    }
    void beginRun() override
    {
        conn_ = SqlConnection::open(ProgramFolder::rel(QStringLiteral("data/temp.mdb")));
        rows_ = std::make_unique<Recordset>();
        rows_->open(QStringLiteral("select * from Temp order by id"), *conn_);
    }
    void loadRecord(qint64 i) override
    {
        if (!rows_) { // row 1 before a run, or put back after it
            std::unique_ptr<SqlConnection> conn =
                SqlConnection::open(ProgramFolder::rel(QStringLiteral("data/temp.mdb")));
            Recordset rs;
            rs.open(QStringLiteral("select * from Temp where id = ?"), *conn, CursorType::Keyset, LockType::ReadOnly,
                    {i});
            fill(rs);
            return;
        }
        while (!rows_->eof() && rows_->value(QStringLiteral("id")).toLongLong() < i)
            rows_->moveNext();
        if (!rows_->eof() && rows_->value(QStringLiteral("id")).toLongLong() == i)
            fill(*rows_);
    }
    void setFieldText(int id, const QString &text) override { values_.insert(id, text); }
    void endRun() override
    {
        rows_.reset();
        conn_.reset();
    }

private:
    void fill(const Recordset &rs)
    {
        if (rs.eof())
            return;
        for (auto it = tmpl_->fields.cbegin(); it != tmpl_->fields.cend(); ++it) {
            const QString v = rs.text(QString::number(it.key())).trimmed();
            if (!v.isEmpty())
                values_.insert(it.key(), v);
        }
    }

    TemplateDocument *tmpl_;
    QHash<int, QString> values_;
    std::unique_ptr<SqlConnection> conn_;
    std::unique_ptr<Recordset> rows_;
};

struct Workload {
    std::unique_ptr<rz::test::TempProgramFolder> folder;
    TemplateDocument tmpl = bench::waybillForm(false);
    QList<QStringList> rows;
    QList<QList<DrawOp>> pages; // for the bare loop, recorded on first use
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
    w.rows = bench::readWorkloadRows(documentCount(), w.folder->path(), "bench_print_job");
    stageRows(w.rows);
    // The document's template, where the run remembers its typed contents.
    const QString path = TemplatePathFor(QStringLiteral("运单"));
    QFile::copy(BlankTemplatePath(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    WriteTemplateFile(path, w.tmpl);
    return w;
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

void runJob(benchmark::State &state, bool records)
{
    Workload &w = workload();
    const QString pdf = w.folder->file(QStringLiteral("job.pdf"));
    PdfPrinterSeam seam(pdf);
    for (auto _ : state) {
        SheetRowSource source(&w.tmpl);
        source.loadRecord(1);
        PrintJob job(seam);
        RunRecordSink sink(QStringLiteral("运单"), [] { return QStringLiteral("0"); });
        if (records)
            job.setRecordSink(&sink);
        PrintRun run;
        run.recordCount = w.rows.size();
        run.documentName = QStringLiteral("运单");
        const PrintOutcome out = job.run(source, run);
        if (out.status != PrintOutcome::Status::Completed)
            state.SkipWithError(qPrintable(out.message));
    }
    state.counters["docs"] = double(w.rows.size());
    state.counters["docs_per_s"] =
        benchmark::Counter(double(w.rows.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mib"] = peakRssMib();
    const QString keep = qEnvironmentVariable("RZ_BENCH_PDF");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
}

void BM_PrintJobBatch(benchmark::State &state) { runJob(state, false); }
void BM_PrintJobBatchWithRecords(benchmark::State &state) { runJob(state, true); }

void BM_BarePainterLoop(benchmark::State &state)
{
    Workload &w = workload();
    if (w.pages.isEmpty())
        w.pages = bench::recordPages(w.tmpl, w.rows);
    const QString path = w.folder->file(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSizeF(230, 127), QPageSize::Millimeter));
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(10.5);
        bench::paintBarePages(printer, font, w.pages);
    }
    state.counters["docs_per_s"] =
        benchmark::Counter(double(w.pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_PrintJobBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePainterLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintJobBatchWithRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    rz::test::prepareEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    installScriptedUi();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWorkload.folder.reset();
    return 0;
}
