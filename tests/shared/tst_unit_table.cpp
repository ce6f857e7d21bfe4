// The unit table's reads and writes that the printing window and the print job use: the usual
// document with and without its column, and the own unit found by its short name.
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/unit_table.h"

using namespace rz;

namespace {

void execute(const QString &sql, const QVariantList &params = {})
{
    auto conn = SqlConnection::open(MainDatabasePath());
    conn->execute(sql, params);
}

} // namespace

class TestUnitTable : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramFolder> folder_;

private slots:
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        execute("INSERT INTO khxx (BH, DWMC, DWJC) VALUES ('S00001', '甲公司', '甲'), ('S00002', '乙公司', '乙')");
    }
    void cleanup() { folder_.reset(); }

    void usualDocumentWaitsForItsColumn()
    {
        // The shipped table has no cydj: reads give nothing and a store keeps nothing.
        QCOMPARE(ReadUsualDocument("S00001"), QString());
        StoreUsualDocument("S00001", "快递单");
        QCOMPARE(ReadUsualDocument("S00001"), QString());
        QCOMPARE(ReadUsualDocument("S09999"), std::nullopt);

        QVERIFY(EnsureUsualDocumentColumn());
        QVERIFY(!EnsureUsualDocumentColumn());
        execute("INSERT INTO khxx (BH, DWMC, DWJC) VALUES ('-1', '丙公司', '丙')");
        StoreUsualDocument("S00001", "快递单");
        StoreUsualDocument("-1", "支票"); // a unit numbered like any other
        StoreUsualDocument("", "支票");   // a request's window names no unit
        QCOMPARE(ReadUsualDocument("S00001"), QStringLiteral("快递单"));
        QCOMPARE(ReadUsualDocument("-1"), QStringLiteral("支票"));
        QCOMPARE(ReadUsualDocument("S00002"), QString());
        QCOMPARE(ReadUsualDocument("S09999"), std::nullopt);
    }

    void unitByShortName_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("number"); // "" none
        QTest::newRow("exact") << "乙" << "S00002";
        QTest::newRow("first of two in table order") << "同名" << "S00003";
        QTest::newRow("letters compare without case") << "abc" << "S00005";
        QTest::newRow("none") << "丙" << "";
        QTest::newRow("statement text") << "甲' OR '1'='1" << "";
        // clang-format on
    }
    void unitByShortName()
    {
        QFETCH(QString, shortName);
        QFETCH(QString, number);
        execute("INSERT INTO khxx (BH, DWMC, DWJC) VALUES ('S00003', '同一', '同名'), ('S00004', '同二', '同名'), "
                "('S00005', 'ABC公司', 'ABC')");
        const std::optional<UnitRecord> unit = LoadUnitByShortName(shortName);
        QCOMPARE(unit ? unit->number : QString(), number);
        QCOMPARE(FindUnitNumberByShortName(shortName).value_or(QString()), number);
    }
};

RZ_TEST_MAIN(TestUnitTable)
#include "tst_unit_table.moc"
