// Replacing the series staged in Temp of temp.mdb after a large one, as the user does: 导入EXCEL数据打印
// of a 4-document sheet in the printing window (offscreen, on the waybill form of 20 fields, up to
// its question "确定打印吗？", answered with Cancel), or a batch of 2 ticked units staged as the main
// window's 打印所有勾选单位 stages it (HandOverBatch), right after the window's import of 300,000
// documents or of one at what an import may stage (kStagedSheetBytesLimit). Target: the small one
// takes at most a tenth of the large series' own import ("x series"), and temp.mdb gives its space
// back.
//
// Each iteration imports the large series through the window ("series s", "series MB" its file),
// then times the small one ("s", the benchmark's time), sampling the files of temp.mdb meanwhile
// ("peak MB": the file, its journal and any file staged beside it, at the most), and then, as its
// bare baseline, the same small one into a fresh copy of the shipped temp.mdb ("fresh s", "x fresh"
// the ratio). "after KB" is temp.mdb's size once the small series is in.
#include "pdf_printing_window.h"
#include "bench_main.h"
#include "first_message_watch.h"
#include "rz_test.h"
#include "waybill_workload.h"

#include "../tests/printing/printing_fixture.h"
#include "platform/program_folder.h"
#include "platform/sql_row_binder.h"
#include "platform/staged_sheet_text.h"
#include "platform/ui_services.h"
#include "print/printer/printer_seam.h"
#include "printing/ui/printing_window.h"
#include "shared/temp_table.h"
#include "units/unit_hand_over.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFields = 20; // the waybill's fields 1..20: columns B to U

// A row's 20 cells, the fields' own.
QStringList rowCells(qint64 row)
{
    QStringList cells;
    for (int c = 1; c <= kFields; ++c)
        cells << QStringLiteral("r%1c%2").arg(row, 7, 10, QLatin1Char('0')).arg(c);
    return cells;
}

// A CSV of a heading line and `rows` documents, each its number in column A, then its cells.
QString writeCsv(const QString &path, qint64 rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("bench_series_replace: cannot write %s", qPrintable(path));
    file.write(QStringList(kFields + 1, QStringLiteral("h")).join(u',').toUtf8() + '\n');
    QByteArray chunk;
    for (qint64 r = 1; r <= rows; ++r) {
        chunk += QByteArray::number(r) + ',' + rowCells(r).join(u',').toUtf8() + '\n';
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// The documents of a series just within what an import stages: the rows' cost as the import
// counts it in a Temp of the id and the fields' columns.
qint64 rowsAtTheBound()
{
    const int columns = 1 + kFields;
    const qint64 cost = rz::SqlRowFileBytes(columns, rowCells(9999999), 1024) + rz::kStagedColumnTimeBytes * columns;
    return rz::kStagedSheetBytesLimit / cost * 98 / 100;
}

// The most the files of temp.mdb (temp.mdb, its journal, anything staged beside it) take at once
// while it runs, sampled on a thread of its own.
class TempFilesPeak {
public:
    explicit TempFilesPeak(QString dataFolder) : folder_(QFile::encodeName(dataFolder).toStdString())
    {
        sampler_ = std::thread([this] {
            while (!stop_.load()) {
                peak_ = std::max(peak_, bytesNow());
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            peak_ = std::max(peak_, bytesNow());
        });
    }
    ~TempFilesPeak() { stop(); }
    TempFilesPeak(const TempFilesPeak &) = delete;
    TempFilesPeak &operator=(const TempFilesPeak &) = delete;
    qint64 stop()
    {
        stop_ = true;
        if (sampler_.joinable())
            sampler_.join();
        return peak_;
    }

private:
    qint64 bytesNow() const
    {
        qint64 sum = 0;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder_, error)) {
            if (entry.path().filename().string().rfind("temp.mdb", 0) != 0)
                continue;
            std::error_code sizeError;
            const auto size = entry.file_size(sizeError);
            if (!sizeError)
                sum += qint64(size);
        }
        return sum;
    }

    std::string folder_;
    std::atomic<bool> stop_{false};
    qint64 peak_ = 0;
    std::thread sampler_;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double secondsOf(const std::function<void()> &run)
{
    QElapsedTimer clock;
    clock.start();
    run();
    return double(clock.nsecsElapsed()) / 1e9;
}

// The printing window offscreen on the waybill form, in a program folder of its own, its printer a
// PDF file; the sheets it imports and a fresh copy of temp.mdb beside.
struct SeriesDesk {
    rz::test::TempProgramFolder folder;
    std::unique_ptr<rz::PdfPrinterSeam> seam;
    QPointer<rz::PrintingWindow> window;
    rz::bench::FirstMessageWatch *ui = nullptr;
    QString small, freshTemp;

    SeriesDesk()
    {
        const QString document = QStringLiteral("运单");
        rz::test::seedUnits(document);
        const rz::PrintingHandOver handOver = rz::test::setCounterparty();
        rz::test::writeTemplate(document, rz::bench::waybillForm(false));
        small = writeCsv(folder.file(QStringLiteral("small.csv")), 4);
        freshTemp = folder.file(QStringLiteral("fresh.mdb"));
        if (!QFile::copy(rz::TempDatabasePath(), freshTemp))
            qFatal("bench_series_replace: cannot keep a fresh temp.mdb");
        seam = std::make_unique<rz::PdfPrinterSeam>(folder.file(QStringLiteral("window.pdf")));
        auto watch = std::make_unique<rz::bench::FirstMessageWatch>();
        ui = watch.get();
        rz::setUi(std::move(watch));
        window = rz::bench::OpenPrintingWindowOnPdf(*seam, handOver, "bench_series_replace");
    }

    // 导入EXCEL数据打印 of `path` up to its question, answered with Cancel: the series stays staged.
    // False when the question did not come.
    bool importThroughWindow(const QString &path)
    {
        ui->prompts.clear();
        ui->fileAnswers << path;
        ui->messageAnswers << rz::MsgResult::Cancel;
        bool asked = false;
        ui->atFirstMessage = [&asked](const QString &text, rz::MsgButtons buttons) {
            asked = buttons == rz::MsgButtons::OkCancel && text == rz::ConfirmPrintMessage;
        };
        window->findChild<QAction *>(QStringLiteral("LMDJDYEXCEL"))->trigger();
        ui->atFirstMessage = {};
        return asked;
    }

    // A fresh temp.mdb in place, for the bare baseline.
    void useFreshTemp() const
    {
        const QString temp = rz::TempDatabasePath();
        QFile::remove(temp);
        if (!QFile::copy(freshTemp, temp))
            qFatal("bench_series_replace: cannot copy the fresh temp.mdb");
        QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    }
};

SeriesDesk &seriesDesk()
{
    static SeriesDesk *desk = new SeriesDesk; // the window's connections stand on its folder
    rz::ProgramFolder::setOverride(desk->folder.path());
    return *desk;
}

QList<rz::HandedUnit> twoUnits()
{
    QList<rz::HandedUnit> units;
    for (int i = 1; i <= 2; ++i) {
        rz::HandedUnit u;
        u.number = QStringLiteral("S%1").arg(i);
        u.details.name = QStringLiteral("岚木贸易有限公司第%1分公司").arg(i);
        u.details.contact = QStringLiteral("王先生");
        units << u;
    }
    return units;
}

// The window's import of the large series, then `replace`, timed, against the same into a fresh
// temp.mdb.
void replaceAfterSeries(benchmark::State &state, qint64 rows, const std::function<bool(SeriesDesk &)> &replace)
{
    SeriesDesk &desk = seriesDesk();
    const QString large = writeCsv(desk.folder.file(QStringLiteral("large.csv")), rows);
    const QString temp = rz::TempDatabasePath();
    std::vector<double> series, after, fresh, peaks, sizes, afterSizes;
    for (auto _ : state) {
        series.push_back(secondsOf([&] {
            if (!desk.importThroughWindow(large))
                state.SkipWithError("the large series was not staged");
        }));
        sizes.push_back(double(QFileInfo(temp).size()) / (1 << 20));
        TempFilesPeak peak(QFileInfo(temp).absolutePath());
        after.push_back(secondsOf([&] {
            if (!replace(desk))
                state.SkipWithError("the small series was not staged");
        }));
        peaks.push_back(double(peak.stop()) / (1 << 20));
        afterSizes.push_back(double(QFileInfo(temp).size()) / 1024);
        desk.useFreshTemp();
        fresh.push_back(secondsOf([&] { replace(desk); }));
        state.SetIterationTime(after.back());
    }
    QFile::remove(large);
    state.counters["series s"] = median(series);
    state.counters["series MB"] = median(sizes);
    state.counters["fresh s"] = median(fresh);
    state.counters["x series"] = median(after) / median(series);
    state.counters["x fresh"] = median(after) / median(fresh);
    state.counters["peak MB"] = *std::max_element(peaks.begin(), peaks.end());
    state.counters["after KB"] = *std::max_element(afterSizes.begin(), afterSizes.end());
}

qint64 seriesRows(int which) { return which == 0 ? 300000 : rowsAtTheBound(); }

} // namespace

// 4 documents of print data imported through the window after the large series.
static void BM_ImportAfterSeries(benchmark::State &state)
{
    replaceAfterSeries(state, seriesRows(int(state.range(0))),
                       [](SeriesDesk &desk) { return desk.importThroughWindow(desk.small); });
    state.SetLabel(state.range(0) == 0 ? "after 300,000 documents" : "after a series at the bound");
}
// target: x series 0.1, peak MB at most series MB + 1, after KB 1024
BENCHMARK(BM_ImportAfterSeries)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A batch of 2 ticked units staged after the large series.
static void BM_HandOverAfterSeries(benchmark::State &state)
{
    const QList<rz::HandedUnit> units = twoUnits();
    replaceAfterSeries(state, seriesRows(int(state.range(0))), [&units](SeriesDesk &) {
        return rz::HandOverBatch(units, rz::TempDatabasePath()).printCount == 2;
    });
    state.SetLabel(state.range(0) == 0 ? "after 300,000 documents" : "after a series at the bound");
}
// target: x series 0.1, peak MB at most series MB + 1, after KB 1024
BENCHMARK(BM_HandOverAfterSeries)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

RZ_BENCH_MAIN_ON(QApplication)
