// Print records in data/Record.mdb: the row, the field texts, the amount as Currency, and only
// the missing TX<n>, sj and JE columns added.
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "print/field_renderer.h"
#include "printing/print_records.h"
#include "rz_test.h"

using namespace rz;
using namespace rz::test;

namespace {

// Each test builds its own fixture: a temporary program folder, a template and a render document
// that reads that template, so every record the test saves lands in that folder's record database.
struct RecordFixture {
    TempProgramFolder folder;
    TemplateDocument tmpl;
    RenderDocument doc;

    // The document keeps a pointer to this object's own template, so the fixture is used where it
    // was built and not copied.
    RecordFixture() { doc.tmpl = &tmpl; }
    // Registers the field in the template and gives it a value under the same id; calling it again
    // with an id already used replaces both the field and its value.
    void field(int id, const QString &kind, const QString &value)
    {
        TemplateField f;
        f.id = id;
        f.LB = kind;
        tmpl.fields.insert(id, f);
        doc.values.insert(id, value);
    }
    // Opens a new connection on every call, so each check reads what earlier saves have already
    // written.
    std::unique_ptr<SqlConnection> open() { return SqlConnection::open(RecordDatabasePath()); }
    QStringList columns()
    {
        auto conn = open();
        // In the rows of table_info, column 1 is the column's name; the names come back in the
        // table's column order.
        SqlStatement schema(*conn, QStringLiteral("PRAGMA table_info(Record)"));
        QStringList out;
        while (schema.step())
            out << schema.value(1).toString();
        return out;
    }
    // Gives an empty map when no record has this xh. typedValue keeps SQL NULL apart from empty
    // text, which the isNull checks below depend on.
    QVariantMap row(qint64 xh)
    {
        auto conn = open();
        SqlStatement st(*conn, QStringLiteral("SELECT * FROM Record WHERE xh = ?"));
        st.bind({xh});
        QVariantMap m;
        if (!st.step())
            return m;
        for (int i = 0; i < st.columnCount(); ++i)
            m.insert(st.columnName(i), st.typedValue(i));
        return m;
    }
};

// A fixed save time lets the date and time columns be compared as exact texts.
const QDateTime kSavedAt(QDate(2026, 3, 7), QTime(9, 5, 2));

} // namespace

class TestPrintRecords : public QObject {
    Q_OBJECT
private slots:
    void rowHoldsTheDocument();
    void amount_data();
    void amount();
    void onlyMissingColumnsAreAdded();
    void oldTableGainsTimeAndAmount();
    void oneLogServesABatch();
};

void TestPrintRecords::rowHoldsTheDocument()
{
    RecordFixture fx;
    fx.field(0, QStringLiteral("作者网址"), QString());
    fx.field(1, QStringLiteral("单位名称_对方"), QStringLiteral("甲公司"));
    fx.field(2, QStringLiteral("联系人_对方"), QStringLiteral("张三"));
    fx.field(5, QStringLiteral("单位名称_对方"), QStringLiteral("乙公司")); // the last one wins
    fx.field(7, QStringLiteral("连续编号"), QStringLiteral("0009"));
    // Both saves use the same document, yet each gets its own xh.
    const qint64 first =
        SavePrintRecord(MakePrintRecordRow(fx.doc, QStringLiteral("运单"), QStringLiteral("12.5元"), kSavedAt));
    const qint64 second =
        SavePrintRecord(MakePrintRecordRow(fx.doc, QStringLiteral("运单"), QStringLiteral("1"), kSavedAt));
    QVERIFY(second != first);

    const QVariantMap r = fx.row(first);
    QCOMPARE(r.value("rq").toString(), QStringLiteral("2026-03-07"));
    QCOMPARE(r.value("sj").toString(), QStringLiteral("09:05:02"));
    QCOMPARE(r.value("djmc").toString(), QStringLiteral("运单"));
    // The name comes from field 5, not field 1: with two counterparty name fields, the later id is
    // the one stored.
    QCOMPARE(r.value("dwmc").toString(), QStringLiteral("乙公司"));
    QCOMPARE(r.value("lxr").toString(), QStringLiteral("张三"));
    QCOMPARE(r.value("JE").toString(), QStringLiteral("12.5"));
    QCOMPARE(r.value("TX0").toString(), QString());
    QVERIFY(!r.value("TX0").isNull()); // field 0 is saved like any other
    QCOMPARE(r.value("TX7").toString(), QStringLiteral("0009"));
}

void TestPrintRecords::amount_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    // The box's leading number is stored: "12.5元" gives 12.5, while empty or non-numeric text
    // gives 0. Currency keeps four decimals, so 1.23456 rounds to 1.2346.
    QTest::newRow("number with unit") << "12.5元" << "12.5";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("not a number") << "abc" << "0";
    QTest::newRow("four decimals kept") << "0.1234" << "0.1234";
    QTest::newRow("fifth decimal rounds") << "1.23456" << "1.2346";
    QTest::newRow("large amount exact") << "98765432.1" << "98765432.1";
    // clang-format on
}

void TestPrintRecords::amount()
{
    QFETCH(QString, box);
    QFETCH(QString, stored);
    RecordFixture fx;
    fx.field(1, QStringLiteral("输入框"), QStringLiteral("x"));
    const qint64 xh = SavePrintRecord(MakePrintRecordRow(fx.doc, QStringLiteral("单"), box, kSavedAt));
    QCOMPARE(fx.row(xh).value("JE").toString(), stored);
}

void TestPrintRecords::onlyMissingColumnsAreAdded()
{
    RecordFixture fx;
    {
        auto conn = fx.open();
        // Pre-creates TX0 to TX20, so of template ids 0, 1, 2 and 40 only TX40 is missing before
        // the save.
        for (int n = 0; n <= 20; ++n)
            conn->addColumn(QStringLiteral("Record"), QStringLiteral("TX%1").arg(n), sqltype::Memo);
    }
    for (int id : {0, 1, 2, 40})
        fx.field(id, QStringLiteral("输入框"), QStringLiteral("v%1").arg(id));
    const qint64 xh = SavePrintRecord(MakePrintRecordRow(fx.doc, QStringLiteral("单"), QString(), kSavedAt));
    const QStringList cols = fx.columns();
    QVERIFY(cols.contains(QStringLiteral("TX40")));
    // No filler columns are made for the gap between TX20 and TX40.
    for (int n = 21; n < 40; ++n)
        QVERIFY(!cols.contains(QStringLiteral("TX%1").arg(n)));
    const QVariantMap r = fx.row(xh);
    QCOMPARE(r.value("TX40").toString(), QStringLiteral("v40"));
    QVERIFY(r.value("TX5").isNull()); // indexes the template does not have stay empty
    // A template without counterparty fields leaves name and contact empty.
    QVERIFY(r.value("dwmc").isNull());
    QVERIFY(r.value("lxr").isNull());
}

void TestPrintRecords::oldTableGainsTimeAndAmount()
{
    RecordFixture fx;
    // A new folder's Record table has neither sj nor JE; the first save has to add both before it
    // writes the row.
    QVERIFY(!fx.columns().contains(QStringLiteral("sj")));
    QVERIFY(!fx.columns().contains(QStringLiteral("JE")));
    fx.field(3, QStringLiteral("输入框"), QStringLiteral("x"));
    const qint64 xh = SavePrintRecord(MakePrintRecordRow(fx.doc, QStringLiteral("单"), QStringLiteral("7"), kSavedAt));
    auto conn = fx.open();
    QCOMPARE(conn->declaredType(QStringLiteral("Record"), QStringLiteral("JE")), QStringLiteral("CURRENCY"));
    QVERIFY(conn->declaredType(QStringLiteral("Record"), QStringLiteral("sj")).startsWith(QStringLiteral("LONGTEXT")));
    QCOMPARE(fx.row(xh).value("JE").toString(), QStringLiteral("7"));
}

void TestPrintRecords::oneLogServesABatch()
{
    RecordFixture fx;
    fx.field(1, QStringLiteral("输入框"), QString());
    // One log serves all three saves. The value of field 1 is replaced before each save, so every
    // row holds the text field 1 had at the moment it was saved.
    PrintRecordLog log;
    QList<qint64> ids;
    for (const QString &name : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
        fx.doc.values.insert(1, name);
        ids << log.save(MakePrintRecordRow(fx.doc, QStringLiteral("单"), QString(), kSavedAt));
    }
    // The first and last rows differ, which shows that a later save does not overwrite an earlier
    // row.
    QCOMPARE(fx.row(ids.at(0)).value("TX1").toString(), QStringLiteral("一"));
    QCOMPARE(fx.row(ids.at(2)).value("TX1").toString(), QStringLiteral("三"));
}

RZ_TEST_MAIN(TestPrintRecords)
#include "tst_print_records.moc"
