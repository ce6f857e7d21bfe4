// The field-kind table and the in-memory template model.
#include "rz_test.h"

#include "document/field_kinds.h"
#include "document/scratch_pictures.h"
#include "document/template_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <functional>
#include <type_traits>
#include <utility>

using namespace rz;

namespace {

// The slot number of the unit detail a kind shows; 0 for none.
int slotOf(const FieldKind &k) { return k.unitDetail() ? SlotNumber(*k.unitDetail()) : 0; }

} // namespace

// A kind is asked what it is: comparing it with a text does not compile, and it does not turn
// back into a text by itself.
static_assert(!std::is_invocable_v<std::equal_to<>, FieldKind, QString>);
// Both argument orders are checked, since a comparison can be found for one order and not for the
// other.
static_assert(!std::is_invocable_v<std::equal_to<>, QString, FieldKind>);
static_assert(!std::is_invocable_v<std::not_equal_to<>, FieldKind, QString>);
// There is no implicit conversion to QString, so code gets a kind's name back only by calling
// text(), as the tests below do.
static_assert(!std::is_convertible_v<FieldKind, QString>);
// Comparing with an id is the allowed way to ask what a kind is; everyIdNamesItsRow and
// unknownTextIsKeptAndAnswersNothing rely on it.
static_assert(std::is_invocable_v<std::equal_to<>, FieldKind, FieldKindId>);
// A field's place and size are twips: neither a bare number nor millimetres go in, nor a bare
// number comes out.
static_assert(!std::is_assignable_v<decltype((std::declval<TemplateField &>().PX)), double>);
// WH refuses millimetres as well as bare doubles, so a value in the wrong unit fails to compile
// instead of converting silently.
static_assert(!std::is_assignable_v<decltype((std::declval<TemplateField &>().WH)), Millimetres>);
// HT does not turn into a double either; callers read the number through value(), as
// blankDocumentAndIds does.
static_assert(!std::is_convertible_v<decltype(TemplateField::HT), double>);
// pitch() is the member checked here to answer in millimetres rather than twips.
static_assert(std::is_same_v<decltype(std::declval<TemplateField &>().pitch()), Millimetres>);

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows, and its
// same-named test runs once per row.
class TestFieldKinds : public QObject {
    Q_OBJECT
private slots:
    void bothOrdersOfferTheSame51Kinds();
    void kindFacts_data();
    void kindFacts();
    void kindSets_data();
    void kindSets();
    void everyIdNamesItsRow();
    void unknownTextIsKeptAndAnswersNothing();
    void modeSelectsOrder_data();
    void modeSelectsOrder();
    void blankDocumentAndIds();
    void scratchFoldersAreSeparate();
};

void TestFieldKinds::bothOrdersOfferTheSame51Kinds()
{
    const QStringList express = OfferedFieldKinds(FieldKindOrder::ExpressFirst);
    const QStringList bill = OfferedFieldKinds(FieldKindOrder::BillFirst);
    // The table holds 57 kinds and 51 are offered; 57 − 51 = 6 matches the six legacy names below,
    // which stay findable by name but are never offered.
    QCOMPARE(express.size(), 51);
    QCOMPARE(bill.size(), 51);
    QCOMPARE(QSet<QString>(express.begin(), express.end()), QSet<QString>(bill.begin(), bill.end()));
    // The ends of each list pin the two orders, so a swapped or unsorted order fails even though
    // the sets match.
    QCOMPARE(express.first(), QStringLiteral("单位名称_己方"));
    QCOMPARE(express.last(), QStringLiteral("日_大写"));
    QCOMPARE(bill.at(1), QStringLiteral("单位简称_己方"));
    QCOMPARE(bill.last(), QStringLiteral("传真_对方"));
    for (const QString &legacy : {QStringLiteral("日-月-年_英文"), QStringLiteral("横线"), QStringLiteral("竖线"),
                                  QStringLiteral("左斜线"), QStringLiteral("右斜线"), QStringLiteral("多行表格线")}) {
        QVERIFY(!express.contains(legacy));
        const FieldKindInfo *k = FindFieldKind(legacy);
        QVERIFY(k);
        // These legacy kinds, absent from the offered list, all report expressPosition 0.
        QCOMPARE(k->expressPosition, 0);
    }
    QCOMPARE(static_cast<int>(AllFieldKinds().size()), 57);
    // A name not in the table gives null rather than some default kind.
    QVERIFY(!FindFieldKind(QStringLiteral("不存在")));
}

void TestFieldKinds::kindFacts_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    // slot is only compared for counterparty kinds; every other kind expects 0 here, whatever unit
    // detail it has.
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<bool>("format");
    QTest::addColumn<bool>("formula");
    QTest::addColumn<bool>("remembered");
    QTest::newRow("对方名称") << "单位名称_对方" << 1 << false << false << false << false;
    QTest::newRow("对方简称") << "单位简称_对方" << 2 << false << false << false << false;
    QTest::newRow("传真") << "传真_对方" << 14 << false << false << false << false;
    QTest::newRow("区镇") << "区镇_对方" << 13 << false << false << false << false;
    QTest::newRow("备注") << "备注" << 15 << false << false << false << false;
    // In these rows the input box is the only kind with all four flags true.
    QTest::newRow("输入框") << "输入框" << 0 << true << true << true << true;
    QTest::newRow("连续编号") << "连续编号" << 0 << true << true << false << true;
    QTest::newRow("款项用途") << "款项用途" << 0 << false << false << false << true;
    QTest::newRow("金额_小写") << "金额_小写" << 0 << true << true << true << false;
    // The yuan-marked amount takes a formula but keeps no prefix and takes no format, unlike the
    // plain lowercase amount above it.
    QTest::newRow("￥金额_小写") << "￥金额_小写" << 0 << false << false << true << false;
    QTest::newRow("英文日期") << "日-月-年_英文" << 0 << false << true << false << false;
    QTest::newRow("勾选") << "'√'选项" << 0 << false << false << false << true;
    // clang-format on
}

void TestFieldKinds::kindFacts()
{
    QFETCH(QString, kind);
    QFETCH(int, slot);
    QFETCH(bool, prefix);
    QFETCH(bool, format);
    QFETCH(bool, formula);
    QFETCH(bool, remembered);
    const FieldKind k(kind);
    // Non-counterparty kinds are folded to 0, matching the rows that give 0 for them.
    QCOMPARE(k.isCounterparty() ? slotOf(k) : 0, slot);
    QCOMPARE(k.keepsPrefix(), prefix);
    QCOMPARE(k.takesFormat(), format);
    QCOMPARE(k.takesFormula(), formula);
    QCOMPARE(k.isRemembered(), remembered);
}

void TestFieldKinds::kindSets_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    // The id goes in as an int and is compared as int(k.id()), so the row and the result have the
    // same type.
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("counterparty");
    QTest::addColumn<int>("unitSlot");
    QTest::addColumn<bool>("amount");
    QTest::addColumn<bool>("capital");
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("list");
    QTest::newRow("己方名称") << "单位名称_己方" << int(FieldKindId::OwnName) << true << false << 1 << false << false << false << false;
    // Own-side kinds also carry a unit slot, e.g. own account 11, while counterparty stays false.
    QTest::newRow("己方帐号") << "帐号_己方" << int(FieldKindId::OwnAccount) << true << false << 11 << false << false << false << false;
    QTest::newRow("己方传真") << "传真_己方" << int(FieldKindId::OwnFax) << true << false << 14 << false << false << false << false;
    QTest::newRow("对方简称") << "单位简称_对方" << int(FieldKindId::CounterpartyShortName) << false << true << 2 << false << false << false << false;
    // The remark counts as a counterparty kind with slot 15.
    QTest::newRow("备注") << "备注" << int(FieldKindId::Remark) << false << true << 15 << false << false << false << false;
    QTest::newRow("￥金额") << "￥金额_小写" << int(FieldKindId::AmountYuan) << false << false << 0 << true << false << false << false;
    QTest::newRow("金额大写") << "金额_大写" << int(FieldKindId::AmountCapitals) << false << false << 0 << true << true << false << false;
    // The month in capitals belongs to both the capital set and the date set.
    QTest::newRow("月大写") << "月_大写" << int(FieldKindId::MonthCapitals) << false << false << 0 << false << true << true << false;
    QTest::newRow("分") << "分_小写" << int(FieldKindId::Minute) << false << false << 0 << false << false << true << false;
    QTest::newRow("英文日期") << "日-月-年_英文" << int(FieldKindId::DateEnglish) << false << false << 0 << false << false << true << false;
    QTest::newRow("选择列表") << "选择列表" << int(FieldKindId::ChoiceList) << false << false << 0 << false << false << false << true;
    QTest::newRow("款项用途") << "款项用途" << int(FieldKindId::Purpose) << false << false << 0 << false << false << false << true;
    // The multi-line table lines kind is known yet answers false to every set and has slot 0.
    QTest::newRow("多行表格线") << "多行表格线" << int(FieldKindId::MultiLineTableLines) << false << false << 0 << false << false << false << false;
    // clang-format on
}

void TestFieldKinds::kindSets()
{
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(bool, own);
    QFETCH(bool, counterparty);
    QFETCH(int, unitSlot);
    QFETCH(bool, amount);
    QFETCH(bool, capital);
    QFETCH(bool, date);
    QFETCH(bool, list);
    const FieldKind k(kind);
    // Each row is a known kind whose text() returns exactly the name it was built from.
    QCOMPARE(int(k.id()), id);
    QVERIFY(k.isKnown());
    QCOMPARE(k.text(), kind);
    QCOMPARE(k.isOwnSide(), own);
    QCOMPARE(k.isCounterparty(), counterparty);
    QCOMPARE(slotOf(k), unitSlot);
    // The counterparty-only path used in kindFacts must hide own-side slots: own account's 11
    // becomes 0 there, while the remark keeps 15.
    QCOMPARE(k.isCounterparty() ? slotOf(k) : 0, counterparty ? unitSlot : 0);
    QCOMPARE(k.isAmount(), amount);
    QCOMPARE(k.isCapital(), capital);
    QCOMPARE(k.isDate(), date);
    QCOMPARE(k.isList(), list);
}

void TestFieldKinds::everyIdNamesItsRow()
{
    // A kind made in code and one read from a file are the same kind.
    for (const FieldKindInfo &info : AllFieldKinds()) {
        // Building from an id must reach the table row itself: info() is compared by address, not
        // by content.
        const FieldKind byId(info.id);
        QCOMPARE(byId.text(), QString::fromUtf8(info.name));
        QCOMPARE(byId.info(), &info);
        const FieldKind read(QString::fromUtf8(info.name));
        // Equality holds both kind-to-kind and kind-to-id, whichever way the kind was made.
        QVERIFY(read == byId);
        QVERIFY(read == info.id);
    }
    // The Unknown id is not known and gives an empty text.
    QVERIFY(!FieldKind(FieldKindId::Unknown).isKnown());
    QCOMPARE(FieldKind(FieldKindId::Unknown).text(), QString());
}

void TestFieldKinds::unknownTextIsKeptAndAnswersNothing()
{
    // A kind an older program wrote stays the field's text, so saving the file keeps it.
    const QString old = QStringLiteral("单位名称 _对方");
    // This text differs from a known name only by a space, so it checks that matching is exact.
    const FieldKind k(old);
    QCOMPARE(k.text(), old);
    QVERIFY(!k.isKnown());
    // An unknown kind equals the Unknown id; two unknown kinds with the same text are equal, and a
    // different text is not.
    QVERIFY(k == FieldKindId::Unknown);
    QVERIFY(!k.isCounterparty() && !k.isOwnSide() && !k.isAmount() && !k.isDate() && !k.isList());
    QCOMPARE(slotOf(k), 0);
    QVERIFY(k == FieldKind(old));
    QVERIFY(!(k == FieldKind(QStringLiteral("单位名称_对方"))));
    // Text assigned to a field's LB comes back unchanged through kind().
    TemplateField f;
    f.LB = old;
    QCOMPARE(f.kind().text(), old);
}

void TestFieldKinds::modeSelectsOrder_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("order");
    // Empty text, zero in either spelling and unreadable text all give order 0; the nonzero
    // numbers here give 1.
    QTest::newRow("missing") << "" << 0;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("0.0") << "0.0" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 1;
    QTest::newRow("abc") << "abc" << 0;
    // clang-format on
}

void TestFieldKinds::modeSelectsOrder()
{
    QFETCH(QString, mode);
    QFETCH(int, order);
    // The order is cast to int to compare with the table column.
    QCOMPARE(static_cast<int>(FieldKindOrderFromMode(mode)), order);
}

void TestFieldKinds::blankDocumentAndIds()
{
    // A blank document has a fixed paper size and one field, in twips; height and PY are compared
    // with a tolerance because they are not whole numbers.
    TemplateDocument doc = TemplateDocument::blank();
    QCOMPARE(doc.paperWidth().value(), 13041.0);
    QVERIFY(qAbs(doc.paperHeight().value() - 7200.9) < 1e-9);
    const TemplateField &zero = doc.fields.value(0);
    QCOMPARE(zero.LB.text(), QStringLiteral("作者网址"));
    QCOMPARE(zero.PX.value(), 5913.0);
    QVERIFY(qAbs(zero.PY.value() - 2389.065) < 1e-6);
    QCOMPARE(zero.WH.value(), 1215.0);
    // A default FieldProperties has an empty Prefix and NoPrint text "0".
    QCOMPARE(zero.props, FieldProperties());
    QCOMPARE(zero.props.Prefix, QString());
    QCOMPARE(zero.props.NoPrint.text(), QStringLiteral("0"));

    // New fields take increasing ids starting at 1.
    QCOMPARE(doc.addField(Twips(13041))->id, 1);
    QCOMPARE(doc.addField(Twips(13041))->id, 2);
    QCOMPARE(doc.addField(Twips(13041))->id, 3);
    // Removing id 2 leaves a gap; id 0 is present in the blank document yet removeField(0) still
    // returns false.
    QVERIFY(doc.removeField(2));
    QVERIFY(!doc.removeField(0));
    // The next add fills the gap with id 2 rather than taking 4, sits at (13041 − 1200) / 2 =
    // 5920.5 across the given width with PY 0, and is labelled with the name the express order
    // lists first.
    TemplateField *reused = doc.addField(Twips(13041));
    QCOMPARE(reused->id, 2);
    QCOMPARE(reused->PX.value(), (13041 - 1200) / 2.0);
    QCOMPARE(reused->PY.value(), 0.0);
    QCOMPARE(reused->LB.text(), QStringLiteral("单位名称_己方"));
    // With ids 1 to 3 taken again, highestId is 3 and lowestFreeId is 4.
    QCOMPARE(doc.highestId(), 3);
    QCOMPARE(doc.lowestFreeId(), 4);
    // The property columns number 17, with MarginD as the last.
    QCOMPARE(FieldPropertyColumns().size(), size_t(17));
    QCOMPARE(QString::fromLatin1(FieldPropertyColumns()[16].column), QStringLiteral("MarginD"));
}

void TestFieldKinds::scratchFoldersAreSeparate()
{
    // The temporary program folder lives for the whole test; its data file path serves at the end
    // as a path outside the scratch folder.
    test::TempProgramFolder folder;
    ScratchPictures &d = DesignerScratch();
    ScratchPictures &p = PrintingScratch();
    // The designer and printing scratches must both create their folders and use different paths.
    QVERIFY(d.ensureFolder() && p.ensureFolder());
    QVERIFY(d.backgroundPath() != p.backgroundPath());
    // Both write picture 3, so deleting in one can be seen to leave the other alone.
    for (ScratchPictures *s : {&d, &p}) {
        QFile f(s->fieldPicturePath(3));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // After raiseHighest(3), deleteFieldPictures removes the designer's picture and resets
    // highestPictureId to 0, while the printing copy survives.
    d.raiseHighest(3);
    d.deleteFieldPictures();
    QVERIFY(!QFileInfo::exists(d.fieldPicturePath(3)));
    QVERIFY(QFileInfo::exists(p.fieldPicturePath(3)));
    QCOMPARE(d.highestPictureId, 0);
    // owns accepts a copy path made by the same scratch, and refuses the other scratch's file, a
    // path climbing out with "..", and a file elsewhere in the program folder.
    QVERIFY(d.owns(d.copyPathFor(QStringLiteral("a.jpg"))));
    QVERIFY(!d.owns(p.fieldPicturePath(3)));
    QVERIFY(!d.owns(d.folder() + QStringLiteral("/../x.jpg")));
    QVERIFY(!d.owns(folder.file(QStringLiteral("data/data.mdb"))));
}

RZ_TEST_MAIN(TestFieldKinds)
#include "tst_field_kinds.moc"
