// Files made to cost the program time or memory, imported as 导入EXCEL数据打印 imports them
// (ImportPrintDataSheet), each about 10 MB: every one is read or refused within 5 s and 256 MB
// above the resident size. Beside each, its ratio to reading the file's bytes whole (the bare
// baseline) and the peak memory it added. The same files, and shapes made for the unit sheet, go
// through 从EXCEL导入单位信息 on the main window (offscreen) up to its question or its refusal,
// the list painted with what was read. And a request address of 4 million characters read as
// the running program reads one from the channel: linear, bounded by the channel's message limit.
#include "bench_main.h"
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/request_channel.h"
#include "platform/sheet_reader.h"
#include "platform/sql_connection.h"
#include "platform/ui_services.h"
#include "printing/print_data_import.h"
#include "shared/session_state.h"
#include "startup/launch_request.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_list_model.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTableView>

#include <cstring>
#include <functional>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <zip.h>

namespace {

constexpr qint64 kTenMegabytes = 10 << 20;

// The peak resident size since the last reset, and the resident size now, in KB.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A worksheet part made piece by piece as it is packed, never held whole: a head, `count` pieces,
// a tail.
struct GeneratedPart {
    QByteArray head, tail;
    qint64 count = 0;
    std::function<QByteArray(qint64)> piece;
    // Where packing has got to.
    qint64 next = 0;
    int stage = 0; // 0 head, 1 pieces, 2 tail
    QByteArray current;
    qsizetype at = 0;

    zip_int64_t read(char *out, zip_uint64_t length)
    {
        zip_uint64_t filled = 0;
        while (filled < length) {
            if (at == current.size()) {
                if (stage == 0) {
                    current = head;
                    stage = 1;
                } else if (stage == 1 && next < count) {
                    current = piece(next++);
                } else if (stage == 1) {
                    current = tail;
                    stage = 2;
                } else {
                    break;
                }
                at = 0;
                continue;
            }
            const auto n = std::min<zip_uint64_t>(length - filled, zip_uint64_t(current.size() - at));
            std::memcpy(out + filled, current.constData() + at, n);
            filled += n;
            at += qsizetype(n);
        }
        return zip_int64_t(filled);
    }
};

zip_int64_t generatedPartSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *part = static_cast<GeneratedPart *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        part->next = 0;
        part->stage = 0;
        part->current.clear();
        part->at = 0;
        return 0;
    case ZIP_SOURCE_READ: return part->read(static_cast<char *>(data), length);
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: zip_stat_init(static_cast<zip_stat_t *>(data)); return sizeof(zip_stat_t);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, -1);
    default: return 0;
    }
}

// A workbook of the given worksheet part (and shared strings, when given), then made up to 10 MB
// with a part of random bytes no reader opens, stored as it is: the file gets the largest budget
// of inflated bytes a 10 MB file gets.
void writeTenMegabyteWorkbook(const QString &path, GeneratedPart sheet, const QByteArray &sharedStrings = {})
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray sharedRel = sharedStrings.isEmpty() ? QByteArray()
                                                         : "<Relationship Id=\"r3\" Type=\"" + rel
                                                               + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    QList<std::pair<const char *, QByteArray>> parts{
        {"_rels/.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + rel
                            + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"r2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"r2\" Type=\"" + rel
                                           + "worksheet\" Target=\"worksheets/sheet1.xml\"/>" + sharedRel
                                           + "</Relationships>"}};
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>"});
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto &[name, content] : std::as_const(parts))
        zip_file_add(zip, name, zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0), 0);
    zip_file_add(zip, "xl/worksheets/sheet1.xml", zip_source_function(zip, generatedPartSource, &sheet), 0);
    zip_close(zip);
    const qint64 left = kTenMegabytes - QFileInfo(path).size() - 200;
    if (left <= 0)
        return;
    QByteArray padding(left, Qt::Uninitialized);
    QRandomGenerator random(36);
    random.fillRange(reinterpret_cast<quint32 *>(padding.data()), padding.size() / 4);
    zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    const zip_int64_t index = zip_file_add(
        zip, "docProps/padding.bin", zip_source_buffer(zip, padding.constData(), zip_uint64_t(padding.size()), 0), 0);
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    zip_close(zip);
}

GeneratedPart sheetOf(qint64 count, std::function<QByteArray(qint64)> piece)
{
    GeneratedPart part;
    part.head = "<worksheet><sheetData>";
    part.tail = "</sheetData></worksheet>";
    part.count = count;
    part.piece = std::move(piece);
    return part;
}

struct HostileFiles {
    rz::test::TempProgramFolder folder;
    QHash<QString, QString> paths; // case -> file

    HostileFiles()
    {
        const QString dir = folder.path();
        auto file = [&](const QString &name) { return paths[name] = dir + u'/' + name; };
        // 60,000 rows of 20 cells, as a spreadsheet program writes them: read whole.
        writeTenMegabyteWorkbook(file(QStringLiteral("sheet.xlsx")), sheetOf(60000, [](qint64 r) {
                                     QByteArray row = "<row r=\"" + QByteArray::number(r + 1) + "\">";
                                     for (int c = 0; c < 20; ++c)
                                         row += "<c t=\"inlineStr\"><is><t>" + QByteArray::number(r * 20 + c)
                                                + "文字</t></is></c>";
                                     return row + "</row>";
                                 }));
        // Small cells without end, rows of 16,000: refused at the budget of inflated bytes.
        const QByteArray cells = QByteArray("<c><v>1</v></c>").repeated(16000);
        writeTenMegabyteWorkbook(file(QStringLiteral("cell-bomb.xlsx")), sheetOf(1400, [cells](qint64 r) {
                                     return "<row r=\"" + QByteArray::number(r + 1) + "\">" + cells + "</row>";
                                 }));
        const QByteArray dashes(1 << 20, '-');
        GeneratedPart comment = sheetOf(400, [dashes](qint64) { return dashes; });
        comment.head += "<!-- ";
        comment.tail.prepend(" -->");
        writeTenMegabyteWorkbook(file(QStringLiteral("comment.xlsx")), comment);
        writeTenMegabyteWorkbook(file(QStringLiteral("deep.xlsx")),
                                 sheetOf(20'000'000, [](qint64) { return QByteArray("<x>"); }));
        // CSV: 10 MB of rows of 10 fields, and 10 MB of empty lines (past the sheet's rows).
        QFile csv(file(QStringLiteral("rows.csv")));
        if (csv.open(QIODevice::WriteOnly))
            for (int r = 0; csv.size() < kTenMegabytes; ++r)
                csv.write(QByteArray("甲乙,").repeated(9) + QByteArray::number(r) + "\n");
        csv.close();
        QFile lines(file(QStringLiteral("lines.csv")));
        if (lines.open(QIODevice::WriteOnly))
            lines.write(QByteArray(kTenMegabytes, '\n'));
        lines.close();
        // For the unit import: 1,048,575 lines "a,b", every one a unit.
        QFile units(file(QStringLiteral("units-rows.csv")));
        if (units.open(QIODevice::WriteOnly))
            units.write(QByteArray("a,b\n").repeated(1048575));
        units.close();
        // Three units whose names and addresses are a million characters long.
        QFile longUnits(file(QStringLiteral("units-long.csv")));
        if (longUnits.open(QIODevice::WriteOnly)) {
            longUnits.write("title\nheadings\n");
            for (int u = 0; u < 3; ++u)
                longUnits.write("," + QByteArray(1000000, 'n') + ",," + QByteArray(1000000, 'a') + "\n");
        }
        longUnits.close();
        // Units whose 19 cells B..T all show one shared text of 880,000 characters, a row's text
        // just within its limit: 17 units just within the text the file may hand over, and 40 past it.
        const QByteArray longShared = "<si><t>" + QByteArray(880000, 'x') + "</t></si>";
        const auto sharedUnitRows = [](qint64 r) {
            QByteArray row = "<row r=\"" + QByteArray::number(r + 3) + "\"><c/>";
            for (int c = 2; c <= 20; ++c)
                row += "<c t=\"s\"><v>0</v></c>";
            return row + "</row>";
        };
        writeTenMegabyteWorkbook(file(QStringLiteral("units-shared-17.xlsx")), sheetOf(17, sharedUnitRows), longShared);
        writeTenMegabyteWorkbook(file(QStringLiteral("units-shared-40.xlsx")), sheetOf(40, sharedUnitRows), longShared);
        // The same long text written out in every cell: refused at the budget of inflated bytes.
        const QByteArray inlineCell = "<c t=\"inlineStr\"><is><t>" + QByteArray(880000, 'x') + "</t></is></c>";
        writeTenMegabyteWorkbook(file(QStringLiteral("units-inline-40.xlsx")), sheetOf(40, [inlineCell](qint64 r) {
                                     return "<row r=\"" + QByteArray::number(r + 3) + "\"><c/>"
                                            + inlineCell.repeated(19) + "</row>";
                                 }));
        // 80,000 units with every value as long as its column takes (255, 50 for the post code, 10
        // for the two flags), shared: as much text as a unit sheet may save.
        const QByteArray fullTexts = "<si><t>" + QByteArray(255, 'x') + "</t></si><si><t>" + QByteArray(50, '1')
                                     + "</t></si><si><t>" + QByteArray(10, 'y') + "</t></si>";
        writeTenMegabyteWorkbook(file(QStringLiteral("units-full.xlsx")),
                                 sheetOf(80000,
                                         [](qint64 r) {
                                             QByteArray row = "<row r=\"" + QByteArray::number(r + 3) + "\"><c/>";
                                             for (int c = 2; c <= 20; ++c) {
                                                 const char *text = c == 5 ? "1" : c == 14 || c == 15 ? "2" : "0";
                                                 row += c == 18 ? QByteArray("<c/>")
                                                                : "<c t=\"s\"><v>" + QByteArray(text) + "</v></c>";
                                             }
                                             return row + "</row>";
                                         }),
                                 fullTexts);
        // As many shared texts as a workbook may hold, 250,000 of 255 characters each, shown in turn
        // in the cells of 80,000 units.
        QByteArray manyTexts;
        for (int i = 0; i < 250000; ++i)
            manyTexts += "<si><t>" + QByteArray(245, 'x') + QByteArray::number(1000000000 + i) + "</t></si>";
        writeTenMegabyteWorkbook(
            file(QStringLiteral("units-sst.xlsx")),
            sheetOf(80000,
                    [](qint64 r) {
                        QByteArray row = "<row r=\"" + QByteArray::number(r + 3) + "\"><c/>";
                        for (int c = 2; c <= 20; ++c)
                            row += c == 5 || c == 14 || c == 15 || c == 18
                                       ? QByteArray("<c/>")
                                       : "<c t=\"s\"><v>" + QByteArray::number((r * 19 + c) % 250000) + "</v></c>";
                        return row + "</row>";
                    }),
            manyTexts);
        // The .xls that crashed the program inside the .xls library.
        QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../tests/platform/hostile/open-crash.xls"),
                    file(QStringLiteral("open-crash.xls")));
        malloc_trim(0); // making the files leaves nothing behind that an import's peak could hide in
    }
};

HostileFiles &hostileFiles()
{
    static HostileFiles *files = new HostileFiles;
    return *files;
}

QList<int> twentyFields()
{
    QList<int> ids;
    for (int i = 0; i < 20; ++i)
        ids << i;
    return ids;
}

void importHostile(benchmark::State &state, const QString &name)
{
    const QString path = hostileFiles().paths.value(name);
    const QString temp = rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
    QElapsedTimer bare;
    bare.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("no file");
    benchmark::DoNotOptimize(file.readAll().size());
    const double bareSeconds = double(bare.nsecsElapsed()) / 1e9;
    qint64 documents = -1;
    double seconds = 0;
    qint64 addedKb = 0;
    for (auto _ : state) {
        const qint64 before = statusKb("VmRSS:");
        resetPeakResident();
        QElapsedTimer clock;
        clock.start();
        try {
            documents = rz::ImportPrintDataSheet(path, twentyFields(), temp);
        } catch (const rz::AppError &) {
            documents = -1; // refused
        }
        seconds = double(clock.nsecsElapsed()) / 1e9;
        addedKb = std::max(addedKb, statusKb("VmHWM:") - before);
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["rows"] = double(documents);
    state.counters["x bare"] = seconds / std::max(bareSeconds, 1e-9);
    state.counters["MB added"] = double(addedKb) / 1024;
}

// Records the time and the peak memory when the first message comes up (the import's question
// or its refusal), the list painted as the user then sees it.
class MessageWatch : public rz::ScriptedUi {
public:
    std::function<void(const QString &text, rz::MsgButtons buttons)> atFirstMessage;
    rz::MsgResult message(const QString &text, const QString &title, rz::MsgButtons buttons, rz::MsgIcon icon) override
    {
        if (atFirstMessage)
            std::exchange(atFirstMessage, {})(text, buttons);
        return ScriptedUi::message(text, title, buttons, icon);
    }
};

// The main window over the hostile files' program folder, shown offscreen.
rz::UnitListWindow &mainWindow()
{
    static rz::UnitListWindow *window = [] {
        hostileFiles();
        rz::Session().user = rz::CurrentUser{"admin", QStringLiteral("管理员"), ""};
        auto *w = new rz::UnitListWindow;
        w->load();
        w->show();
        QCoreApplication::processEvents();
        return w;
    }();
    return *window;
}

// 从EXCEL导入单位信息 of the file up to its question, answered with Cancel, or its refusal. With
// `save`, the question is answered with OK: beside the question's figures, the whole command's
// ("saved s", "saved MB added"), and the units are deleted again afterwards.
void importUnitsHostile(benchmark::State &state, const QString &name, bool save = false)
{
    const QString path = hostileFiles().paths.value(name);
    rz::UnitListWindow &window = mainWindow();
    auto watch = std::make_unique<MessageWatch>();
    MessageWatch &ui = *watch;
    rz::setUi(std::move(watch));
    double seconds = 0;
    qint64 addedKb = 0;
    qint64 rows = -1;
    for (auto _ : state) {
        ui.prompts.clear();
        ui.fileAnswers << path;
        ui.messageAnswers << (save ? rz::MsgResult::Ok : rz::MsgResult::Cancel);
        malloc_trim(0); // what earlier runs freed is no part of the program's resident size
        const qint64 before = statusKb("VmRSS:");
        resetPeakResident();
        QElapsedTimer clock;
        clock.start();
        ui.atFirstMessage = [&](const QString &text, rz::MsgButtons buttons) {
            window.listView()->viewport()->repaint();
            seconds = double(clock.nsecsElapsed()) / 1e9;
            addedKb = std::max(addedKb, statusKb("VmHWM:") - before);
            const bool asked = buttons == rz::MsgButtons::OkCancel;
            rows = asked ? window.model()->rowCount() : -1; // -1: refused
            state.SetLabel(asked ? "asked" : text.left(40).toStdString());
        };
        window.menus().importUnits->trigger();
        if (save) {
            state.counters["saved s"] = double(clock.nsecsElapsed()) / 1e9;
            state.counters["saved MB added"] = double(statusKb("VmHWM:") - before) / 1024;
            if (ui.lastMessage() != QStringLiteral("保存成功！"))
                state.SkipWithError("not saved");
        }
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["rows"] = double(rows);
    state.counters["MB added"] = double(addedKb) / 1024;
    state.counters["s"] = seconds;
    if (save) {
        rz::SqlConnection::open(rz::MainDatabasePath())->execute(QStringLiteral("DELETE FROM khxx"));
        window.reloadUnits();
    }
}

} // namespace

static void BM_HostileImport(benchmark::State &state, const char *name)
{
    importHostile(state, QString::fromUtf8(name));
}
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, sheet_xlsx, "sheet.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, cell_bomb_xlsx, "cell-bomb.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, comment_xlsx, "comment.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, deep_xlsx, "deep.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, rows_csv, "rows.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, lines_csv, "lines.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, open_crash_xls, "open-crash.xls")->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_HostileUnitImport(benchmark::State &state, const char *name)
{
    importUnitsHostile(state, QString::fromUtf8(name));
}
static void BM_HostileUnitImportSaved(benchmark::State &state, const char *name)
{
    importUnitsHostile(state, QString::fromUtf8(name), true);
}
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_rows_csv, "units-rows.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_long_csv, "units-long.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_shared_17_xlsx, "units-shared-17.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_shared_40_xlsx, "units-shared-40.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_inline_40_xlsx, "units-inline-40.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_full_xlsx, "units-full.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_sst_xlsx, "units-sst.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added to the question; the save shown beside, without a target
BENCHMARK_CAPTURE(BM_HostileUnitImportSaved, units_rows_csv, "units-rows.csv")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, sheet_xlsx, "sheet.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, cell_bomb_xlsx, "cell-bomb.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, rows_csv, "rows.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, open_crash_xls, "open-crash.xls")->Unit(benchmark::kMillisecond)->Iterations(1);

// A request address of n characters beyond the alphabet, as the running program reads a text from
// the channel; the bare baseline is the text's UTF-8 bytes, which the channel's reader makes.
static void BM_RequestAddress(benchmark::State &state)
{
    const QString text = QStringLiteral("rarizavezev://") + QString(state.range(0), u'票');
    QElapsedTimer bare;
    bare.start();
    benchmark::DoNotOptimize(text.toUtf8().size());
    const double bareSeconds = double(bare.nsecsElapsed()) / 1e9;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(rz::ReadReceivedText(text, rz::RequestSource::Channel, [] { return QString(); }));
        seconds = double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["x bare"] = seconds / std::max(bareSeconds, 1e-9);
    state.SetComplexityN(state.range(0));
}
// target: linear, 4 million characters (the channel's message limit) well under 1 s
BENCHMARK(BM_RequestAddress)
    ->RangeMultiplier(4)
    ->Range(1 << 16, rz::kMaxRequestTextBytes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

RZ_BENCH_MAIN_ON(QApplication)
