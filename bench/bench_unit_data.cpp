// The unit list's data commands at 100,000 units, on the code the menu items run: exporting them
// to a new .xlsx workbook (target 3 s), backing up data.mdb and restoring that backup (target 2 s
// each). A bare baseline beside each: writing the same cells with libxlsxwriter alone, and one
// SQLCipher statement copying the units.
#include "bench_main.h"
#include "rz_test.h"

#include "../tests/units/unit_table_fixture.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "units/data_backup.h"
#include "units/unit_sheets.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

QString dataPath() { return rz::ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

// A program folder holding 100,000 units, made once per benchmark program.
rz::test::TempProgramFolder &folderOf100000()
{
    static rz::test::TempProgramFolder *folder = [] {
        auto *f = new rz::test::TempProgramFolder;
        rz::test::insertUnits(dataPath(), rz::test::madeUpUnits(100000));
        return f;
    }();
    return *folder;
}

} // namespace

static void BM_ExportUnits100000(benchmark::State &state)
{
    auto &folder = folderOf100000();
    const QString sheet = folder.file(QStringLiteral("units.xlsx"));
    for (auto _ : state) {
        if (rz::ExportUnitsToSheet({}, dataPath(), sheet, [](int) {}) != 100000)
            state.SkipWithError("not every unit exported");
    }
}
// target: 3 s
BENCHMARK(BM_ExportUnits100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Baseline: the same units read with one statement and written as plain strings by libxlsxwriter.
static void BM_ExportBareLibxlsxwriter100000(benchmark::State &state)
{
    auto &folder = folderOf100000();
    const QByteArray sheetPath = QFile::encodeName(folder.file(QStringLiteral("bare.xlsx")));
    for (auto _ : state) {
        auto conn = rz::SqlConnection::open(dataPath());
        rz::SqlStatement st(*conn, QStringLiteral("SELECT * FROM khxx ORDER BY DWJC"));
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(sheetPath.constData(), &options);
        lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
        lxw_row_t row = 0;
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                const QVariant v = st.value(c);
                if (!v.isNull())
                    worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), v.toString().toUtf8().constData(),
                                           nullptr);
            }
            ++row;
        }
        workbook_close(book);
    }
}
BENCHMARK(BM_ExportBareLibxlsxwriter100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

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

static void BM_Restore100000(benchmark::State &state)
{
    auto &folder = folderOf100000();
    const QString backup = folder.file(QStringLiteral("RARIzavezev.mdb.bak"));
    rz::StampBackupVersion(dataPath());
    rz::BackUpDatabase(dataPath(), backup);
    for (auto _ : state) {
        const rz::RestoredData restored =
            rz::RestoreDataBackup(backup, dataPath(), rz::ProgramFolder::rel(QStringLiteral("data.mdb")));
        if (restored.units != 100000)
            state.SkipWithError("not every unit restored");
    }
}
// target: 2 s
BENCHMARK(BM_Restore100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Baseline: the units copied from the attached backup into the live table by one statement.
static void BM_RestoreBareCopy100000(benchmark::State &state)
{
    auto &folder = folderOf100000();
    const QString backup = folder.file(QStringLiteral("RARIzavezev.mdb.bak"));
    for (auto _ : state) {
        auto live = rz::SqlConnection::open(dataPath());
        live->attach(backup, QStringLiteral("b"));
        live->beginTransaction();
        live->executeNative(QStringLiteral("DELETE FROM main.khxx"));
        live->executeNative(QStringLiteral("INSERT INTO main.khxx SELECT * FROM b.khxx"));
        live->commit();
    }
}
BENCHMARK(BM_RestoreBareCopy100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

RZ_BENCH_MAIN_ON(QCoreApplication)
