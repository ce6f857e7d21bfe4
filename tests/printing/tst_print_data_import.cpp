#include "rz_test.h"
#include "sheet_texts.h"

#include "platform/sheet_writer.h"
#include "platform/sql_connection.h"
#include "platform/staged_sheet_text.h"
#include "printing/print_data_import.h"

#include <QFile>
#include <QFileInfo>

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

    // Columns the template has and Temp lacks are added as Memo columns; they stay.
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

    // What a sheet stages is bounded however little of the file its texts take: a workbook of a few
    // kilobytes whose cells show one text of a million characters is staged whole up to the limit,
    // and past it refused as too large, Temp left as it was.
    void stagedTextLimit_data()
    {
        QTest::addColumn<bool>("past");
        QTest::newRow("at the limit") << false;
        QTest::newRow("one character past it") << true;
    }
    void stagedTextLimit()
    {
        QFETCH(bool, past);
        // Rows of eight cells of 2^20 characters in B to I (fields 1 to 8), as many as the limit takes.
        const QString million(1 << 20, u'x');
        const qint64 rowsAtLimit = kStagedSheetTextLimit / (8 * million.size());
        QCOMPARE(rowsAtLimit * 8 * million.size(), kStagedSheetTextLimit);
        Rows sheet{kHeadings};
        for (qint64 r = 0; r < rowsAtLimit; ++r)
            sheet << QStringList{QStringLiteral("行%1").arg(r + 1)} + QStringList(8, million);
        if (past)
            sheet << QStringList{QStringLiteral("末行"), QStringLiteral("y")};
        const QString path = folder_->file(QStringLiteral("shared.xlsx"));
        QVERIFY(test::WriteSharedTextSheet(path, sheet));
        QVERIFY(QFileInfo(path).size() < 64 * 1024);
        const QList<int> fields{1, 2, 3, 4, 5, 6, 7, 8, 9};
        const QStringList before = tempRows({"1"});
        if (!past) {
            QCOMPARE(ImportPrintDataSheet(path, fields, tempPath()), rowsAtLimit);
            auto conn = SqlConnection::open(tempPath());
            QCOMPARE(conn->selectValue(QStringLiteral("SELECT count(*) FROM Temp WHERE \"1\" = ? AND \"8\" = ? "
                                                      "AND \"9\" = '' AND id BETWEEN 1 AND ?"),
                                       {million, million, rowsAtLimit})
                         .toLongLong(),
                     rowsAtLimit);
            return;
        }
        try {
            ImportPrintDataSheet(path, fields, tempPath());
            QFAIL("the sheet was staged");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
            QCOMPARE(e.description(),
                     QStringLiteral("无法导入表格：%1（文件过大，至第 %2 行要导入的文字已超过 %3 个字符）")
                         .arg(path)
                         .arg(rowsAtLimit + 2)
                         .arg(kStagedSheetTextLimit));
        }
        QCOMPARE(tempRows({"1"}), before);
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TstPrintDataImport)
#include "tst_print_data_import.moc"
