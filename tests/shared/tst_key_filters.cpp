// The amount boxes' key rule: which typed characters the 金额 box and an amount field of the
// printing page take, drop or turn into deleting the selection.
#include "rz_test.h"

#include "shared/key_filters.h"

using rz::AmountKey;

class TestKeyFilters : public QObject {
    Q_OBJECT
private slots:
    void amountKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("field");
        const int take = int(AmountKey::Take), swallow = int(AmountKey::Swallow), refuse = int(AmountKey::Refuse),
                  blank = int(AmountKey::RefuseDeletingSelection);
        // One row per line, as tables read best.
        // clang-format off
        QTest::newRow("figure") << "7" << "12" << take << take;
        QTest::newRow("first point") << "." << "12" << take << take;
        QTest::newRow("point into empty") << "." << "" << take << take;
        QTest::newRow("second point") << "." << "1.5" << refuse << refuse;
        QTest::newRow("Enter: box takes, field swallows") << "\r" << "12" << take << swallow;
        QTest::newRow("Backspace") << "\b" << "12" << take << take;
        QTest::newRow("Tab") << "\t" << "12" << take << take;
        QTest::newRow("Delete") << "\x7f" << "12" << take << take;
        QTest::newRow("blank") << " " << "12" << blank << blank;
        QTest::newRow("minus") << "-" << "12" << refuse << refuse;
        QTest::newRow("letter") << "e" << "12" << refuse << refuse;
        QTest::newRow("comma") << "," << "1" << refuse << refuse;
        QTest::newRow("full-width point") << "。" << "1" << refuse << refuse;
        QTest::newRow("yuan sign") << "￥" << "" << refuse << refuse;
        // clang-format on
    }
    void amountKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, box);
        QFETCH(int, field);
        QCOMPARE(int(rz::FilterAmountBoxKey(typed.at(0), text)), box);
        QCOMPARE(int(rz::FilterAmountFieldKey(typed.at(0), text)), field);
    }
};

RZ_TEST_MAIN(TestKeyFilters)
#include "tst_key_filters.moc"
