// The print records browser's list without its window: the query the search forms, the listed
// records and their columns, texts read as rows are shown, sorting, ticks, the delete in one
// transaction, and the settings of section Record.
#include "print_records_fixture.h"
#include "rz_test.h"

#include "platform/program_folder.h"
#include "printing/print_record_browser_settings.h"
#include "printing/print_record_list_model.h"
#include "printing/print_record_query.h"
#include "printing/print_record_store.h"
#include "shared/ini_settings.h"

#include <QFile>
#include <QSignalSpy>

using namespace rz;
using test::RecordRow;

namespace {

const QString kWaybill = QStringLiteral("快递单");
const QString kCheque = QStringLiteral("支票");

// Six records; listed for 快递单 newest date first, and the last saved first within a date:
// 6, 3, 2, 4, 1.
QList<qint64> seedRecords()
{
    auto row = [](const char *date, const QString &doc, const char *unit, const char *contact, QVariant amount) {
        RecordRow r;
        r.date = QString::fromUtf8(date);
        r.document = doc;
        r.unit = QString::fromUtf8(unit);
        r.contact = QString::fromUtf8(contact);
        r.amount = amount;
        return r;
    };
    return test::insertRecords({
        row("2010-06-02", kWaybill, "北京远方贸易", "李四", QVariant(100)),
        row("2010-07-15", kWaybill, "上海ABC Ltd", "王五", QVariant(QStringLiteral("12.5"))),
        row("2011-06-20", kWaybill, "远方100%公司", "张三", QVariant()),
        row("2010-06-02", kWaybill, "杭州_公司", "李四四", QVariant(0.29)),
        row("2012-01-01", kCheque, "北京远方贸易", "李四", QVariant(1)),
        row("2011-06-20", kWaybill, "abc shop", "", QVariant(7)),
    });
}

QString listedNumbers(const PrintRecordListModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.textAt(r, 1);
    return out.join(u',');
}

} // namespace

class TestPrintRecordList : public QObject {
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void listColumns();
    void oldFileGainsAmountAndIndex();
    void rowsAreReadAsTheyAreShown();
    void sortByColumnText();
    void deleteIsOneTransaction();
    void columnWidthsAndTick_data();
    void columnWidthsAndTick();
};

void TestPrintRecordList::search_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("listed");
    QTest::newRow("all of the document") << kWaybill << "" << "" << "6,3,2,4,1";
    QTest::newRow("category without text") << kWaybill << "单位名称" << "" << "6,3,2,4,1";
    QTest::newRow("text without category") << kWaybill << "" << "远方" << "6,3,2,4,1";
    QTest::newRow("month of a year") << kWaybill << "打印日期" << "2010-06" << "4,1";
    QTest::newRow("every June") << kWaybill << "打印日期" << "-06-" << "6,3,4,1";
    QTest::newRow("unit name contains") << kWaybill << "单位名称" << "远方" << "3,1";
    QTest::newRow("latin letters in any case") << kWaybill << "单位名称" << "ABC" << "6,2";
    QTest::newRow("% is a wildcard") << kWaybill << "单位名称" << "远方%公司" << "3";
    QTest::newRow("_ is a wildcard") << kWaybill << "单位名称" << "上海_BC" << "2";
    QTest::newRow("quote is plain text") << kWaybill << "单位名称" << "' OR '1'='1" << "";
    QTest::newRow("contact contains") << kWaybill << "联系人" << "李四" << "4,1";
    QTest::newRow("unknown category lists all") << kWaybill << "金额" << "100" << "6,3,2,4,1";
    QTest::newRow("another document") << kCheque << "单位名称" << "远方" << "5";
    QTest::newRow("no such document") << "收据" << "" << "" << "";
    QTest::newRow("no document at all") << "" << "" << "" << "";
    // clang-format on
}

void TestPrintRecordList::search()
{
    QFETCH(QString, document);
    QFETCH(QString, category);
    QFETCH(QString, text);
    QFETCH(QString, listed);
    test::TempProgramFolder folder;
    seedRecords();
    PrintRecordListModel m;
    m.load(MakePrintRecordQuery(document, category, text));
    QCOMPARE(listedNumbers(m), listed);
    // The export reads the same records in the same order.
    const std::vector<qint64> numbers = ReadPrintRecordNumbers(m.query());
    QCOMPARE(static_cast<int>(numbers.size()), m.rowCount());
}

void TestPrintRecordList::listColumns()
{
    test::TempProgramFolder folder;
    seedRecords();
    PrintRecordListModel m;
    m.load(MakePrintRecordQuery(kWaybill, {}, {}));
    QCOMPARE(m.columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers.join(u','), QStringLiteral("编号,打印日期,单据名称,单位名称,联系人,金额"));
    auto row = [&m](int r) {
        QStringList cells;
        for (int c = 1; c <= 6; ++c)
            cells << m.textAt(r, c);
        return cells.join(u'|');
    };
    QCOMPARE(row(0), QStringLiteral("6|2011-06-20|快递单|abc shop||7"));
    QCOMPARE(row(1), QStringLiteral("3|2011-06-20|快递单|远方100%公司|张三|"));
    QCOMPARE(row(2), QStringLiteral("2|2010-07-15|快递单|上海ABC Ltd|王五|12.5"));
    QCOMPARE(row(3), QStringLiteral("4|2010-06-02|快递单|杭州_公司|李四四|0.29"));
    QCOMPARE(row(4), QStringLiteral("1|2010-06-02|快递单|北京远方贸易|李四|100"));
    QCOMPARE(m.data(m.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    QCOMPARE(PrintRecordCountText(m.rowCount()), QStringLiteral(" 共有 5 条记录被找到！"));
}

// A file from before the amount column and the list's index gets both at the first listing.
void TestPrintRecordList::oldFileGainsAmountAndIndex()
{
    test::TempProgramFolder folder;
    auto indexCount = [] {
        auto conn = SqlConnection::open(RecordDatabasePath());
        SqlStatement st(*conn, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Record_list'"));
        return st.step() ? st.value(0).toInt() : -1;
    };
    {
        auto conn = SqlConnection::open(RecordDatabasePath());
        conn->execute(QStringLiteral("DROP INDEX IF EXISTS Record_list"));
        conn->execute(QStringLiteral("insert into Record (rq, djmc) values ('2010-01-01', ?)"), {kWaybill});
        QVERIFY(conn->declaredType(QStringLiteral("Record"), QStringLiteral("JE")).isEmpty());
    }
    QCOMPARE(indexCount(), 0);
    PrintRecordListModel m;
    m.load(MakePrintRecordQuery(kWaybill, {}, {}));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.textAt(0, 6), QString());
    QCOMPARE(indexCount(), 1);
    auto conn = SqlConnection::open(RecordDatabasePath());
    QCOMPARE(conn->declaredType(QStringLiteral("Record"), QStringLiteral("JE")), QStringLiteral("CURRENCY"));
}

// Texts are read a page of rows at a time when a row is first shown: a record deleted after the
// listing shows only its number, and a file that cannot be read any more is reported once.
void TestPrintRecordList::rowsAreReadAsTheyAreShown()
{
    test::TempProgramFolder folder;
    QList<RecordRow> rows;
    for (int i = 0; i < 3 * PrintRecordListModel::PageRows; ++i) {
        RecordRow r;
        r.date = QStringLiteral("2020-01-01");
        r.document = kWaybill;
        r.unit = QStringLiteral("单位%1").arg(i);
        rows << r;
    }
    test::insertRecords(rows);
    PrintRecordListModel m;
    m.load(MakePrintRecordQuery(kWaybill, {}, {}));
    QCOMPARE(m.rowCount(), rows.size());
    QCOMPARE(m.textAt(0, 4), QStringLiteral("单位%1").arg(rows.size() - 1));

    // Deleted after the listing, before its page is shown.
    const int gone = PrintRecordListModel::PageRows + 5;
    QCOMPARE(DeletePrintRecords({m.numberAt(gone)}), 1);
    QCOMPARE(m.textAt(gone, 1), QString::number(m.numberAt(gone)));
    QCOMPARE(m.textAt(gone, 4), QString());
    QCOMPARE(m.textAt(gone + 1, 4), QStringLiteral("单位%1").arg(rows.size() - 2 - gone));

    // The file goes away: the last page shows numbers only, and the failure is told once.
    QSignalSpy failed(&m, &PrintRecordListModel::readFailed);
    QVERIFY(QFile::remove(RecordDatabasePath()));
    const int last = m.rowCount() - 1;
    QCOMPARE(m.textAt(last, 4), QString());
    QCOMPARE(m.textAt(last - PrintRecordListModel::PageRows, 4),
             QStringLiteral("单位%1").arg(PrintRecordListModel::PageRows));
    QVERIFY(failed.wait(1000));
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.first().first().value<Notice>().text.startsWith(QStringLiteral("错误3024:")));
    QCOMPARE(m.textAt(last, 1), QString::number(m.numberAt(last)));
}

// A header click sorts the shown rows by that column's text, equal texts keeping their order;
// the query's order is not touched, and later refills come sorted the same way.
void TestPrintRecordList::sortByColumnText()
{
    test::TempProgramFolder folder;
    seedRecords();
    PrintRecordListModel m;
    const PrintRecordQuery all = MakePrintRecordQuery(kWaybill, {}, {});
    m.load(all);
    m.sort(1, Qt::AscendingOrder);
    QCOMPARE(listedNumbers(m), QStringLiteral("4,1,2,6,3"));
    m.sort(1, Qt::DescendingOrder);
    QCOMPARE(listedNumbers(m), QStringLiteral("6,3,2,4,1"));
    m.sort(5, Qt::AscendingOrder); // amounts as text: "" < 0.29 < 100 < 12.5 < 7
    QCOMPARE(listedNumbers(m), QStringLiteral("3,4,1,2,6"));
    QCOMPARE(m.textAt(0, 6), QString());
    QCOMPARE(m.textAt(4, 6), QStringLiteral("7"));
    QCOMPARE(m.query(), all);

    m.setTicked(0, true);
    m.setTicked(3, true);
    QCOMPARE(m.tickedNumbers(), (QList<qint64>{3, 2}));

    m.load(MakePrintRecordQuery(kWaybill, QStringLiteral("打印日期"), QStringLiteral("2010")));
    QCOMPARE(listedNumbers(m), QStringLiteral("4,1,2"));
    QVERIFY(m.tickedNumbers().isEmpty()); // ticks go with the rows
}

void TestPrintRecordList::deleteIsOneTransaction()
{
    test::TempProgramFolder folder;
    seedRecords();
    QCOMPARE(DeletePrintRecords({1, 4, 999}), 2); // a record already gone is skipped
    PrintRecordListModel m;
    m.load(MakePrintRecordQuery(kWaybill, {}, {}));
    QCOMPARE(listedNumbers(m), QStringLiteral("6,3,2"));

    // A failure on the second record deletes none of them.
    {
        auto conn = SqlConnection::open(RecordDatabasePath());
        conn->execute(QStringLiteral("CREATE TRIGGER keep3 BEFORE DELETE ON Record WHEN old.xh = 3 "
                                     "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    }
    QVERIFY_THROWS_EXCEPTION(DbError, DeletePrintRecords({6, 3}));
    m.load(MakePrintRecordQuery(kWaybill, {}, {}));
    QCOMPARE(listedNumbers(m), QStringLiteral("6,3,2"));
}

void TestPrintRecordList::columnWidthsAndTick_data()
{
    // One row per line, as tables read best. "-" leaves the key out.
    // clang-format off
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("no keys") << "-" << 500.0 << "-" << false;
    QTest::newRow("narrow raised") << "300" << 500.0 << "0" << false;
    QTest::newRow("exactly 500") << "500" << 500.0 << "1" << true;
    QTest::newRow("wider kept") << "800" << 800.0 << "1" << true;
    QTest::newRow("decimal width") << "1234.5" << 1234.5 << "2" << true;
    QTest::newRow("leading number") << "1440twips" << 1440.0 << "x" << false;
    QTest::newRow("no number") << "wide" << 500.0 << "" << false;
    // clang-format on
}

void TestPrintRecordList::columnWidthsAndTick()
{
    QFETCH(QString, stored);
    QFETCH(double, width);
    QFETCH(QString, exit);
    QFETCH(bool, ticked);
    test::TempProgramFolder folder;
    const QString ini = DataIniPath();
    if (stored != u"-")
        WriteIniValue(ini, PrintRecordSection, QStringLiteral("3"), stored);
    if (exit != u"-")
        WriteIniValue(ini, PrintRecordSection, QStringLiteral("Exit"), exit);
    const PrintRecordColumnWidths widths = ReadPrintRecordColumnWidths(ini);
    QCOMPARE(widths[2].value(), width);
    QCOMPARE(widths[0].value(), MinPrintRecordColumnWidth.value());
    QCOMPARE(ReadCloseAfterReprint(ini), ticked);

    // Written back as read.
    WritePrintRecordColumnWidths(ini, widths);
    QCOMPARE(ReadIniValue(ini, PrintRecordSection, QStringLiteral("3")), ColumnWidthText(Twips(width)));
    QCOMPARE(ReadPrintRecordColumnWidths(ini), widths);
    WriteCloseAfterReprint(ini, !ticked);
    QCOMPARE(ReadIniValue(ini, PrintRecordSection, QStringLiteral("Exit")),
             ticked ? QStringLiteral("0") : QStringLiteral("1"));
}

RZ_TEST_MAIN(TestPrintRecordList)
#include "tst_print_record_list.moc"
