// ctest-apart: manyFieldsCount
#include "rz_test.h"
#include "sheet_texts.h"

#include "platform/sheet_writer.h"
#include "platform/sql_connection.h"
#include "platform/sql_row_binder.h"
#include "platform/staged_sheet_text.h"
#include "printing/print_data_import.h"
#include "shared/temp_table.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zip.h>

using namespace rz;

namespace {

QString tempPath() { return ProgramFolder::rel(QStringLiteral("data/temp.mdb")); }

using Rows = QList<QStringList>;

// Temp's rows in id order: "id|<column>|<column>…" for the columns named.
QStringList tempRows(const QStringList &columns)
{
    auto conn = SqlConnection::open(tempPath());
    QStringList quoted{QStringLiteral("id")};
    for (const QString &c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    SqlStatement st(*conn, QStringLiteral("SELECT %1 FROM Temp ORDER BY id").arg(quoted.join(u',')));
    QStringList rows;
    while (st.step()) {
        QStringList values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

// A batch of two units as the main window stages it.
void stageBatch()
{
    auto conn = SqlConnection::open(tempPath());
    conn->execute(QStringLiteral("INSERT INTO Temp (id, \"1\") VALUES (1, '甲'), (2, '乙')"));
}

const QStringList kHeadings{"A", "B", "C", "D", "E", "F"};

// What staging a row of these values costs in a Temp of `columns` columns, as the import counts it.
qint64 rowCost(int columns, const QStringList &values)
{
    return SqlRowFileBytes(columns, values, 1024) + kStagedColumnTimeBytes * columns;
}

// The refusal of a sheet whose row `row` passes what the sheet may stage.
QString refusal(const QString &path, qint64 row)
{
    return QStringLiteral("无法导入表格：%1（文件过大，至第 %2 行要导入的数据在临时文件中已超过 %3 MB）")
        .arg(path, QString::number(row), QString::number(StagedSheetBytesLimit(path) >> 20));
}

// Adds to the workbook a part of `bytes` random bytes, stored as they are (a picture, say).
bool PadWorkbook(const QString &path, qint64 bytes)
{
    QByteArray pad(bytes, Qt::Uninitialized);
    QRandomGenerator random(55);
    random.fillRange(reinterpret_cast<quint32 *>(pad.data()), pad.size() / qsizetype(sizeof(quint32)));
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, nullptr);
    if (!zip)
        return false;
    zip_source_t *source = zip_source_buffer(zip, pad.constData(), zip_uint64_t(pad.size()), 0);
    const zip_int64_t index = source ? zip_file_add(zip, "xl/media/image1.bin", source, 0) : -1;
    if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

} // namespace

class TstPrintDataImport : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        stageBatch();
    }
    void cleanup() { folder_.reset(); }

    void sheets_data()
    {
        QTest::addColumn<Rows>("sheet");
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<qint64>("documents");
        QTest::addColumn<QStringList>("rows");
        const QStringList cols{"0", "1", "2"};
        QTest::newRow("five rows") << Rows{kHeadings,      {"a1", "b1"},           {"a2"},
                                           {"", "", "c3"}, {"", "", "", "", "e4"}, {"a5", "", "", "", "", "f5"}}
                                   << QList<int>{0, 1, 2} << qint64(5)
                                   << QStringList{"1|a1|b1|", "2|a2||", "3|||c3", "4|||", "5|a5||"};
        QTest::newRow("stop rule looks at A, C and E, not the fields")
            << Rows{kHeadings, {"a1"}, {"", "b2", "", "d2"}, {"a3"}} << QList<int>{0, 1, 2} << qint64(1)
            << QStringList{"1|a1||"};
        QTest::newRow("a cell of blanks counts as data")
            << Rows{kHeadings, {"", "", " "}, {"a2"}} << QList<int>{0} << qint64(2) << QStringList{"1|", "2|a2"};
        QTest::newRow("sparse fields take their own columns")
            << Rows{kHeadings + QStringList(30, QStringLiteral("h")),
                    QStringList{"A", "B", "C", "D", "E", "F"} + QStringList(24, QString()) + QStringList{"AE"}}
            << QList<int>{30, 0, 1, 5} << qint64(1) << QStringList{"1|A|B|F|AE"};
        // The writer keeps "_xD800_" as typed, and a workbook reads it as the escape of a lone
        // surrogate, which is no character: Temp stores U+FFFD for it, not "?".
        QTest::newRow("lone surrogate") << Rows{kHeadings, {"a_xD800_b"}} << QList<int>{0} << qint64(1)
                                        << QStringList{QStringLiteral("1|a\uFFFDb")};
        // Each row stores its own texts, whatever the rows before held in the same columns: long
        // and short, filled and empty in turn, beyond the basic plane.
        const QString longText = QStringLiteral("长").repeated(5000);
        QTest::newRow("texts from row to row")
            << Rows{kHeadings, {"a1", longText, "", "x"}, {"a2", "", "c2"}, {"a3", "\U0001F600b", "", "d3"}, {"a4"}}
            << QList<int>{0, 1, 2, 3} << qint64(4)
            << QStringList{"1|a1|" + longText + "||x", "2|a2||c2|", QStringLiteral("3|a3|\U0001F600b||d3"), "4|a4|||"};
    }
    void sheets()
    {
        QFETCH(Rows, sheet);
        QFETCH(QList<int>, fields);
        QFETCH(qint64, documents);
        QFETCH(QStringList, rows);
        const QString path = folder_->file(QStringLiteral("data.xlsx"));
        test::WriteTextSheet(path, sheet);
        QCOMPARE(ImportPrintDataSheet(path, fields, tempPath()), documents);
        QStringList columns;
        QList<int> sorted = fields;
        std::sort(sorted.begin(), sorted.end());
        for (int id : sorted)
            columns << QString::number(id);
        QCOMPARE(tempRows(columns), rows);
    }

    // Columns the template has and Temp lacks are added as Memo columns.
    void missingColumnsAdded()
    {
        const QString path = folder_->file(QStringLiteral("data.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("h\na" + QByteArray(",").repeated(40) + "x\n");
        f.write("y\n");
        f.close();
        QCOMPARE(ImportPrintDataSheet(path, {0, 40, 16}, tempPath()), 2);
        auto conn = SqlConnection::open(tempPath());
        QCOMPARE(conn->declaredType(QStringLiteral("Temp"), QStringLiteral("40")).toUpper(),
                 QStringLiteral("LONGTEXT"));
        QVERIFY(!conn->declaredType(QStringLiteral("Temp"), QStringLiteral("16")).isEmpty());
        QCOMPARE(tempRows({"0", "40"}), (QStringList{"1|a|x", "2|y|"}));
    }

    // An import is counted on its own template's columns, whatever an import before it added:
    // after one on a template of 998 fields, 70,000 lines of one field stage as into a fresh
    // temp.mdb, in as large a file. Before, each of those rows was counted with the 998 columns,
    // some 4 KB, and the sheet was refused at row 59,617.
    void laterImportCountsItsOwnColumns()
    {
        const QString fresh = folder_->file(QStringLiteral("fresh.mdb"));
        QVERIFY(QFile::copy(tempPath(), fresh));
        QList<int> wide;
        for (int id = 0; id < 998; ++id)
            wide << id;
        const QString widePath = folder_->file(QStringLiteral("wide.csv"));
        QFile wideSheet(widePath);
        QVERIFY(wideSheet.open(QIODevice::WriteOnly));
        wideSheet.write("h\na" + QByteArray(",b").repeated(997) + "\n");
        wideSheet.close();
        QCOMPARE(ImportPrintDataSheet(widePath, wide, tempPath()), 1);

        const qint64 lines = 70000;
        const QString path = folder_->file(QStringLiteral("lines.csv"));
        QFile sheet(path);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("h\n" + QByteArray("a\n").repeated(lines));
        sheet.close();
        QCOMPARE(ImportPrintDataSheet(path, {0}, fresh), lines);
        try {
            QCOMPARE(ImportPrintDataSheet(path, {0}, tempPath()), lines);
        } catch (const SheetError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QCOMPARE(QFileInfo(tempPath()).size(), QFileInfo(fresh).size());
        QCOMPARE(tempRows({"0"}).constLast(), QStringLiteral("70000|a"));
    }

    // Nothing to print, an unreadable file or a failure part way leave the staged batch whole.
    void failedImportKeepsTheBatch_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no data rows") << "empty";
        QTest::newRow("unreadable file") << "garbage";
        QTest::newRow("failure part way") << "trigger";
    }
    void failedImportKeepsTheBatch()
    {
        QFETCH(QString, fault);
        const QString path = folder_->file(QStringLiteral("data.xls"));
        if (fault == u"garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a workbook");
        } else {
            test::WriteTextSheet(path, fault == u"empty" ? Rows{kHeadings, {"", "b"}} : Rows{kHeadings, {"a"}, {"坏"}});
        }
        if (fault == u"trigger") {
            auto conn = SqlConnection::open(tempPath());
            conn->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Temp WHEN NEW.\"0\" = '坏' "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        const QStringList before = tempRows({"1"});
        try {
            QCOMPARE(ImportPrintDataSheet(path, {0, 1}, tempPath()), 0);
            QCOMPARE(fault, QStringLiteral("empty"));
        } catch (const AppError &) {
            QVERIFY(fault != u"empty");
        }
        QCOMPARE(tempRows({"1"}), before);
        QCOMPARE(before.size(), 2);
    }

    // Row numbers are not 16-bit: a sheet past row 32,767 is read whole.
    void longSheet()
    {
        const QString path = folder_->file(QStringLiteral("long.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("h\n");
        for (int i = 1; i <= 40000; ++i)
            f.write(QByteArray::number(i) + ",x\n");
        f.close();
        QCOMPARE(ImportPrintDataSheet(path, {0, 1}, tempPath()), 40000);
        QCOMPARE(tempRows({"0"}).constLast(), QStringLiteral("40000|40000"));
    }

    // Long texts a workbook of a few kilobytes shows in many cells stage whole up to what the
    // reader hands over: rows of eight cells of 2^20 characters in B to I (fields 1 to 8).
    void longSharedTextsStage()
    {
        const QString million(1 << 20, u'x');
        const qint64 rows = 4; // 2^25 characters
        Rows sheet{kHeadings};
        for (qint64 r = 0; r < rows; ++r)
            sheet << QStringList{QStringLiteral("行%1").arg(r + 1)} + QStringList(8, million);
        const QString path = folder_->file(QStringLiteral("shared.xlsx"));
        QVERIFY(test::WriteSharedTextSheet(path, sheet));
        QVERIFY(QFileInfo(path).size() < 64 * 1024);
        const QList<int> fields{1, 2, 3, 4, 5, 6, 7, 8, 9};
        QCOMPARE(ImportPrintDataSheet(path, fields, tempPath()), rows);
        auto conn = SqlConnection::open(tempPath());
        QCOMPARE(conn->selectValue(QStringLiteral("SELECT count(*) FROM Temp WHERE \"1\" = ? AND \"8\" = ? "
                                                  "AND \"9\" = '' AND id BETWEEN 1 AND ?"),
                                   {million, million, rows})
                     .toLongLong(),
                 rows);
    }

    // A row staged holds a column for every field of the template, empty or not, and those count
    // with its texts: short rows of a small file on a template of many fields stage whole up to
    // the limit, and a row past it is refused, nothing staged. Before, the 2 MB of lines took
    // 345 MB of temp.mdb, the 2 MB workbook 273 MB, each in some 15 s.
    void manyFieldsCount_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fields");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("atLimit"); // as many rows as the limit takes, else all a sheet takes
        QTest::newRow("lines \"a\" up to the limit, 250 fields") << "letters.csv" << 250 << "a" << true;
        QTest::newRow("2 MB of lines \"a\", 250 fields") << "letters.csv" << 250 << "a" << false;
        QTest::newRow("workbook of a short text in each row, 100 fields")
            << "short.xlsx" << 100 << QString(32, QChar(0x4E2D)) << false;
        // Past 32 MB a file may stage what a CSV of its bytes stages at most, and a workbook, packed
        // far tighter, no more: the lines of letters, with a picture that takes 36 MB.
        QTest::newRow("36 MB workbook of letters, 250 fields") << "large.xlsx" << 250 << "a" << false;
    }
    void manyFieldsCount()
    {
        QFETCH(QString, file);
        QFETCH(int, fields);
        QFETCH(QString, text);
        QFETCH(bool, atLimit);
        QList<int> ids;
        for (int id = 0; id < fields; ++id)
            ids << id;
        // Temp's 16 columns, and one for field 0 and each field past 15.
        const QStringList values = QStringList{text} + QStringList(fields - 1);
        const bool large = file.startsWith(u"large");
        const qint64 cost = rowCost(fields + 1, values);
        const qint64 lines = atLimit ? kStagedSheetBytesLimit / cost + 1 : kSheetMaxRows - 1; // with the headings
        const QString path = folder_->file(file);
        if (file.endsWith(u".csv")) {
            QFile csv(path);
            QVERIFY(csv.open(QIODevice::WriteOnly));
            QCOMPARE(csv.write((text + QLatin1Char('\n')).toUtf8().repeated(lines)), 2 * lines);
        } else {
            QVERIFY(test::WriteSharedTextSheet(path, Rows(lines, {text})));
        }
        if (large) {
            QVERIFY(PadWorkbook(path, (36 << 20) - QFileInfo(path).size()));
            QCOMPARE(StagedSheetBytesLimit(path), kStagedBytesPerFileByte * SheetFileBytesHeld(path));
            QVERIFY(SheetFileBytesHeld(path) > (36 << 20) - 4096);
        } else {
            QVERIFY(QFileInfo(path).size() < 10'000'000);
            QCOMPARE(StagedSheetBytesLimit(path), kStagedSheetBytesLimit);
        }
        const qint64 rowsAtLimit = StagedSheetBytesLimit(path) / cost;
        QVERIFY(atLimit ? rowsAtLimit == lines - 1 : rowsAtLimit < lines - 1);
        const QStringList before = tempRows({"1"});
        if (atLimit) {
            QCOMPARE(ImportPrintDataSheet(path, ids, tempPath()), rowsAtLimit);
            QVERIFY(QFileInfo(tempPath()).size() <= kStagedSheetBytesLimit);
            return;
        }
        try {
            ImportPrintDataSheet(path, ids, tempPath());
            QFAIL("the sheet was staged");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
            QCOMPARE(e.description(), refusal(path, rowsAtLimit + 2));
        }
        QCOMPARE(tempRows({"1"}), before);
        QVERIFY(QFileInfo(tempPath()).size() < (1 << 20));
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TstPrintDataImport)
#include "tst_print_data_import.moc"
