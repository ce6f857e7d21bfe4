/*
 * Tests the export of the khxx units to a spreadsheet and the reverse path, where a sheet is read
 * into ImportedUnits and then saved as new units. Before every test, init makes a fresh
 * TempProgramFolder and inserts the three kUnits into the database at dataPath(); cleanup drops
 * that folder, so no test sees another's rows. Export tests check the selection, the row order,
 * the cell layout and the progress steps. Import tests check which rows are read, how sheet
 * columns map to unit fields, length refusals, numbering and all-or-nothing saving. They also
 * check the unnamed scratch file and the limit on staged text.
 */
#include "rz_test.h"
#include "sheet_texts.h"

#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"
#include "platform/sql_connection.h"
#include "platform/staged_sheet_text.h"
#include "shared/pinyin_initials.h"
#include "shared/unit_list_source.h"
#include "shared/unit_table.h"
#include "units/unit_sheets.h"
#include "unit_table_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <filesystem>

using namespace rz;

namespace {

QString dataPath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

using Rows = QList<QStringList>;

// Rows of khxx as "BH|DWMC|…" texts in table order, for the given columns.
QStringList unitRows(const QString &columns = QStringLiteral("BH, DWMC"))
{
    // Opens its own connection for each call, so it sees what the code under test has committed.
    auto conn = SqlConnection::open(dataPath());
    // Ordering by rowid gives insertion order: the three kUnits rows come first, and mid(3) or
    // mid(6) picks out the rows a test added after them.
    SqlStatement st(*conn, QStringLiteral("SELECT %1 FROM khxx ORDER BY rowid").arg(columns));
    QStringList rows;
    while (st.step()) {
        QStringList values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

// A sheet row with the given texts in B (name), C (short name), D (address) and F (contact).
QStringList sheetRow(const QString &b, const QString &c, const QString &d, const QString &f)
{
    // Cells A and E are empty, and nothing follows F, so only B, C, D and F can keep the import
    // going.
    return {QString(), b, c, d, QString(), f};
}

// The texts of one list column (1..21, or the pinyin initials) of the units the list shows.
QStringList shownColumn(const ImportedUnits &units, int column)
{
    // shownUnits yields slots into a shared text store; each slot is asked whether the column is
    // null before its text is read.
    const FoundUnits shown = units.shownUnits();
    QStringList texts;
    for (UnitTexts::Slot slot : shown.units)
        texts << (shown.texts->isNull(slot, column) ? QStringLiteral("<null>")
                                                    : shown.texts->text(slot, column).toString());
    return texts;
}

// Units to import as read from rows 3, 4, …
ImportedUnits unitsToImport(const QList<UnitRecord> &records)
{
    ImportedUnits units(dataPath());
    // Rows 1 and 2 of a unit sheet hold the title and the headings, so the first unit sits on row
    // 3, the row refusals name.
    qint64 row = 3;
    for (const UnitRecord &unit : records)
        units.add(unit, row++);
    return units;
}

// How many files open in this process lie in `folder` without a name: Linux shows them as
// "<folder>/#<inode> (deleted)".
int unnamedFilesOpenIn(const QString &folder)
{
    int count = 0;
    std::error_code error;
    // The error_code overloads never throw: if /proc is missing the loop does not run and the
    // count stays 0, and a link that cannot be read sets error and is skipped.
    for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const QString target = QString::fromStdString(std::filesystem::read_symlink(fd.path(), error).string());
        if (!error && target.startsWith(folder + u'/') && target.endsWith(u" (deleted)"))
            ++count;
    }
    return count;
}

void writeCsv(const QString &path, const QString &text)
{
    QFile f(path);
    // QVERIFY only returns from this helper; the failure is recorded, but the calling test carries
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// The three units differ on purpose. S00001 fills all 21 fields. S00002 holds "0000", "-5" and
// "=1+1" to test number and formula handling. S00003 stops after the contact. Their short names
// 华科, 东方 and 白云 sort opposite to their numbers.
const QList<test::UnitFields> kUnits{
    {"S00001",
     "北京华科有限公司",
     "华科",
     "北京市海淀路1号",
     "100080",
     "王先生",
     "13800000001",
     "010-6000",
     "",
     "北京",
     "北京",
     "",
     "老客户",
     "是",
     "否",
     "工商银行",
     "6222000011112222",
     "中国",
     "海淀",
     "a@b.cn",
     "2024-01-05"},
    {"S00002", "上海东方商行", "东方", "上海市南京路2号", "0000", "李女士", "-5", "", "", "上海", "上海", "", "=1+1",
     "否", "是"},
    {"S00003", "广州白云集团", "白云", "广州市白云路3号", "510000", "张先生"},
};

} // namespace

class TstUnitSheets : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Made before the rows are inserted, so the inserts go to this test's own data file.
        folder_ = std::make_unique<test::TempProgramFolder>();
        test::insertUnits(dataPath(), kUnits);
    }
    void cleanup() { folder_.reset(); }

    void exportSelection_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("numbers");
        // Ordered by short name in the Chinese collation: 白云 (bai), 东方 (dong), 华科 (hua).
        const QStringList all{"S00003", "S00002", "S00001"};
        // An empty search text lists every unit, whatever the category.
        QTest::newRow("no search text") << "联系地址"
                                        << "" << all;
        QTest::newRow("no category") << ""
                                     << "路" << all;
        QTest::newRow("address contains") << "联系地址"
                                          << "南京路" << QStringList{"S00002"};
        QTest::newRow("contact contains") << "联系人"
                                          << "先生" << QStringList{"S00003", "S00001"};
        QTest::newRow("customers") << "客户"
                                   << "是" << QStringList{"S00001"};
        // 拼音码 is a heading but not a search category, so the search text "x" is ignored and all
        // units are listed.
        QTest::newRow("unknown category lists all") << "拼音码"
                                                    << "x" << all;
        QTest::newRow("nothing found") << "备注"
                                       << "没有这样的备注" << QStringList{};
    }
    void exportSelection()
    {
        QFETCH(QString, category);
        QFETCH(QString, search);
        QFETCH(QStringList, numbers);
        const UnitSelection selection = UnitExportSelection(category, search);
        // The count reported ahead of the export must match the number of rows the export writes.
        QCOMPARE(CountUnitsToExport(selection, dataPath()), numbers.size());
        const QString path = folder_->file(QStringLiteral("units.xlsx"));
        QCOMPARE(ExportUnitsToSheet(selection, dataPath(), path), numbers.size());
        QStringList exported;
        // Skips the title and heading rows; column A of each data row is the unit number.
        for (const QStringList &row : test::SheetTexts(path).mid(2))
            exported << row.value(0);
        QCOMPARE(exported, numbers);
    }

    void exportLayout()
    {
        const QString path = folder_->file(QStringLiteral("units.xlsx"));
        QList<int> steps;
        // The callback receives one percent per unit written: with 3 units, 100·1/3 = 33.3 rounds
        // to 33, 100·2/3 = 66.7 rounds to 67, and the last step gives 100.
        ExportUnitsToSheet({}, dataPath(), path, [&steps](int percent) { steps << percent; });
        QCOMPARE(steps, (QList<int>{33, 67, 100}));
        const Rows rows = test::SheetTexts(path);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], QStringList{"岚木打印助手V4.48"});
        QCOMPARE(rows[1], UnitSheetHeadings());
        // Twenty headings span A to T; index 17 is column R, which holds the pinyin initials
        // computed from the name.
        QCOMPARE(rows[1].size(), 20);
        QCOMPARE(rows[1].at(17), QStringLiteral("拼音码"));
        // 白云 first; the table's columns past 区镇 follow without a heading.
        QCOMPARE(rows[2].mid(0, 6),
                 (QStringList{"S00003", "广州白云集团", "白云", "广州市白云路3号", "510000", "张先生"}));
        const QStringList huake = rows[4];
        QCOMPARE(huake.value(17), GetPinyinInitials(QStringLiteral("北京华科有限公司")));
        // Indexes 18 and 19 are S and T (country, district); 20 and 21 carry Mail and AddDate with
        // no heading.
        QCOMPARE(huake.mid(18), (QStringList{"中国", "海淀", "a@b.cn", "2024-01-05"}));
        // "0000" and "-5" become numbers as typing them would; "=1+1" stays a text.
        const QStringList dongfang = rows[3];
        // A post code of "0000" is written as a number, so the sheet shows 0.
        QCOMPARE(dongfang.value(4), QStringLiteral("0"));
        QCOMPARE(dongfang.value(6), QStringLiteral("-5"));
        QCOMPARE(dongfang.value(12), QStringLiteral("=1+1"));
        // The 16-digit account keeps every digit rather than losing the last ones to a number's
        // precision.
        QCOMPARE(huake.value(16), QStringLiteral("6222000011112222"));
    }

    // A sheet made by the export comes back as new units: new numbers, recomputed pinyin codes,
    // empty Mail, AddDate and cydj; columns A and R play no part.
    void exportedSheetImportsAgain()
    {
        {
            auto conn = SqlConnection::open(dataPath());
            // Adds the extra column cydj and overwrites every PYM with XXXX, so the re-import can
            // show that neither value is carried over. The connection closes at the end of the
            // block, before the export.
            conn->execute(QStringLiteral("ALTER TABLE khxx ADD COLUMN cydj LONGTEXT"));
            conn->execute(QStringLiteral("UPDATE khxx SET cydj='运单', PYM='XXXX'"));
        }
        const QString path = folder_->file(QStringLiteral("units.xlsx"));
        ExportUnitsToSheet({}, dataPath(), path);
        ImportedUnits read = ReadUnitSheet(path, dataPath());
        QCOMPARE(read.size(), 3);
        QCOMPARE(shownColumn(read, 2).at(0), QStringLiteral("广州白云集团"));
        // Column A is not read, so the number stays empty until the save assigns one.
        QCOMPARE(shownColumn(read, 1).at(0), QString());
        QCOMPARE(shownColumn(read, PinyinColumn).at(0), QStringLiteral("<null>"));
        // List column 17 is the account; the third shown unit is 华科, because the sheet rows are in
        // short-name order.
        QCOMPARE(shownColumn(read, 17).at(2), QStringLiteral("6222000011112222"));
        QCOMPARE(shownColumn(read, 19).at(2), QStringLiteral("海淀"));
        // 东方's post code comes back as "0", as the exported sheet shows it.
        QCOMPARE(shownColumn(read, 5).at(1), QStringLiteral("0"));

        QList<int> steps;
        QCOMPARE(SaveImportedUnits(read, dataPath(), [&steps](int p) { steps << p; }), 3);
        QCOMPARE(steps.last(), 100);
        // New numbers continue after S00003. GJ and QZ are empty for the first two units because
        // kUnits gave them no values, and Mail, AddDate and cydj stay NULL.
        const QStringList added = unitRows(QStringLiteral("BH, DWMC, PYM, GJ, QZ, Mail, AddDate, cydj")).mid(3);
        QCOMPARE(added, (QStringList{"S00004|广州白云集团|" + GetPinyinInitials(QStringLiteral("广州白云集团"))
                                         + "|||<null>|<null>|<null>",
                                     "S00005|上海东方商行|" + GetPinyinInitials(QStringLiteral("上海东方商行"))
                                         + "|||<null>|<null>|<null>",
                                     "S00006|北京华科有限公司|" + GetPinyinInitials(QStringLiteral("北京华科有限公司"))
                                         + "|中国|海淀|<null>|<null>|<null>"}));
    }

    void stopRule_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("names");
        const Rows head{{"岚木打印助手V4.48"}, UnitSheetHeadings()};
        // A sheet with only the title and headings yields no units.
        QTest::newRow("no data rows") << head + Rows{} << QStringList{};
        QTest::newRow("row 3 empty ends at once") << head + Rows{{}, sheetRow("甲", "", "", "")} << QStringList{};
        // A row counts as filled only through B, D or F. Here row 4 has only C, so reading stops
        // there and 丙 on row 5 is never read.
        QTest::newRow("only C filled ends the import")
            << head + Rows{sheetRow("甲", "", "", ""), sheetRow("", "乙", "", ""), sheetRow("丙", "", "", "")}
            << QStringList{"甲"};
        // Row 3 is taken for D and row 4 for F, each with an empty name.
        QTest::newRow("B empty, D filled is taken")
            << head + Rows{sheetRow("", "", "某路", ""), sheetRow("", "", "", "某人")} << QStringList{"", ""};
        QTest::newRow("a blank counts as filled") << head + Rows{sheetRow(" ", "", "", "")} << QStringList{" "};
        // Rows 1 and 2 are skipped whatever they hold, even when their B cells look like units.
        QTest::newRow("rows 1 and 2 are not read")
            << Rows{sheetRow("标题", "", "", ""), sheetRow("单位名称", "", "", ""), sheetRow("甲", "", "", "")}
            << QStringList{"甲"};
    }
    void stopRule()
    {
        QFETCH(Rows, rows);
        QFETCH(QStringList, names);
        const QString path = folder_->file(QStringLiteral("import.xlsx"));
        test::WriteTextSheet(path, rows);
        QCOMPARE(shownColumn(ReadUnitSheet(path, dataPath()), 2), names);
    }

    // The columns B..T land in their unit members; R (the pinyin code) is dropped.
    void importColumns()
    {
        // A holds a number the import ignores; B to T get c2..c20, so each value names its sheet
        // column.
        QStringList row{"S09999"};
        for (int c = 2; c <= 20; ++c)
            row << QStringLiteral("c%1").arg(c);
        const QString path = folder_->file(QStringLiteral("import.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The title and heading lines are needed: without them the data row would sit on row 1 and
        // be skipped.
        f.write("title\nheadings\n" + row.join(u',').toUtf8() + "\n");
        f.close();
        ImportedUnits read = ReadUnitSheet(path, dataPath());
        QCOMPARE(read.size(), 1);
        QStringList shown;
        for (int k = 1; k <= UnitColumnCount; ++k)
            shown << shownColumn(read, k);
        // List column k shows sheet column k up to 17; sheet column R (c18) is dropped, so list
        // columns 18 and 19 show c19 and c20. The last two columns stay empty.
        QCOMPARE(shown, (QStringList{"",    "c2",  "c3",  "c4",  "c5",  "c6",  "c7",  "c8",  "c9", "c10", "c11",
                                     "c12", "c13", "c14", "c15", "c16", "c17", "c19", "c20", "",   ""}));
        QCOMPARE(shownColumn(read, PinyinColumn), QStringList{"<null>"});
        SaveImportedUnits(read, dataPath());
        // The stored row has the same order: c18 never reaches any field.
        QCOMPARE(unitRows(QStringLiteral("DWMC, DWJC, LXDZ, YZBM, LXR, YHSJ, YHDH, FAX, SF, DS, WEB, BZ, KH, GYS, "
                                         "KHYH, ZH, GJ, QZ"))
                     .constLast(),
                 QStringLiteral("c2|c3|c4|c5|c6|c7|c8|c9|c10|c11|c12|c13|c14|c15|c16|c17|c19|c20"));
    }

    // A value longer than its column declares (counted in characters) fails the save before any
    // unit is added, the sheet row and the column's heading in the description; one as long as
    // the column takes is saved whole.
    void valueLengths_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<QString>("refusal"); // "" when saved
        // Sheet column 2 is the name; its limit is 255.
        QTest::newRow("name as long as its column") << 2 << QString(255, u'a') << 0 << "";
        // The limit counts characters, not bytes: 255 Chinese characters take far more than 255
        // bytes in UTF-8 and are still accepted.
        QTest::newRow("255 Chinese characters") << 2 << QString(255, u'名') << 0 << "";
        QTest::newRow("name one longer") << 2 << QString(256, u'a') << 0 << "第 3 行的“单位名称”超过 255 个字符";
        // Two good rows fill sheet rows 3 and 4, so the refused row is row 5, which is 3 +
        // rowsBefore.
        QTest::newRow("after two good rows") << 4 << QString(256, u'址') << 2 << "第 5 行的“联系地址”超过 255 个字符";
        QTest::newRow("post code") << 5 << QString(51, u'1') << 0 << "第 3 行的“邮政编码”超过 50 个字符";
        QTest::newRow("customer flag") << 14 << QString(11, u'是') << 1 << "第 4 行的“是否客户”超过 10 个字符";
        QTest::newRow("district, the last column")
            << 20 << QString(300, u'区') << 0 << "第 3 行的“区镇”超过 255 个字符";
        QTest::newRow("a million characters")
            << 2 << QString(1000000, u'a') << 1 << "第 4 行的“单位名称”超过 255 个字符";
    }
    void valueLengths()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(int, rowsBefore);
        QFETCH(QString, refusal);
        QString csv =
            QStringLiteral("title\nheadings\n") + QStringLiteral(",好单位,好,某路,,某人\n").repeated(rowsBefore);
        // Twenty-one cells reach column U. B gets a name so the row is read even when the tested
        // column is not B; when it is B, the next line overwrites it.
        QStringList row(21);
        row[1] = QStringLiteral("单位");
        row[column - 1] = value;
        csv += row.join(u',') + u'\n';
        const QString path = folder_->file(QStringLiteral("import.csv"));
        writeCsv(path, csv);
        const QStringList before = unitRows();
        ImportedUnits read = ReadUnitSheet(path, dataPath());
        QCOMPARE(read.size(), rowsBefore + 1);
        if (refusal.isEmpty()) {
            QCOMPARE(SaveImportedUnits(read, dataPath()), rowsBefore + 1);
            // Sheet columns past R shift down by one field, because R is not stored: sheet column
            // 20 maps to field 19.
            const QString field = UnitColumnField(column < 18 ? column : column - 1);
            QCOMPARE(unitRows(field).constLast(), value);
            return;
        }
        try {
            SaveImportedUnits(read, dataPath());
            QFAIL("saved");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), DbErrorNumber::ValueTooLong);
            QVERIFY2(e.description().startsWith(refusal), qPrintable(e.description()));
        }
        // The refusal comes before any insert, so even the good rows of the same sheet are absent.
        QCOMPARE(unitRows(), before);
    }

    // Outside data never breaks numbering: numbers that are not "S" and digits alone, a NUL
    // inside one among them, are passed over.
    void numbersAfterOddOnes()
    {
        {
            auto conn = SqlConnection::open(dataPath());
            // Three numbers that are not "S" followed by digits alone: one with a NUL inside, one
            // with a trailing letter and one with a trailing blank. None may push the next number
            // past S00004.
            conn->execute(QStringLiteral("INSERT INTO khxx (BH, DWMC) VALUES ('S00003'||char(0)||'7', '怪'),"
                                         "('S00099A', '字母'), ('S00009 ', '空格')"));
        }
        QCOMPARE(ProposeNumberNow(), QStringLiteral("S00004"));
        UnitRecord unit;
        unit.name = QStringLiteral("新单位");
        ImportedUnits units = unitsToImport({unit, unit});
        QCOMPARE(SaveImportedUnits(units, dataPath()), 2);
        // Skips the three kUnits rows and the three odd rows; the two new units get consecutive
        // numbers.
        QCOMPARE(unitRows().mid(6), (QStringList{"S00004|新单位", "S00005|新单位"}));
    }

    // The import is not capped at the 32,767 rows of a 16-bit counter.
    void longSheetImportsWhole()
    {
        const QString path = folder_->file(QStringLiteral("long.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("t\nh\n");
        for (int i = 0; i < 40000; ++i)
            f.write(QStringLiteral(",单位%1,,地址\n").arg(i).toUtf8());
        f.close();
        ImportedUnits read = ReadUnitSheet(path, dataPath());
        QCOMPARE(read.size(), 40000);
        QCOMPARE(SaveImportedUnits(read, dataPath()), 40000);
        // 40,000 added plus the three kUnits gives 40,003 rows; the last unit is numbered S40003.
        QCOMPARE(unitRows().size(), 40003);
        QCOMPARE(unitRows().constLast(), QStringLiteral("S40003|单位39999"));
    }

    // A failure part way adds none of the units.
    void failedSaveAddsNothing()
    {
        {
            auto conn = SqlConnection::open(dataPath());
            // The trigger aborts only the third of the four inserts, after two good units were
            // already inserted.
            conn->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON khxx WHEN NEW.DWMC = '坏' "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        UnitRecord good, bad;
        good.name = QStringLiteral("好");
        bad.name = QStringLiteral("坏");
        const QStringList before = unitRows();
        ImportedUnits units = unitsToImport({good, good, bad, good});
        QVERIFY_THROWS_EXCEPTION(AppError, SaveImportedUnits(units, dataPath()));
        // The table matches its earlier state, so the two good inserts before the abort did not
        // stay.
        QCOMPARE(unitRows(), before);
    }

    // The units read wait in a scratch file that never has a name: a kill while they are read,
    // while the user decides or during the save leaves nothing of their texts behind.
    void scratchFileNeverHasAName()
    {
        QTemporaryDir scratchFolder;
        QVERIFY(scratchFolder.isValid());
        // The canonical path is used because /proc/self/fd shows targets with symlinks resolved.
        const QString folder = QFileInfo(scratchFolder.path()).canonicalFilePath();
        const bool tmpWasSet = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray tmpBefore = qgetenv("TMPDIR");
        // Qt on Unix takes its temporary folder from TMPDIR, so the scratch file lands in a folder
        // the test can watch.
        qputenv("TMPDIR", QFile::encodeName(folder));
        // Restores TMPDIR, or removes it if it was unset, however the test exits.
        const auto restoreTmp = qScopeGuard([&] { tmpWasSet ? qputenv("TMPDIR", tmpBefore) : qunsetenv("TMPDIR"); });
        QCOMPARE(QDir::tempPath(), folder);
        const auto namedInFolder = [&] {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };

        // More than the megabyte held before the file is written to, over several save batches.
        constexpr int kRows = 3000;
        QString csv = QStringLiteral("title\nheadings\n");
        for (int i = 0; i < kRows; ++i)
            csv += QStringLiteral(",单位%1,,%2,,,,,,,,,,,,,62220000%1\n").arg(i).arg(QString(200, u'址'));
        const QString path = folder_->file(QStringLiteral("import.csv"));
        writeCsv(path, csv);
        ImportedUnits read = ReadUnitSheet(path, dataPath());
        QCOMPARE(read.size(), kRows);
        QCOMPARE(namedInFolder(), QStringList());
        // Nothing named is in the folder, yet a deleted file there is still open: the scratch file
        // exists only through its descriptor.
        QVERIFY(unnamedFilesOpenIn(folder) > 0);

        QStringList namedWhileSaving;
        int steps = 0;
        bool openWhileSaving = true;
        // Checked at every progress step, so a name that exists only during one batch would still
        // be caught.
        SaveImportedUnits(read, dataPath(), [&](int) {
            ++steps;
            namedWhileSaving += namedInFolder();
            openWhileSaving = openWhileSaving && unnamedFilesOpenIn(folder) > 0;
        });
        QVERIFY(steps > 1);
        QCOMPARE(namedWhileSaving, QStringList());
        QVERIFY(openWhileSaving);
        // Read back whole through the descriptor.
        const QStringList rows = unitRows(QStringLiteral("BH, DWMC, ZH"));
        QCOMPARE(rows.size(), kRows + 3);
        // The last unit gets number 3 + 3000 = S03003 and account 62220000 followed by 2999, so
        // the texts survive the scratch file whole.
        QCOMPARE(rows.constLast(), QStringLiteral("S03003|单位2999|622200002999"));
        QCOMPARE(namedInFolder(), QStringList());
    }

    void unreadableSheet()
    {
        const QString path = folder_->file(QStringLiteral("bad.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
        f.close();
        // Bytes that are no workbook raise SheetError rather than yielding an empty import.
        QVERIFY_THROWS_EXCEPTION(SheetError, ReadUnitSheet(path, dataPath()));
    }

    // What a unit sheet stages is bounded however little of the file its texts take: a workbook
    // of a few kilobytes whose cells show one text of a million characters is read whole up to
    // the limit, and past it refused as too large.
    void stagedTextLimit_data()
    {
        QTest::addColumn<bool>("past");
        QTest::newRow("at the limit") << false;
        QTest::newRow("one character past it") << true;
    }
    void stagedTextLimit()
    {
        QFETCH(bool, past);
        // Units of eight values of 2^20 characters, B to I, as many as the limit takes; A, the
        // number, and what lies past T are not read.
        const QString million(1 << 20, u'x');
        // Each unit stages 8 × 2^20 = 8,388,608 characters; the next line checks that the limit is
        // an exact multiple of that.
        const qint64 unitsAtLimit = kStagedSheetTextLimit / (8 * million.size());
        QCOMPARE(unitsAtLimit * 8 * million.size(), kStagedSheetTextLimit);
        Rows sheet{{QStringLiteral("标题")}, UnitSheetHeadings()};
        for (qint64 u = 0; u < unitsAtLimit; ++u)
            sheet << QStringList{million} + QStringList(8, million) + QStringList(12, QString()) + QStringList{million};
        if (past)
            sheet << sheetRow(QStringLiteral("y"), {}, {}, {});
        const QString path = folder_->file(QStringLiteral("shared.xlsx"));
        QVERIFY(test::WriteSharedTextSheet(path, sheet));
        // A shared-string workbook stores the million-character text once, so the file stays small
        // while its cells stage far more text.
        QVERIFY(QFileInfo(path).size() < 64 * 1024);
        if (!past) {
            const ImportedUnits read = ReadUnitSheet(path, dataPath());
            QCOMPARE(read.size(), unitsAtLimit);
            QCOMPARE(shownColumn(read, 2).size(), unitsAtLimit);
            return;
        }
        try {
            ReadUnitSheet(path, dataPath());
            QFAIL("the sheet was read");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
            // The refused row is counted from sheet row 3, so it is row unitsAtLimit + 3.
            QCOMPARE(e.description(),
                     QStringLiteral("无法导入表格：%1（文件过大，至第 %2 行要导入的文字已超过 %3 个字符）")
                         .arg(path)
                         .arg(unitsAtLimit + 3)
                         .arg(kStagedSheetTextLimit));
        }
    }

private:
    // Calls the number proposal with no arguments, so it works on the data at dataPath(), which by
    // then holds the inserted odd numbers.
    static QString ProposeNumberNow() { return ProposeCustomerNumber(); }

    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TstUnitSheets)
#include "tst_unit_sheets.moc"
