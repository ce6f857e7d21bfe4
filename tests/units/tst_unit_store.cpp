// Unit numbers and the store behind the unit editor: numbering past S99999 and over odd
// numbers, allocation inside the save's transaction, edits that touch only their own row, and
// saves that fail without changing anything, values longer than their columns among them.
#include "rz_test.h"

#include "platform/db_error.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/unit_numbering.h"
#include "shared/unit_table.h"

#include <algorithm>

using namespace rz;

namespace {

QString dataPath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

void addNumbers(const QStringList &numbers)
{
    auto conn = SqlConnection::open(dataPath());
    for (const QString &n : numbers)
        conn->execute(QStringLiteral("insert into khxx (BH, DWMC) values (?, ?)"), {n, QStringLiteral("某单位")});
}

int rowCount(const QString &where = QString(), const QVariantList &params = {})
{
    auto conn = SqlConnection::open(dataPath());
    SqlStatement st(*conn, QStringLiteral("select count(*) from khxx ") + where);
    st.bind(params);
    st.step();
    return st.value(0).toInt();
}

UnitRecord sampleUnit(const QString &name)
{
    UnitRecord r;
    r.name = name;
    r.shortName = name.left(4);
    r.contact = QStringLiteral("张三");
    r.customerFlag = kUnitFlagYes;
    r.supplierFlag = kUnitFlagNo;
    r.country = kDefaultCountry;
    r.remark = QStringLiteral("第一行\n第二行 ");
    r.addedDate = QStringLiteral("2026-12-14");
    return r;
}

} // namespace

class TestUnitStore : public QObject {
    Q_OBJECT
private slots:
    void numberAfter_data();
    void numberAfter();
    void nextNumberFromTheTable_data();
    void nextNumberFromTheTable();
    void numbersAreUniqueInTheTable();
    void newUnitIsAddedUnderAnAllocatedNumber();
    void twoEditorsNeverShareANumber();
    void editChangesOnlyItsOwnRow();
    void editOfADeletedUnitAddsNothing();
    void numberTakenByAnotherUnitIsNotOverwritten();
    void failingSaveChangesNothing();
    void overLongValueSavesNothing_data();
    void overLongValueSavesNothing();
    void deleteRemovesOnlyThatUnit();
};

void TestUnitStore::numberAfter_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("highest");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << QString() << u"S00001"_qs;
    QTest::newRow("S00009") << u"S00009"_qs << u"S00010"_qs;
    QTest::newRow("S00041") << u"S00041"_qs << u"S00042"_qs;
    QTest::newRow("S00999") << u"S00999"_qs << u"S01000"_qs;
    QTest::newRow("S99999") << u"S99999"_qs << u"S100000"_qs;
    QTest::newRow("S100000") << u"S100000"_qs << u"S100001"_qs;
    QTest::newRow("short number") << u"S7"_qs << u"S00008"_qs;
    QTest::newRow("extra zeros") << u"S0000012"_qs << u"S00013"_qs;
    QTest::newRow("beyond 64 bits") << u"S99999999999999999999999"_qs << u"S100000000000000000000000"_qs;
    QTest::newRow("lower-case s") << u"s00005"_qs << u"S00006"_qs;
    QTest::newRow("not a plain number") << u"S00012A"_qs << u"S00001"_qs;
    // clang-format on
}

void TestUnitStore::numberAfter()
{
    QFETCH(QString, highest);
    QFETCH(QString, next);
    QCOMPARE(CustomerNumberAfter(highest), next);
}

void TestUnitStore::nextNumberFromTheTable_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("next");
    QTest::newRow("empty table") << QStringList{} << u"S00001"_qs;
    QTest::newRow("in text order") << QStringList{u"S00003"_qs, u"S00041"_qs, u"S00007"_qs} << u"S00042"_qs;
    QTest::newRow("past S99999") << QStringList{u"S99999"_qs, u"S00001"_qs} << u"S100000"_qs;
    // S100000 sorts before S99999 as text; the count goes on by value.
    QTest::newRow("after S100000") << QStringList{u"S99999"_qs, u"S100000"_qs} << u"S100001"_qs;
    // A last number (in text order) ending in letters is passed over, as are foreign numbers.
    QTest::newRow("last ends in letters") << QStringList{u"S00011"_qs, u"S00012A"_qs} << u"S00012"_qs;
    QTest::newRow("only odd numbers") << QStringList{u"K001"_qs, u"S"_qs, u"SX1"_qs, u"S1 "_qs} << u"S00001"_qs;
    QTest::newRow("lower-case s counts") << QStringList{u"s00020"_qs, u"S00003"_qs} << u"S00021"_qs;
    // clang-format on
}

void TestUnitStore::nextNumberFromTheTable()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, next);
    test::TempProgramFolder folder;
    addNumbers(numbers);
    QCOMPARE(ProposeCustomerNumber(), next);
}

void TestUnitStore::numbersAreUniqueInTheTable()
{
    test::TempProgramFolder folder;
    addNumbers({u"S00001"_qs});
    auto conn = SqlConnection::open(dataPath());
    QVERIFY_THROWS_EXCEPTION(DbError, conn->execute(u"insert into khxx (BH) values (?)"_qs, {u"S00001"_qs}));
    QCOMPARE(rowCount(), 1);
}

void TestUnitStore::newUnitIsAddedUnderAnAllocatedNumber()
{
    test::TempProgramFolder folder;
    UnitRecord unit = sampleUnit(u"深圳市某某科技有限公司"_qs);
    unit.number = u"S00077"_qs; // the proposal shown; the save allocates for real
    const UnitSaveOutcome outcome = SaveUnit(unit, UnitEditTarget::newUnit());
    QVERIFY(outcome.saved);
    QCOMPARE(outcome.number, u"S00001"_qs);
    const std::optional<UnitRecord> stored = LoadUnit(outcome.number);
    QVERIFY(stored);
    unit.number = outcome.number;
    QCOMPARE(*stored, unit); // every box's text unchanged, blanks and line breaks included
}

void TestUnitStore::twoEditorsNeverShareANumber()
{
    test::TempProgramFolder folder;
    addNumbers({u"S00005"_qs});
    // Both editors show S00006; an import adds S00006 meanwhile.
    QCOMPARE(ProposeCustomerNumber(), u"S00006"_qs);
    addNumbers({u"S00006"_qs});
    const UnitSaveOutcome first = SaveUnit(sampleUnit(u"甲"_qs), UnitEditTarget::newUnit());
    const UnitSaveOutcome second = SaveUnit(sampleUnit(u"乙"_qs), UnitEditTarget::newUnit());
    QVERIFY(first.saved && second.saved);
    QCOMPARE(first.number, u"S00007"_qs);
    QCOMPARE(second.number, u"S00008"_qs);
    QCOMPARE(rowCount(), 4);
}

void TestUnitStore::editChangesOnlyItsOwnRow()
{
    test::TempProgramFolder folder;
    const UnitSaveOutcome a = SaveUnit(sampleUnit(u"甲公司"_qs), UnitEditTarget::newUnit());
    const UnitSaveOutcome b = SaveUnit(sampleUnit(u"乙公司"_qs), UnitEditTarget::newUnit());
    UnitRecord changed = sampleUnit(u"甲公司改名"_qs);
    changed.number = b.number; // whatever the box says, the target decides the row
    const UnitSaveOutcome edit = SaveUnit(changed, UnitEditTarget::unit(a.stored));
    QVERIFY(edit.saved);
    QCOMPARE(edit.number, a.number);
    QCOMPARE(LoadUnit(a.number)->name, u"甲公司改名"_qs);
    QCOMPARE(LoadUnit(b.number)->name, u"乙公司"_qs);
    QCOMPARE(rowCount(), 2);
}

void TestUnitStore::editOfADeletedUnitAddsNothing()
{
    test::TempProgramFolder folder;
    const UnitSaveOutcome a = SaveUnit(sampleUnit(u"甲公司"_qs), UnitEditTarget::newUnit());
    QVERIFY(DeleteUnit(a.number));
    const UnitSaveOutcome edit = SaveUnit(sampleUnit(u"甲公司"_qs), UnitEditTarget::unit(a.stored));
    QVERIFY(!edit.saved);
    QCOMPARE(edit.errorNumber, DbErrorNumber::NoCurrentRecord);
    QVERIFY(edit.reason.contains(a.number));
    QCOMPARE(rowCount(), 0);
}

void TestUnitStore::numberTakenByAnotherUnitIsNotOverwritten()
{
    test::TempProgramFolder folder;
    const UnitSaveOutcome a = SaveUnit(sampleUnit(u"甲公司"_qs), UnitEditTarget::newUnit());
    const UnitEditTarget editing = UnitEditTarget::unit(*LoadUnit(a.number));
    // Elsewhere the unit is deleted and a new one added: it gets the same, now free, number.
    QVERIFY(DeleteUnit(a.number));
    const UnitSaveOutcome b = SaveUnit(sampleUnit(u"乙公司"_qs), UnitEditTarget::newUnit());
    QCOMPARE(b.number, a.number);
    const UnitSaveOutcome edit = SaveUnit(sampleUnit(u"甲公司改名"_qs), editing);
    QVERIFY(!edit.saved);
    QCOMPARE(edit.errorNumber, kUnitChangedElsewhere);
    QCOMPARE(LoadUnit(a.number)->name, u"乙公司"_qs);
    QCOMPARE(rowCount(), 1);
    // Saved twice in a row from the same target: the second save sees its own first one.
    const UnitSaveOutcome first = SaveUnit(sampleUnit(u"乙公司一"_qs), UnitEditTarget::unit(b.stored));
    QVERIFY(first.saved);
    QVERIFY(SaveUnit(sampleUnit(u"乙公司二"_qs), UnitEditTarget::unit(first.stored)).saved);
    QCOMPARE(LoadUnit(a.number)->name, u"乙公司二"_qs);
}

void TestUnitStore::failingSaveChangesNothing()
{
    test::TempProgramFolder folder;
    addNumbers({u"S00001"_qs});
    {
        // A trigger stands in for a database that refuses the row after part of the work is done.
        auto conn = SqlConnection::open(dataPath());
        conn->execute(u"CREATE TRIGGER refuse AFTER INSERT ON khxx WHEN NEW.DWMC = '拒绝' "_qs
                      u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_qs);
    }
    const UnitSaveOutcome outcome = SaveUnit(sampleUnit(u"拒绝"_qs), UnitEditTarget::newUnit());
    QVERIFY(!outcome.saved);
    QVERIFY(outcome.errorNumber != 0);
    QVERIFY(!outcome.reason.isEmpty());
    QCOMPARE(rowCount(), 1);
    // The file is not left locked or inside a transaction.
    QVERIFY(SaveUnit(sampleUnit(u"可以"_qs), UnitEditTarget::newUnit()).saved);
    QCOMPARE(rowCount(), 2);
}

void TestUnitStore::overLongValueSavesNothing_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("changingAUnit");
    QTest::addColumn<QString>("declaredType"); // "" as shipped
    QTest::addColumn<QString>("refusal");      // "" when saved
    const QString tooSmall = u"个字符，字段太小而不能接受所要添加的数据的数量。"_qs;
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    // One row per line, as tables read best.
    // clang-format off
    QTest::newRow("name as long as its column") << "DWMC" << QString(255, u'名') << false << "" << "";
    QTest::newRow("name of 300, new unit") << "DWMC" << QString(300, u'名') << false << ""
                                           << u"“单位名称”超过 255 "_qs + tooSmall;
    QTest::newRow("name of 300, changed unit") << "DWMC" << QString(300, u'名') << true << ""
                                               << u"“单位名称”超过 255 "_qs + tooSmall;
    QTest::newRow("short name of 30,000") << "DWJC" << QString(30000, u'简') << true << ""
                                          << u"“单位简称”超过 255 "_qs + tooSmall;
    QTest::newRow("post code of 50") << "YZBM" << QString(50, u'1') << true << "" << "";
    QTest::newRow("post code of 60") << "YZBM" << QString(60, u'1') << false << ""
                                     << u"“邮政编码”超过 50 "_qs + tooSmall;
    // Lengths count UTF-16 units, as the import's do: a character beyond the first plane takes two.
    QTest::newRow("remark one unit over") << "BZ" << QString(254, u'注') + emoji << true << ""
                                          << u"“备注”超过 255 "_qs + tooSmall;
    QTest::newRow("pinyin code typed in") << "PYM" << QString(256, u'A') << false << ""
                                          << u"“拼音码”超过 255 "_qs + tooSmall;
    QTest::newRow("mail, declared without a length") << "Mail" << QString(100000, u'm') << false << "" << "";
    // The data file's own declaration counts, not the shipped one.
    QTest::newRow("address declared shorter") << "LXDZ" << QString(21, u'址') << true << "VARCHAR(20)"
                                              << u"“联系地址”超过 20 "_qs + tooSmall;
    QTest::newRow("fax declared longer") << "FAX" << QString(400, u'9') << false << "VARCHAR(500)" << "";
    // clang-format on
}

void TestUnitStore::overLongValueSavesNothing()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(bool, changingAUnit);
    QFETCH(QString, declaredType);
    QFETCH(QString, refusal);
    test::TempProgramFolder folder;
    if (!declaredType.isEmpty()) {
        auto conn = SqlConnection::open(dataPath());
        conn->changeColumnType(u"khxx"_qs, column, declaredType);
    }
    const UnitSaveOutcome first = SaveUnit(sampleUnit(u"甲公司"_qs), UnitEditTarget::newUnit());
    QVERIFY(first.saved);
    const UnitEditTarget target = changingAUnit ? UnitEditTarget::unit(first.stored) : UnitEditTarget::newUnit();
    UnitRecord unit = sampleUnit(u"乙公司"_qs);
    const auto kept = std::find_if(kUnitColumns.begin(), kUnitColumns.end(),
                                   [&](const UnitColumn &c) { return column == QLatin1String(c.column); });
    QVERIFY(kept != kUnitColumns.end());
    unit.*kept->member = value;
    const UnitSaveOutcome outcome = SaveUnit(unit, target);
    if (refusal.isEmpty()) {
        QVERIFY2(outcome.saved, qPrintable(outcome.reason));
        QCOMPARE((*LoadUnit(outcome.number)).*kept->member, value);
        return;
    }
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.errorNumber, DbErrorNumber::ValueTooLong);
    QCOMPARE(outcome.reason, refusal);
    // Nothing of the unit is stored, and no number is used up.
    QCOMPARE(rowCount(), 1);
    QCOMPARE(*LoadUnit(first.number), first.stored);
    QCOMPARE(ProposeCustomerNumber(), u"S00002"_qs);
}

void TestUnitStore::deleteRemovesOnlyThatUnit()
{
    test::TempProgramFolder folder;
    addNumbers({u"S00001"_qs, u"S00002"_qs});
    QVERIFY(DeleteUnit(u"S00001"_qs));
    QVERIFY(!DeleteUnit(u"S00001"_qs));
    QCOMPARE(rowCount(u"where BH=?"_qs, {u"S00002"_qs}), 1);
    QCOMPARE(rowCount(), 1);
}

RZ_TEST_MAIN(TestUnitStore)
#include "tst_unit_store.moc"
