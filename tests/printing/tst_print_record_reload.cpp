// A reprint puts a print record back into the printing window's document: the date and amount
// boxes, then every field's stored text by its kind; only into the record's own document, and
// with the handed-over unit cleared.
#include "print_records_fixture.h"
#include "rz_test.h"

#include "document/field_kinds.h"
#include "platform/program_folder.h"
#include "printing/print_record_reload.h"
#include "printing/print_records.h"
#include "printing/printing_document.h"
#include "printing/printing_session.h"

#include <QSignalSpy>

using namespace rz;

namespace {

const QString kTick = QStringLiteral("√");

TemplateField &add(TemplateDocument &doc, int id, const QString &kind, const QString &formula = {},
                   const QString &jj = QStringLiteral("0"))
{
    TemplateField f;
    f.id = id;
    f.LB = kind;
    f.JJ = jj;
    f.Formula = formula;
    doc.fields.insert(id, f);
    return doc.fields[id];
}

StoredPrintRecord record(const QString &date, const QString &amount, const QMap<int, QString> &texts)
{
    return StoredPrintRecord{date, amount, texts};
}

} // namespace

class TestPrintRecordReload : public QObject {
    Q_OBJECT
private slots:
    void init() { installScriptedUi(); }
    void amountBoxKeepsTwoDecimals_data();
    void amountBoxKeepsTwoDecimals();
    void handOverIsCleared_data();
    void handOverIsCleared();
    void onlyIntoItsOwnLoadedDocument_data();
    void onlyIntoItsOwnLoadedDocument();
    void fieldComesBackByKind_data();
    void fieldComesBackByKind();
    void boxesAndAmountFields();
    void listTextsRunFormulasAndPurposes();
    void readFromTheFile();
};

void TestPrintRecordReload::amountBoxKeepsTwoDecimals_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("box");
    QTest::newRow("one decimal") << "1234.6" << "1234.60";
    QTest::newRow("whole") << "100" << "100.00";
    QTest::newRow("zero") << "0" << "0.00";
    QTest::newRow("two decimals") << "0.05" << "0.05";
    QTest::newRow("four decimals kept") << "12.3456" << "12.3456";
    QTest::newRow("negative") << "-5.5" << "-5.50";
    QTest::newRow("no amount") << "" << "";
    QTest::newRow("text that is no number") << "abc" << "abc";
    // clang-format on
}

void TestPrintRecordReload::amountBoxKeepsTwoDecimals()
{
    QFETCH(QString, stored);
    QFETCH(QString, box);
    QCOMPARE(ReprintAmountText(stored), box);
}

void TestPrintRecordReload::handOverIsCleared_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("number"); // "-1": a session another program's request opened
    QTest::addColumn<bool>("request");   // the session stays the request's
    QTest::newRow("a unit of the list") << "S00001" << false;
    QTest::newRow("no unit") << "" << false;
    QTest::newRow("an outside request") << "-1" << true;
    // clang-format on
}

void TestPrintRecordReload::handOverIsCleared()
{
    QFETCH(QString, number);
    QFETCH(bool, request);
    // The session before: a unit of the list, none, or another program's request ("-1").
    PrintingHandOver before;
    if (number == u"-1")
        before = RequestHandOver({});
    before.customerNumber = number == u"-1" ? QString() : number;
    PrintingSession session(before);
    for (const UnitDetail detail : kUnitDetails)
        session.handOver().counterparty[detail] = QStringLiteral("slot %1").arg(SlotNumber(detail));
    session.handOver().printCount = 12;
    session.takeHandOver(ReprintHandOver({QStringLiteral("快递单"), 7}), HandOverFill::KeepFields, QString());
    const PrintingHandOver &party = session.handOver();
    // No unit's usual document; a request's session stays the request's.
    QCOMPARE(session.usualDocumentCustomer(), QString());
    QCOMPARE(session.openedByRequest(), request);
    QCOMPARE(party.printCount, qint64(1));
    for (const UnitDetail detail : kUnitDetails)
        QVERIFY(party.counterparty[detail].isEmpty());
    QCOMPARE(party.origin, HandOverOrigin::RecordReprint);
    QCOMPARE(party.reprint.recordNumber, qint64(7));
}

void TestPrintRecordReload::onlyIntoItsOwnLoadedDocument_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("loaded"); // "(none)": no template loaded
    QTest::addColumn<bool>("refused");
    QTest::newRow("its document") << "快递单" << false;
    QTest::newRow("another document") << "支票" << true;
    QTest::newRow("nothing loaded") << "(none)" << true;
    QTest::newRow("letter case differs") << "快递单A" << true;
    // clang-format on
}

void TestPrintRecordReload::onlyIntoItsOwnLoadedDocument()
{
    QFETCH(QString, loaded);
    QFETCH(bool, refused);
    const PrintRecordReprint reprint{QStringLiteral("快递单"), 7};
    const std::optional<QString> document = loaded == u"(none)" ? std::nullopt : std::optional<QString>(loaded);
    const std::optional<Notice> refusal = ReprintRefusal(reprint, document);
    QCOMPARE(refusal.has_value(), refused);
    if (refusal)
        QVERIFY(refusal->text.contains(QStringLiteral("快递单")));
}

void TestPrintRecordReload::fieldComesBackByKind_data()
{
    // One row per line, as tables read best. "start" is what the template load put there.
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("input box") << kinds::InputBox << "old" << "新的文本" << "新的文本" << false;
    QTest::newRow("empty text empties") << kinds::InputBox << "old" << "" << "" << false;
    QTest::newRow("date field keeps its text") << "年-月-日_小写" << "2026-01-01" << "2010-06-30" << "2010-06-30" << false;
    QTest::newRow("capital month as printed") << "月_大写" << "" << "零陆" << "零陆" << false;
    QTest::newRow("counterparty name") << "单位名称_对方" << "" << "远方贸易公司" << "远方贸易公司" << false;
    QTest::newRow("serial number") << kinds::SerialNumber << "0010" << "0007" << "0007" << false;
    QTest::newRow("tick comes back ticked") << kinds::TickOption << "" << "√" << "√" << true;
    QTest::newRow("empty tick unticks") << kinds::TickOption << "√" << "" << "" << false;
    QTest::newRow("tick text not exactly √ stays") << kinds::TickOption << "" << " √" << " √" << false;
    QTest::newRow("choice not among the items") << kinds::ChoiceList << "甲" << "不在列表中" << "不在列表中" << false;
    QTest::newRow("spaced capitals as printed") << kinds::AmountCapitals << "" << "壹贰叁肆陆零" << "壹贰叁肆陆零" << false;
    // clang-format on
}

void TestPrintRecordReload::fieldComesBackByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QFETCH(QString, stored);
    QFETCH(QString, value);
    QFETCH(bool, ticked);
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 3, kind);
    doc.load(t, {{3, start}});
    doc.setListItems(3, {QStringLiteral("甲"), QStringLiteral("乙")});
    ApplyPrintRecord(doc, record(QStringLiteral("2010-06-30"), QStringLiteral("0"), {{3, stored}}));
    QCOMPARE(doc.field(3)->value, value);
    QCOMPARE(doc.field(3)->ticked, ticked);
    if (FieldKind(kind).isList())
        QCOMPARE(doc.field(3)->listText, stored);
}

// The date box takes the date without recomputing the date fields; the amount box takes the
// amount with two decimals and refreshes the amount fields, which then take their stored texts;
// a field the record has no text for is emptied, and texts of fields the template lacks are ignored.
void TestPrintRecordReload::boxesAndAmountFields()
{
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 0, QStringLiteral("日期"));
    add(t, 1, kinds::AmountFigures);
    add(t, 2, kinds::AmountCapitals, {}, QStringLiteral("4")); // one capital figure per box
    add(t, 3, kinds::InputBox);
    doc.load(t, {{3, QStringLiteral("remembered")}});
    doc.inputs.dateText = QStringLiteral("2026-03-07");
    doc.deriveAll(UnitDetails(), QTime(9, 0));
    const QString dateBefore = doc.field(0)->value;

    ApplyPrintRecord(doc, record(QStringLiteral("2010-06-30"), QStringLiteral("1234.6"),
                                 {{0, QStringLiteral("二〇一〇年六月")},
                                  {1, QStringLiteral("1234.60")},
                                  {2, QStringLiteral("壹贰叁肆陆零")},
                                  {9, QStringLiteral("x")}}));
    QCOMPARE(doc.inputs.dateText, QStringLiteral("2010-06-30"));
    QCOMPARE(doc.inputs.amountText, QStringLiteral("1234.60"));
    QVERIFY(dateBefore != doc.field(0)->value);
    QCOMPARE(doc.field(0)->value, QStringLiteral("二〇一〇年六月"));
    QCOMPARE(doc.field(1)->value, QStringLiteral("1234.60"));
    QCOMPARE(doc.field(2)->value, QStringLiteral("壹贰叁肆陆零"));
    QCOMPARE(doc.field(2)->storedAmount, QStringLiteral("1234.60"));
    QCOMPARE(doc.field(3)->value, QString());
    QVERIFY(!doc.field(9));

    // A later refresh from the box (sealing, print options) fills the same six boxes again.
    doc.moneyChange();
    QCOMPARE(doc.field(2)->value, QStringLiteral("壹贰叁肆陆零"));
}

// A list field's text counts as a choice: formulas naming it run again, and a purpose is copied
// while 款项用途一致 is on. Fields later in the loop then take their own stored texts.
void TestPrintRecordReload::listTextsRunFormulasAndPurposes()
{
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 1, kinds::InputBox, QStringLiteral("T3X&T2X")); // before the list: keeps the result
    add(t, 2, kinds::InputBox);
    add(t, 3, kinds::ChoiceList);
    add(t, 4, kinds::InputBox, QStringLiteral("T3X&1")); // after the list: its stored text wins
    add(t, 5, kinds::Purpose);
    add(t, 6, kinds::Purpose);
    doc.load(t, {});
    doc.switches.samePurpose = true;
    ApplyPrintRecord(doc, record(QStringLiteral("2010-06-30"), QString(),
                                 {{1, QStringLiteral("stored 1")},
                                  {2, QStringLiteral("B")},
                                  {3, QStringLiteral("A")},
                                  {4, QStringLiteral("stored 4")},
                                  {5, QStringLiteral("货款")},
                                  {6, QStringLiteral("运费")}}));
    QCOMPARE(doc.field(3)->value, QStringLiteral("A"));
    QCOMPARE(doc.field(1)->value, QStringLiteral("AB"));
    QCOMPARE(doc.field(4)->value, QStringLiteral("stored 4"));
    // 运费 is written last and copied back to the first purpose field.
    QCOMPARE(doc.field(5)->value, QStringLiteral("运费"));
    QCOMPARE(doc.field(6)->value, QStringLiteral("运费"));
    QCOMPARE(doc.field(5)->listText, QStringLiteral("运费"));
}

void TestPrintRecordReload::readFromTheFile()
{
    test::TempProgramFolder folder;
    const QList<qint64> numbers = test::insertRecords({{QStringLiteral("2010-06-30"),
                                                        QStringLiteral("快递单"),
                                                        QStringLiteral("远方"),
                                                        QStringLiteral("李四"),
                                                        QVariant(QStringLiteral("1234.6")),
                                                        QStringLiteral("10:00:00"),
                                                        {{0, QStringLiteral("零号")}, {1, QStringLiteral("√")}}}},
                                                      1);
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 0, kinds::InputBox);
    add(t, 1, kinds::TickOption);
    add(t, 7, kinds::InputBox); // gained after the record was printed
    doc.load(t, {{7, QStringLiteral("start")}});

    // A record deleted in the meantime changes nothing.
    QSignalSpy changed(&doc, &PrintingDocument::fieldChanged);
    QVERIFY(!ReloadPrintRecord(doc, numbers.first() + 100));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(doc.field(7)->value, QStringLiteral("start"));

    QVERIFY(ReloadPrintRecord(doc, numbers.first()));
    QCOMPARE(doc.inputs.dateText, QStringLiteral("2010-06-30"));
    QCOMPARE(doc.inputs.amountText, QStringLiteral("1234.60"));
    QCOMPARE(doc.field(0)->value, QStringLiteral("零号"));
    QVERIFY(doc.field(1)->ticked);
    QCOMPARE(doc.field(7)->value, QString());
    // The new field's column was added on the way.
    auto conn = SqlConnection::open(RecordDatabasePath());
    QVERIFY(!conn->declaredType(QStringLiteral("Record"), QStringLiteral("TX7")).isEmpty());
}

RZ_TEST_MAIN(TestPrintRecordReload)
#include "tst_print_record_reload.moc"
