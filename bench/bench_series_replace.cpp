// Replacing the series staged in Temp of temp.mdb after a large one, as the user does: a
// 4-document import of print data (ImportPrintDataSheet, 20 fields) or a batch of 2 ticked units
// (HandOverBatch), right after an import of 300,000 documents or of one at what an import may stage
// (kStagedSheetBytesLimit). Target: the small one takes at most a tenth of the large series' own
// import ("x series"), and temp.mdb gives its space back.
//
// Each iteration imports the large series ("series s", "series MB" its file), then times the small
// one ("s", the benchmark's time), sampling the files of temp.mdb meanwhile ("peak MB": the file,
// its journal and any file staged beside it, at the most), and then, as its bare baseline, the
// same small one into a fresh copy of the shipped temp.mdb ("fresh s", "x fresh" the ratio).
// "after KB" is temp.mdb's size once the small series is in.
#include "bench_main.h"
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_row_binder.h"
#include "platform/staged_sheet_text.h"
#include "printing/print_data_import.h"
#include "shared/temp_table.h"
#include "units/unit_hand_over.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFields = 20; // fields 0..19: columns A to T

QList<int> sheetFields()
{
    QList<int> ids;
    for (int id = 0; id < kFields; ++id)
        ids << id;
    return ids;
}

// A row's 20 cells.
QStringList rowCells(qint64 row)
{
    QStringList cells;
    for (int c = 0; c < kFields; ++c)
        cells << QStringLiteral("r%1c%2").arg(row, 7, 10, QLatin1Char('0')).arg(c);
    return cells;
}

// A CSV of a heading line and `rows` documents.
QString writeCsv(const QString &path, qint64 rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("bench_series_replace: cannot write %s", qPrintable(path));
    file.write(QStringList(kFields, QStringLiteral("h")).join(u',').toUtf8() + '\n');
    QByteArray chunk;
    for (qint64 r = 1; r <= rows; ++r) {
        chunk += rowCells(r).join(u',').toUtf8() + '\n';
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// The documents of a series just within what an import stages: the rows' cost as the import
// counts it in a Temp of the shipped columns and those of fields 0 and 16 to 19.
qint64 rowsAtTheBound()
{
    const int columns = 16 + 1 + (kFields - 16);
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

// A program folder with the large series' sheet, the small one and a fresh copy of temp.mdb.
struct SeriesDesk {
    rz::test::TempProgramFolder folder;
    QString large, small, freshTemp, bareTemp;

    explicit SeriesDesk(qint64 rows)
    {
        large = writeCsv(folder.file(QStringLiteral("large.csv")), rows);
        small = writeCsv(folder.file(QStringLiteral("small.csv")), 4);
        freshTemp = folder.file(QStringLiteral("fresh.mdb"));
        bareTemp = rz::ProgramFolder::rel(QStringLiteral("data/bare.mdb"));
        if (!QFile::copy(rz::TempDatabasePath(), freshTemp))
            qFatal("bench_series_replace: cannot keep a fresh temp.mdb");
    }

    // A fresh temp.mdb for the bare baseline.
    QString freshBare() const
    {
        QFile::remove(bareTemp);
        if (!QFile::copy(freshTemp, bareTemp))
            qFatal("bench_series_replace: cannot copy the fresh temp.mdb");
        QFile::setPermissions(bareTemp, QFile::ReadOwner | QFile::WriteOwner);
        return bareTemp;
    }
};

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

// The large series, then `replace` into temp.mdb at the path given, timed, against the same into a
// fresh temp.mdb.
void replaceAfterSeries(benchmark::State &state, qint64 rows,
                        const std::function<void(const SeriesDesk &, const QString &)> &replace)
{
    SeriesDesk desk(rows);
    const QString temp = rz::TempDatabasePath();
    std::vector<double> series, after, fresh, peaks, sizes, afterSizes;
    for (auto _ : state) {
        series.push_back(secondsOf([&] {
            if (rz::ImportPrintDataSheet(desk.large, sheetFields(), temp) != rows)
                state.SkipWithError("the large series was not staged whole");
        }));
        sizes.push_back(double(QFileInfo(temp).size()) / (1 << 20));
        TempFilesPeak peak(QFileInfo(temp).absolutePath());
        after.push_back(secondsOf([&] { replace(desk, temp); }));
        peaks.push_back(double(peak.stop()) / (1 << 20));
        afterSizes.push_back(double(QFileInfo(temp).size()) / 1024);
        const QString bare = desk.freshBare();
        fresh.push_back(secondsOf([&] { replace(desk, bare); }));
        state.SetIterationTime(after.back());
    }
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

// 4 documents of print data imported after the large series.
static void BM_ImportAfterSeries(benchmark::State &state)
{
    const qint64 rows = seriesRows(int(state.range(0)));
    replaceAfterSeries(state, rows, [&state](const SeriesDesk &desk, const QString &temp) {
        if (rz::ImportPrintDataSheet(desk.small, sheetFields(), temp) != 4)
            state.SkipWithError("the 4 documents were not staged");
    });
    state.SetLabel(state.range(0) == 0 ? "after 300,000 documents" : "after a series at the bound");
}
// target: x series 0.1, peak MB at most series MB + 1, after KB 1024
BENCHMARK(BM_ImportAfterSeries)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A batch of 2 ticked units handed over after the large series.
static void BM_HandOverAfterSeries(benchmark::State &state)
{
    const QList<rz::HandedUnit> units = twoUnits();
    replaceAfterSeries(state, seriesRows(int(state.range(0))),
                       [&units, &state](const SeriesDesk &, const QString &temp) {
                           if (rz::HandOverBatch(units, temp).printCount != 2)
                               state.SkipWithError("the batch was not handed over");
                       });
    state.SetLabel(state.range(0) == 0 ? "after 300,000 documents" : "after a series at the bound");
}
// target: x series 0.1, peak MB at most series MB + 1, after KB 1024
BENCHMARK(BM_HandOverAfterSeries)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

RZ_BENCH_MAIN_ON(QCoreApplication)
