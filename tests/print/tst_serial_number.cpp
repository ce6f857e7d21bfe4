// The next serial number after a printed document.
#include "print/serial_number.h"
#include "rz_test.h"

using namespace rz;

class TestSerialNumber : public QObject {
    Q_OBJECT
private slots:
    void next_data();
    void next();
};

void TestSerialNumber::next_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("expected");
    // Plain numbers keep their width and decimals.
    QTest::newRow("leading zeros") << "0009" << "0010";
    QTest::newRow("carry into a new figure") << "99" << "100";
    QTest::newRow("carry inside the width") << "0099" << "0100";
    QTest::newRow("decimals kept") << "2.50" << "3.50";
    QTest::newRow("one decimal") << "12.5" << "13.5";
    QTest::newRow("zero") << "0" << "1";
    QTest::newRow("plus sign dropped") << "+7" << "8";
    QTest::newRow("negative") << "-0005" << "-0004";
    QTest::newRow("negative to zero") << "-1" << "0";
    QTest::newRow("negative fraction crosses zero") << "-0.25" << "0.75";
    QTest::newRow("long number, no overflow") << "99999999999999999999" << "100000000000000000000";
    // Letters around figures: the last run of figures goes up.
    QTest::newRow("prefix") << "A009" << "A010";
    QTest::newRow("suffix") << "009A" << "010A";
    QTest::newRow("prefix with point") << "No.0009" << "No.0010";
    QTest::newRow("prefix carry") << "A99" << "A100";
    QTest::newRow("last run only") << "2024-0099" << "2024-0100";
    QTest::newRow("Chinese around") << "运单第0009号" << "运单第0010号";
    QTest::newRow("blank before the number") << " 12" << " 13";
    // No figures: read as 0, so "1" behind the text's leading characters.
    QTest::newRow("no figures") << "ABC" << "AB1";
    QTest::newRow("one letter") << "A" << "1";
    QTest::newRow("empty") << "" << "1";
    // clang-format on
}

void TestSerialNumber::next()
{
    QFETCH(QString, old);
    QFETCH(QString, expected);
    QCOMPARE(NextSerialNumber(old), expected);
}

RZ_TEST_MAIN(TestSerialNumber)
#include "tst_serial_number.moc"
