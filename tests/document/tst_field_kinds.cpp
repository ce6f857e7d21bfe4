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

using namespace rz;

class TestFieldKinds : public QObject {
    Q_OBJECT
private slots:
    void bothOrdersOfferTheSame51Kinds();
    void kindFacts_data();
    void kindFacts();
    void modeSelectsOrder_data();
    void modeSelectsOrder();
    void blankDocumentAndIds();
    void scratchFoldersAreSeparate();
};

void TestFieldKinds::bothOrdersOfferTheSame51Kinds()
{
    const QStringList express = OfferedFieldKinds(FieldKindOrder::ExpressFirst);
    const QStringList bill = OfferedFieldKinds(FieldKindOrder::BillFirst);
    QCOMPARE(express.size(), 51);
    QCOMPARE(bill.size(), 51);
    QCOMPARE(QSet<QString>(express.begin(), express.end()), QSet<QString>(bill.begin(), bill.end()));
    QCOMPARE(express.first(), QStringLiteral("单位名称_己方"));
    QCOMPARE(express.last(), QStringLiteral("日_大写"));
    QCOMPARE(bill.at(1), QStringLiteral("单位简称_己方"));
    QCOMPARE(bill.last(), QStringLiteral("传真_对方"));
    for (const QString &legacy : {QStringLiteral("日-月-年_英文"), QStringLiteral("横线"), QStringLiteral("竖线"),
                                  QStringLiteral("左斜线"), QStringLiteral("右斜线"), QStringLiteral("多行表格线")}) {
        QVERIFY(!express.contains(legacy));
        const FieldKindInfo *k = FindFieldKind(legacy);
        QVERIFY(k);
        QCOMPARE(k->expressPosition, 0);
    }
    QCOMPARE(static_cast<int>(AllFieldKinds().size()), 57);
    QVERIFY(!FindFieldKind(QStringLiteral("不存在")));
}

void TestFieldKinds::kindFacts_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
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
    QTest::newRow("输入框") << "输入框" << 0 << true << true << true << true;
    QTest::newRow("连续编号") << "连续编号" << 0 << true << true << false << true;
    QTest::newRow("款项用途") << "款项用途" << 0 << false << false << false << true;
    QTest::newRow("金额_小写") << "金额_小写" << 0 << true << true << true << false;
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
    QCOMPARE(CounterpartySlotOf(kind), slot);
    QCOMPARE(IsPrefixKind(kind), prefix);
    QCOMPARE(IsFormatKind(kind), format);
    QCOMPARE(IsFormulaKind(kind), formula);
    QCOMPARE(IsRememberedKind(kind), remembered);
}

void TestFieldKinds::modeSelectsOrder_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("order");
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
    QCOMPARE(static_cast<int>(FieldKindOrderFromMode(mode)), order);
}

void TestFieldKinds::blankDocumentAndIds()
{
    TemplateDocument doc = TemplateDocument::blank();
    QCOMPARE(doc.paperWidth().value(), 13041.0);
    QVERIFY(qAbs(doc.paperHeight().value() - 7200.9) < 1e-9);
    const TemplateField &zero = doc.fields.value(0);
    QCOMPARE(zero.LB, QStringLiteral("作者网址"));
    QCOMPARE(zero.PX, 5913.0);
    QVERIFY(qAbs(zero.PY - 2389.065) < 1e-6);
    QCOMPARE(zero.WH, 1215.0);
    QCOMPARE(zero.props, FieldProperties());
    QCOMPARE(zero.props.FieldPrefix, QString());
    QCOMPARE(zero.props.FieldNoPrint, QStringLiteral("0"));

    QCOMPARE(doc.addField(13041)->id, 1);
    QCOMPARE(doc.addField(13041)->id, 2);
    QCOMPARE(doc.addField(13041)->id, 3);
    QVERIFY(doc.removeField(2));
    QVERIFY(!doc.removeField(0));
    TemplateField *reused = doc.addField(13041);
    QCOMPARE(reused->id, 2);
    QCOMPARE(reused->PX, (13041 - 1200) / 2.0);
    QCOMPARE(reused->PY, 0.0);
    QCOMPARE(reused->LB, QStringLiteral("单位名称_己方"));
    QCOMPARE(doc.highestId(), 3);
    QCOMPARE(doc.lowestFreeId(), 4);
    QCOMPARE(FieldPropertyColumns().size(), size_t(17));
    QCOMPARE(QString::fromLatin1(FieldPropertyColumns()[16].column), QStringLiteral("MarginD"));
}

void TestFieldKinds::scratchFoldersAreSeparate()
{
    test::TempProgramFolder folder;
    ScratchPictures &d = DesignerScratch();
    ScratchPictures &p = PrintingScratch();
    QVERIFY(d.ensureFolder() && p.ensureFolder());
    QVERIFY(d.backgroundPath() != p.backgroundPath());
    for (ScratchPictures *s : {&d, &p}) {
        QFile f(s->fieldPicturePath(3));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    d.raiseHighest(3);
    d.deleteFieldPictures();
    QVERIFY(!QFileInfo::exists(d.fieldPicturePath(3)));
    QVERIFY(QFileInfo::exists(p.fieldPicturePath(3)));
    QCOMPARE(d.HighestPictureField, 0);
    QVERIFY(d.owns(d.copyPathFor(QStringLiteral("a.jpg"))));
    QVERIFY(!d.owns(p.fieldPicturePath(3)));
    QVERIFY(!d.owns(d.folder() + QStringLiteral("/../x.jpg")));
    QVERIFY(!d.owns(folder.file(QStringLiteral("data/data.mdb"))));
}

RZ_TEST_MAIN(TestFieldKinds)
#include "tst_field_kinds.moc"
