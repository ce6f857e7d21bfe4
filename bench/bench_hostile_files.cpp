// Files made to cost the program time or memory, imported as 导入EXCEL数据打印 imports them
// (ImportPrintDataSheet), each about 10 MB: every one is read or refused within 5 s and 256 MB
// above the resident size. Beside each, its ratio to reading the file's bytes whole (the bare
// baseline) and the peak memory it added. Files of the same kinds, and shapes made for the unit
// sheet, go through 从EXCEL导入单位信息 on the main window (offscreen) up to its question or its
// refusal, the list painted with what was read, and the size of the scratch file that holds the
// units read ("scratch MB", at most 256 MB). Among them a workbook whose cells share a few long
// texts, far more text once staged than the file holds, and unit sheets that stage just the text
// an import takes (kStagedSheetTextLimit). A reader process put in place of the program's own
// that hands over the rows of the largest sheet as fast as they are taken: the import ends at the
// read's time limit at the latest. And a request address of 4 million characters read as the
// running program reads one from the channel: linear, bounded by the channel's message limit; and
// 64 senders of unfinished messages: the memory the program holds for them.
#include "bench_main.h"
#include "first_message_watch.h"
#include "process_memory.h"
#include "rz_test.h"
#include "shared_text_workbook.h"

#include "platform/program_folder.h"
#include "platform/request_channel.h"
#include "platform/sheet_reader.h"
#include "platform/sheet_row_frames.h"
#include "platform/sql_connection.h"
#include "platform/staged_sheet_text.h"
#include "platform/ui_services.h"
#include "printing/print_data_import.h"
#include "shared/session_state.h"
#include "shared/temp_table.h"
#include "startup/launch_request.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_list_model.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include <zip.h>

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qint64 kTenMegabytes = 10 << 20;

// The bytes of the regular files under the temporary folder this process holds open, named or not:
// the unit import's scratch file.
qint64 scratchBytes()
{
    const QString temporary = QDir::tempPath() + u'/';
    qint64 bytes = 0;
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString target = fd.symLinkTarget();
        const QFileInfo held(fd.absoluteFilePath()); // through the descriptor, named or not
        if (target.startsWith(temporary) && held.isFile())
            bytes += held.size();
    }
    return bytes;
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

const QByteArray kRelationshipType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The workbook's relationships: its one worksheet, after `before` (relationships of other kinds).
GeneratedPart workbookRelationships(qint64 before = 0, std::function<QByteArray(qint64)> piece = {})
{
    GeneratedPart part;
    part.head = "<Relationships>";
    part.tail = "<Relationship Id=\"r2\" Type=\"" + kRelationshipType
                + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    part.count = before;
    part.piece = std::move(piece);
    return part;
}

// A workbook of the given worksheet part (and shared strings, when given), then made up to 10 MB
// with a part of random bytes no reader opens, stored as it is: the file gets the largest budget
// of inflated bytes a 10 MB file gets.
void writeTenMegabyteWorkbook(const QString &path, GeneratedPart sheet, const QByteArray &sharedStrings = {},
                              GeneratedPart rels = workbookRelationships())
{
    QList<std::pair<const char *, QByteArray>> parts{
        {"_rels/.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + kRelationshipType
                            + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"r2\"/></sheets></workbook>"}};
    if (!sharedStrings.isEmpty()) {
        parts.append({"xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>"});
        rels.tail.insert(rels.tail.lastIndexOf("</Relationships>"),
                         "<Relationship Id=\"r3\" Type=\"" + kRelationshipType
                             + "sharedStrings\" Target=\"sharedStrings.xml\"/>");
    }
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto &[name, content] : std::as_const(parts))
        zip_file_add(zip, name, zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0), 0);
    zip_file_add(zip, "xl/_rels/workbook.xml.rels", zip_source_function(zip, generatedPartSource, &rels), 0);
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
        // Cells at A to F (which both imports read on for) and one at XFD in every row: a row is
        // handed over as its seven cells, the empty columns between cost nothing. Of a million rows
        // and of 1,100: read as any sheet of as many rows is.
        auto farCells = [](qint64 r) {
            const QByteArray n = QByteArray::number(r + 1);
            return "<row r=\"" + n + "\">" + QByteArray("<c t=\"b\"><v>1</v></c>").repeated(6) + "<c r=\"XFD" + n
                   + "\" t=\"b\"><v>1</v></c></row>";
        };
        writeTenMegabyteWorkbook(file(QStringLiteral("far-cells.xlsx")), sheetOf(1'000'000, farCells));
        writeTenMegabyteWorkbook(file(QStringLiteral("far-cells-read.xlsx")), sheetOf(1100, farCells));
        // The workbook's relationships: 280 of another kind with a target of a million characters
        // each, before its worksheet's.
        const QByteArray longTarget(1'000'000, 'a');
        writeTenMegabyteWorkbook(file(QStringLiteral("relationships.xlsx")), sheetOf(1, farCells), {},
                                 workbookRelationships(280, [longTarget](qint64 r) {
                                     return "<Relationship Id=\"x" + QByteArray::number(r) + "\" Type=\""
                                            + kRelationshipType + "customXml\" Target=\"" + longTarget + "\"/>";
                                 }));
        // Rows whose start tags hold a million empty attributes each: refused. And rows of as many
        // as a tag may hold, to the budget: read.
        const QByteArray attributes = QByteArray(" a=\"\"").repeated(1'000'000);
        writeTenMegabyteWorkbook(file(QStringLiteral("attributes.xlsx")), sheetOf(50, [attributes](qint64 r) {
                                     return "<row r=\"" + QByteArray::number(r + 1) + "\"" + attributes
                                            + "><c t=\"b\"><v>1</v></c></row>";
                                 }));
        QByteArray mostAttributes;
        for (int i = 1; i < 1024; ++i)
            mostAttributes += " a" + QByteArray::number(i) + "=\"\"";
        writeTenMegabyteWorkbook(file(QStringLiteral("attributes-read.xlsx")),
                                 sheetOf(30000, [mostAttributes](qint64 r) {
                                     return "<row r=\"" + QByteArray::number(r + 1) + "\"" + mostAttributes + ">"
                                            + QByteArray("<c t=\"b\"><v>1</v></c>").repeated(6) + "</row>";
                                 }));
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
        // The workbook of 76,968 rows whose cells share 18 Chinese texts of 255 characters, written
        // as a spreadsheet program writes it (9.8 MB): both imports stage far more than the file.
        rz::bench::writeSharedTextWorkbook(
            file(QStringLiteral("shared-texts.xlsx")), rz::bench::kSharedTextRows,
            QList<QStringList>(rz::bench::kSharedTextColumns, rz::bench::longSharedTexts()),
            rz::bench::kSharedTextNumberColumns);
        // Unit sheets whose units stage as much text as an import takes (B to T but R, 18 values),
        // each value as long as its column takes at most: Chinese texts of 255 characters (50 for
        // the post code, 10 for the two flags), and of 14 (10) in as many cells as 9.5 MB holds.
        for (const auto &[name, length, texts] : {std::tuple{QStringLiteral("units-within-long.xlsx"), 255, 18},
                                                  std::tuple{QStringLiteral("units-within-cells.xlsx"), 14, 30}}) {
            QList<QStringList> columns(20, rz::bench::longSharedTexts(texts, length));
            columns[4] = rz::bench::longSharedTexts(texts, std::min(length, 50));
            columns[13] = columns[14] = rz::bench::longSharedTexts(texts, std::min(length, 10));
            columns[17].clear(); // R, the pinyin code, is not read
            qint64 unitText = 0;
            for (int c = 1; c < 20; ++c)
                unitText += columns[c].isEmpty() ? 0 : columns[c].constFirst().size();
            // The first row after the writer's headings stands as the sheet's second row of headings.
            rz::bench::writeSharedTextWorkbook(file(name), int(rz::kStagedSheetTextLimit / unitText) + 1, columns);
        }
        // 10 MB of NUL bytes (ASCII, one field without end), alone and after a character beyond
        // ASCII, where the encoding is told.
        QFile nuls(file(QStringLiteral("nuls.csv")));
        if (nuls.open(QIODevice::WriteOnly))
            nuls.write(QByteArray(kTenMegabytes, '\0'));
        nuls.close();
        QFile chineseNuls(file(QStringLiteral("chinese-nuls.csv")));
        if (chineseNuls.open(QIODevice::WriteOnly))
            chineseNuls.write(QStringLiteral("中").toUtf8() + QByteArray(kTenMegabytes - 3, '\0'));
        chineseNuls.close();
        // The .xls that crashed the program inside the .xls library.
        QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../tests/platform/hostile/open-crash.xls"),
                    file(QStringLiteral("open-crash.xls")));
        malloc_trim(0); // making the files leaves nothing behind that an import's peak could hide in
    }
};

HostileFiles &hostileFiles()
{
    // Never destroyed (the main window's connections stand on its program folder), but its files,
    // a few hundred MB on a RAM disk, go when the program ends.
    static HostileFiles *files = [] {
        auto *made = new HostileFiles;
        std::atexit([] { QDir(hostileFiles().folder.path()).removeRecursively(); });
        return made;
    }();
    return *files;
}

QList<int> twentyFields()
{
    QList<int> ids;
    for (int i = 0; i < 20; ++i)
        ids << i;
    return ids;
}

// The bare baseline: the seconds reading the file's bytes whole takes.
double bareReadSeconds(benchmark::State &state, const QString &path)
{
    QElapsedTimer bare;
    bare.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("no file");
    benchmark::DoNotOptimize(file.readAll().size());
    return double(bare.nsecsElapsed()) / 1e9;
}

// Imports the file at path with `import` (the documents or units read; it throws when refused) and
// reports its time, against reading the file's bytes whole, and the memory it added.
void measureImport(benchmark::State &state, const QString &path, const std::function<qint64()> &import)
{
    const double bareSeconds = bareReadSeconds(state, path);
    qint64 documents = -1;
    double seconds = 0;
    qint64 addedKb = 0;
    for (auto _ : state) {
        const qint64 before = rz::bench::StatusKb("VmRSS:");
        rz::bench::ResetPeakResident();
        QElapsedTimer clock;
        clock.start();
        try {
            documents = import();
        } catch (const rz::AppError &) {
            documents = -1; // refused
        }
        seconds = double(clock.nsecsElapsed()) / 1e9;
        addedKb = std::max(addedKb, rz::bench::StatusKb("VmHWM:") - before);
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["rows"] = double(documents);
    state.counters["x bare"] = seconds / std::max(bareSeconds, 1e-9);
    state.counters["MB added"] = double(addedKb) / 1024;
}

// Imports the file one way or the other: the documents or units read.
using HostileImport = std::function<qint64(const QString &path)>;

void importHostile(benchmark::State &state, const QString &name, const HostileImport &import)
{
    const QString path = hostileFiles().paths.value(name);
    measureImport(state, path, [&] { return import(path); });
}

// A reader process put in place of the program's own, beside this program: a script that hands
// over what a thread of this program writes into a pipe as fast as it is taken, every row of the
// largest sheet (20 cells of 3 characters), then the sheet's end. The book it is given is a file
// of 10 MB, for the text such a file may hold.
struct ReplacedXlsReader {
    QTemporaryDir dir{QCoreApplication::applicationDirPath() + QStringLiteral("/bench-xls-reader-XXXXXX")};
    QString program = dir.filePath(QStringLiteral("rz_xls_reader"));
    QString book = dir.filePath(QStringLiteral("book.xls"));
    QString rows = program + QStringLiteral(".rows");

    ReplacedXlsReader()
    {
        QFile file(book);
        if (file.open(QIODevice::WriteOnly))
            file.resize(kTenMegabytes);
        ::mkfifo(QFile::encodeName(rows).constData(), 0600);
        QFile script(program);
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nexec cat \"$0.rows\"\n");
        script.close();
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Writes the rows into the pipe until they are all written or the reader has gone; gives up
    // waiting for a reader once `stop` is set.
    void writeRows(const std::atomic<bool> &stop) const
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr); // a reader gone is an error of the write
        int fd = -1;
        while (fd < 0 && !stop) {
            fd = ::open(QFile::encodeName(rows).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1)); // no reader yet
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, 0);
        auto writeAll = [fd](const QByteArray &bytes) {
            for (qsizetype at = 0; at < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
                if (n <= 0)
                    return false;
                at += n;
            }
            return true;
        };
        QByteArray frames;
        rz::SheetRow row;
        bool open = true;
        for (qint64 r = 1; open && r <= rz::kSheetMaxRows; ++r) {
            row.number = r;
            row.cells.clear();
            for (int c = 0; c < 20; ++c)
                row.append(c + 1, rz::SheetCell::textCell(QString::number(r % 900 + 100)));
            frames += rz::SheetRowFrame(row);
            if (frames.size() > (64 << 10)) {
                open = writeAll(frames);
                frames.clear();
            }
        }
        if (open)
            writeAll(frames + rz::SheetEndFrame());
        ::close(fd);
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
    auto watch = std::make_unique<rz::bench::FirstMessageWatch>();
    rz::bench::FirstMessageWatch &ui = *watch;
    rz::setUi(std::move(watch));
    double seconds = 0;
    qint64 addedKb = 0;
    qint64 rows = -1;
    qint64 scratch = 0;
    for (auto _ : state) {
        ui.prompts.clear();
        ui.fileAnswers << path;
        ui.messageAnswers << (save ? rz::MsgResult::Ok : rz::MsgResult::Cancel);
        malloc_trim(0); // what earlier runs freed is no part of the program's resident size
        const qint64 before = rz::bench::StatusKb("VmRSS:");
        rz::bench::ResetPeakResident();
        QElapsedTimer clock;
        clock.start();
        ui.atFirstMessage = [&](const QString &text, rz::MsgButtons buttons) {
            window.listView()->viewport()->repaint();
            seconds = double(clock.nsecsElapsed()) / 1e9;
            addedKb = std::max(addedKb, rz::bench::StatusKb("VmHWM:") - before);
            scratch = scratchBytes();
            const bool asked = buttons == rz::MsgButtons::OkCancel;
            rows = asked ? window.model()->rowCount() : -1; // -1: refused
            state.SetLabel(asked ? "asked" : text.left(40).toStdString());
        };
        window.menus().importUnits->trigger();
        if (save) {
            state.counters["saved s"] = double(clock.nsecsElapsed()) / 1e9;
            state.counters["saved MB added"] = double(rz::bench::StatusKb("VmHWM:") - before) / 1024;
            if (ui.lastMessage() != QStringLiteral("保存成功！"))
                state.SkipWithError("not saved");
        }
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["rows"] = double(rows);
    state.counters["MB added"] = double(addedKb) / 1024;
    state.counters["scratch MB"] = double(scratch) / (1 << 20);
    state.counters["s"] = seconds;
    state.counters["x bare"] = seconds / std::max(bareReadSeconds(state, path), 1e-9);
    if (save) {
        rz::SqlConnection::open(rz::MainDatabasePath())->execute(QStringLiteral("DELETE FROM khxx"));
        window.reloadUnits();
    }
}

} // namespace

static void BM_HostileImport(benchmark::State &state, const char *name)
{
    importHostile(state, QString::fromUtf8(name), [](const QString &path) {
        return rz::ImportPrintDataSheet(path, twentyFields(), rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb")));
    });
}
// 从EXCEL导入单位信息 on the main window, up to its question or its refusal; or saved.
static void BM_HostileUnitImport(benchmark::State &state, const char *name)
{
    importUnitsHostile(state, QString::fromUtf8(name));
}
static void BM_HostileUnitImportSaved(benchmark::State &state, const char *name)
{
    importUnitsHostile(state, QString::fromUtf8(name), true);
}
// Every file through 导入EXCEL数据打印, then through 从EXCEL导入单位信息.
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, sheet_xlsx, "sheet.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, cell_bomb_xlsx, "cell-bomb.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, comment_xlsx, "comment.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, deep_xlsx, "deep.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, far_cells_xlsx, "far-cells.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, far_cells_read_xlsx, "far-cells-read.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, relationships_xlsx, "relationships.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, attributes_xlsx, "attributes.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, attributes_read_xlsx, "attributes-read.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, rows_csv, "rows.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, lines_csv, "lines.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, nuls_csv, "nuls.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, chinese_nuls_csv, "chinese-nuls.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, open_crash_xls, "open-crash.xls")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added
BENCHMARK_CAPTURE(BM_HostileImport, shared_texts_xlsx, "shared-texts.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, sheet_xlsx, "sheet.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, cell_bomb_xlsx, "cell-bomb.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, comment_xlsx, "comment.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, deep_xlsx, "deep.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, far_cells_xlsx, "far-cells.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, far_cells_read_xlsx, "far-cells-read.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, relationships_xlsx, "relationships.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, attributes_xlsx, "attributes.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, attributes_read_xlsx, "attributes-read.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, rows_csv, "rows.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, lines_csv, "lines.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, nuls_csv, "nuls.csv")->Unit(benchmark::kMillisecond)->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, chinese_nuls_csv, "chinese-nuls.csv")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, open_crash_xls, "open-crash.xls")->Unit(benchmark::kMillisecond)->Iterations(1);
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
// target: 5 s, 256 MB added, 256 MB scratch (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, shared_texts_xlsx, "shared-texts.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added, 256 MB scratch (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_within_long_xlsx, "units-within-long.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added, 256 MB scratch (to the question or the refusal)
BENCHMARK_CAPTURE(BM_HostileUnitImport, units_within_cells_xlsx, "units-within-cells.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// target: 5 s, 256 MB added to the question; the save shown beside, without a target
BENCHMARK_CAPTURE(BM_HostileUnitImportSaved, units_rows_csv, "units-rows.csv")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The reader process replaced by one that hands over rows as fast as they are taken, the rows
// imported into Temp as ImportPrintDataSheet imports them (this path names the reader's program):
// the read ends at its time limit (XlsReaderLimits::waitMs) at the latest, however the rows keep
// coming.
static void BM_ReplacedXlsReader(benchmark::State &state)
{
    const ReplacedXlsReader reader;
    hostileFiles(); // the program folder
    const QString temp = rz::ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
    std::atomic<bool> stop = false;
    std::thread writing;
    measureImport(state, reader.book, [&] {
        writing = std::thread([&] { reader.writeRows(stop); });
        auto sheet = rz::OpenXlsSheet(reader.book, {}, reader.program);
        QStringList columns;
        for (int id : twentyFields())
            columns << QString::number(id);
        rz::TempSeriesWriter series(temp, columns);
        qint64 documents = 0;
        rz::SheetRow row;
        QStringList values;
        while (sheet->next(row)) {
            if (row.number == 1)
                continue;
            values.clear();
            for (int id : twentyFields())
                values << row.text(id + 1);
            series.add(row.number - 1, values);
            ++documents;
        }
        series.commit();
        return documents;
    });
    stop = true;
    if (writing.joinable())
        writing.join();
}
// target: the read's time limit (10 s)
BENCHMARK(BM_ReplacedXlsReader)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// 64 senders, each of a message whose text would be 4 MiB, all of it but its last byte sent, to
// the running program's request channel: the memory the program holds for them (bounded in all).
static void BM_UnfinishedRequests(benchmark::State &state)
{
    QTemporaryDir runtime;
    rz::RequestChannel channel(
        {runtime.filePath(QStringLiteral("channel.socket")), runtime.filePath(QStringLiteral("channel.lock"))});
    if (channel.open() != rz::RequestChannel::Role::Server) {
        state.SkipWithError("no channel");
        return;
    }
    const QByteArray topic("Main");
    QByteArray unfinished(4, '\0');
    qToBigEndian(quint32(topic.size()), unfinished.data());
    unfinished += topic + QByteArray(4, '\0');
    qToBigEndian(quint32(rz::kMaxRequestTextBytes), unfinished.data() + unfinished.size() - 4);
    unfinished += QByteArray(rz::kMaxRequestTextBytes - 1, 'x');
    const QByteArray socketPath = QFile::encodeName(channel.place().socketPath);
    qint64 addedKb = 0;
    for (auto _ : state) {
        const qint64 before = rz::bench::StatusKb("VmRSS:");
        rz::bench::ResetPeakResident();
        std::vector<int> senders(64, -1);
        std::atomic<bool> sent = false;
        std::thread sending([&] {
            for (int &fd : senders) {
                fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path, socketPath.constData(),
                            std::min<size_t>(size_t(socketPath.size()), sizeof address.sun_path - 1));
                if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                    continue;
                // Until all is sent, or the program drops the connection.
                for (qsizetype at = 0; at < unfinished.size();) {
                    const ssize_t n =
                        ::send(fd, unfinished.constData() + at, size_t(unfinished.size() - at), MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    at += n;
                }
            }
            sent = true;
        });
        while (!sent)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        sending.join();
        // What the kernel still holds for the program is read too.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        addedKb = std::max(addedKb, rz::bench::StatusKb("VmHWM:") - before);
        for (int fd : senders)
            ::close(fd);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    state.counters["MB sent"] = 64.0 * double(unfinished.size()) / (1 << 20);
    state.counters["MB added"] = double(addedKb) / 1024;
}
// target: well under 256 MB added
BENCHMARK(BM_UnfinishedRequests)->Unit(benchmark::kMillisecond)->Iterations(1);

RZ_BENCH_MAIN_ON(QApplication)
