// The unit list's data commands at 100,000 units, the 20 columns of the unit sheet filled (Chinese
// names), on the code the menu items run: exporting them to a new .xlsx workbook, backing up
// data.mdb and restoring that backup; and restoring a backup whose units carry a mail address and
// the day they were added too, as the editor leaves them (the restore empties both, so it
// rewrites every unit). Each of export and restore
// runs in turn with its bare baseline, measured in the same run (one before or after each run of
// the command, outside its timing), and reports vs_bare, the command's median over the baseline's:
//   export: the same units read in the same order with one statement and written as plain strings
//   by libxlsxwriter;
//   restore: the backup copied page by page into a new file by SQLCipher.
#include "bench_main.h"
#include "rz_test.h"

#include "../tests/units/unit_table_fixture.h"
#include "platform/chinese_collation.h"
#include "platform/database_copy.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "units/data_backup.h"
#include "units/unit_sheets.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QString dataPath() { return rz::ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

// madeUpUnits with every one of the 20 sheet columns filled; `dated`: Mail and AddDate as well.
QList<rz::test::UnitFields> filledUnits(int count, bool dated)
{
    static const QStringList banks{QStringLiteral("中国工商银行"), QStringLiteral("中国建设银行"),
                                   QStringLiteral("招商银行"), QStringLiteral("交通银行")};
    QList<rz::test::UnitFields> units = rz::test::madeUpUnits(count);
    for (qsizetype i = 0; i < units.size(); ++i) {
        rz::test::UnitFields &u = units[i];
        const QString city = u[10];
        u[7] = QStringLiteral("010-6%1").arg(i % 10000000, 7, 10, QLatin1Char('0'));
        u[8] = QStringLiteral("010-8%1").arg(i % 10000000, 7, 10, QLatin1Char('0'));
        u[9] = city + QStringLiteral("省");
        u[11] = QStringLiteral("www.unit%1.cn").arg(i);
        u[12] = QStringLiteral("老客户，月结");
        u << banks[i % banks.size()] + city + QStringLiteral("支行")
          << QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0')) << QStringLiteral("中国")
          << city + QStringLiteral("区");
        if (dated)
            u << QStringLiteral("unit%1@mail.cn").arg(i)
              << QStringLiteral("2024-%1-%2")
                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    }
    return units;
}

// A program folder holding 100,000 such units, made once per benchmark program; it becomes the
// program folder.
rz::test::TempProgramFolder &folderOf100000(bool dated = false)
{
    static rz::test::TempProgramFolder *folders[2] = {};
    rz::test::TempProgramFolder *&folder = folders[dated ? 1 : 0];
    if (!folder) {
        folder = new rz::test::TempProgramFolder;
        rz::test::insertUnits(dataPath(), filledUnits(100000, dated));
    }
    rz::ProgramFolder::setOverride(folder->path());
    return *folder;
}

double secondsOf(const std::function<void()> &run)
{
    QElapsedTimer clock;
    clock.start();
    run();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Runs the command once per iteration, timed, with a run of the baseline before it and after the
// next one in turn, outside the timing, so that a change of load on the machine weighs on both.
void pairedWithBare(benchmark::State &state, const std::function<void()> &command, const std::function<void()> &bare)
{
    std::vector<double> commandRuns, bareRuns;
    bool bareFirst = true;
    for (auto _ : state) {
        if (bareFirst) {
            state.PauseTiming();
            bareRuns.push_back(secondsOf(bare));
            state.ResumeTiming();
        }
        const double seconds = secondsOf(command);
        if (!bareFirst) {
            state.PauseTiming();
            bareRuns.push_back(secondsOf(bare));
            state.ResumeTiming();
        }
        bareFirst = !bareFirst;
        state.SetIterationTime(seconds);
        commandRuns.push_back(seconds);
    }
    state.counters["bare_ms"] = median(bareRuns) * 1e3;
    state.counters["vs_bare"] = median(commandRuns) / median(bareRuns);
}

// The bare export: one statement, every value written as a plain string.
void writeBareSheet(const QByteArray &sheetPath)
{
    auto conn = rz::SqlConnection::open(dataPath());
    // The units in the export's order: by short name as the list sorts it.
    rz::SqlStatement st(*conn, QStringLiteral("SELECT * FROM khxx ORDER BY DWJC COLLATE %1, rowid")
                                   .arg(QLatin1String(rz::ChineseCollationName)));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(sheetPath.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
    lxw_row_t row = 0;
    while (st.step()) {
        for (int c = 0; c < st.columnCount(); ++c) {
            const QVariant v = st.value(c);
            if (!v.isNull())
                worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), v.toString().toUtf8().constData(), nullptr);
        }
        ++row;
    }
    workbook_close(book);
}

// The bare restore: the backup copied page by page into a new file.
void copyBackupBare(const QString &backup, const QString &copy)
{
    QFile::remove(copy);
    auto from = rz::SqlConnection::open(backup);
    rz::CopyDatabaseToFile(*from, copy);
}

QString backupOf100000(bool dated)
{
    auto &folder = folderOf100000(dated);
    const QString backup = folder.file(QStringLiteral("RARIzavezev.mdb.bak"));
    if (!QFile::exists(backup)) {
        rz::StampBackupVersion(dataPath());
        rz::BackUpDatabase(dataPath(), backup);
    }
    return backup;
}

// The restore of the folder's backup over its data.mdb, in turn with the bare page copy.
void restorePairedWithBare(benchmark::State &state, bool dated)
{
    auto &folder = folderOf100000(dated);
    const QString backup = backupOf100000(dated);
    const QString bareCopy = folder.file(QStringLiteral("bare-copy.mdb"));
    pairedWithBare(
        state,
        [&] {
            const rz::RestoredData restored =
                rz::RestoreDataBackup(backup, dataPath(), rz::ProgramFolder::rel(QStringLiteral("data.mdb")));
            if (restored.units != 100000)
                state.SkipWithError("not every unit restored");
        },
        [&] { copyBackupBare(backup, bareCopy); });
}

} // namespace

static void BM_ExportUnits100000(benchmark::State &state)
{
    auto &folder = folderOf100000();
    const QString sheet = folder.file(QStringLiteral("units.xlsx"));
    const QByteArray bareSheet = QFile::encodeName(folder.file(QStringLiteral("bare.xlsx")));
    writeBareSheet(bareSheet); // the file's pages read once before either is timed
    pairedWithBare(
        state,
        [&] {
            if (rz::ExportUnitsToSheet({}, dataPath(), sheet, [](int) {}) != 100000)
                state.SkipWithError("not every unit exported");
        },
        [&] { writeBareSheet(bareSheet); });
}
// target: at most 1.1 x the bare writer (vs_bare)
BENCHMARK(BM_ExportUnits100000)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

static void BM_BackUp100000(benchmark::State &state)
{
    auto &folder = folderOf100000();
    const QString backup = folder.file(QStringLiteral("RARIzavezev.mdb.bak"));
    for (auto _ : state) {
        rz::StampBackupVersion(dataPath());
        rz::BackUpDatabase(dataPath(), backup);
    }
}
// target: 2 s
BENCHMARK(BM_BackUp100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

static void BM_Restore100000(benchmark::State &state) { restorePairedWithBare(state, false); }
// target: 2 s, and at most 1.5 x the bare page copy (vs_bare)
BENCHMARK(BM_Restore100000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

static void BM_RestoreDated100000(benchmark::State &state) { restorePairedWithBare(state, true); }
// target: 2 s
BENCHMARK(BM_RestoreDated100000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

RZ_BENCH_MAIN_ON(QCoreApplication)
