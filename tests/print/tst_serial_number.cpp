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
    // Full-width figures (a Chinese input method's full-width mode) count as figures and stay
    // full width; so do a full-width sign and point.
    QTest::newRow("full width") << "００１２" << "００１３";
    QTest::newRow("full width, carry inside the width") << "００９９" << "０１００";
    QTest::newRow("full width, carry into a new figure") << "９９" << "１００";
    QTest::newRow("full width, decimals kept") << "２．５０" << "３．５０";
    QTest::newRow("full-width plus sign dropped") << "＋７" << "８";
    QTest::newRow("full-width negative") << "－０００５" << "－０００４";
    QTest::newRow("full-width negative to zero") << "－１" << "０";
    QTest::newRow("full-width negative fraction crosses zero") << "－０．２５" << "０．７５";
    QTest::newRow("full width, prefix") << "No.００９" << "No.０１０";
    QTest::newRow("full width, Chinese around") << "运单第００９号" << "运单第０１０号";
    QTest::newRow("full width, last run only") << "２０２４－００９９" << "２０２４－０１００";
    QTest::newRow("full-width blank before the number") << "　１２" << "　１３";
    // Mixed widths: each figure keeps its own, a new leading figure takes the next one's.
    QTest::newRow("mixed, carry") << "0９９" << "1００";
    QTest::newRow("mixed, new leading figure") << "９9" << "１０0";
    QTest::newRow("mixed, new leading ASCII figure") << "9９" << "10０";
    QTest::newRow("no figures, full width") << "ＡＢＣ" << "ＡＢ１";
    QTest::newRow("one full-width letter") << "Ａ" << "１";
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
