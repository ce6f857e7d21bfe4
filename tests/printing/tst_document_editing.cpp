// Filling and editing the printing window's document without its window: amounts in every
// kind, place and capitals format; the amount box after an amount field's edit; entering and
// leaving amount fields; formula chains, circles and failures; dates and the clock; the own-unit
// choice and switches; the paper of a fresh installation.
#include "rz_test.h"

#include "platform/program_folder.h"
#include "printing/field_value_rules.h"
#include "printing/own_unit_choice.h"
#include "printing/printing_document.h"
#include "printing/printing_settings.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"
#include "document/field_kinds.h"

#include <QTest>

using namespace rz;

namespace {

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

// One field of each amount form.
enum : int { Yuan = 1, Figures, Capitals, Spaced };

TemplateDocument amountTemplate()
{
    TemplateDocument t;
    add(t, Yuan, kinds::AmountYuan);
    add(t, Figures, kinds::AmountFigures);
    add(t, Capitals, kinds::AmountCapitals);
    add(t, Spaced, kinds::AmountCapitals, {}, QStringLiteral("5"));
    return t;
}

QStringList amountValues(const PrintingDocument &doc)
{
    return {doc.field(Yuan)->value, doc.field(Figures)->value, doc.field(Capitals)->value, doc.field(Spaced)->value};
}

// The window's amount box as the document sees it: what 金额一致 moves there comes back as the
// box's text, and the box's change rewrites the amount fields, as the window's handler does.
struct AmountBox {
    explicit AmountBox(PrintingDocument &doc, const QString &text) : doc_(doc)
    {
        doc.inputs.amountText = text;
        doc.moneyChange();
        QObject::connect(&doc, &PrintingDocument::amountTextChanged, &doc, [this](const QString &t) {
            ++changes;
            doc_.inputs.amountText = t;
            doc_.moneyChange();
        });
    }
    QString text() const { return doc_.inputs.amountText; }
    int changes = 0;

private:
    PrintingDocument &doc_;
};

// Typing into an amount field as the window hands it in: entered, typed over, left.
void typeInto(PrintingDocument &doc, int id, const QString &typed)
{
    doc.beginAmountEdit(id);
    doc.setFieldText(id, typed);
    doc.endAmountEdit(id);
}

} // namespace

class TestDocumentEditing : public QObject {
    Q_OBJECT
private slots:
    void init() { installScriptedUi(); }
    void amountsInEveryForm_data();
    void amountsInEveryForm();
    void capitalsFormatFollowsTheSetting();
    void boxTextAfterAnAmountFieldEdit_data();
    void boxTextAfterAnAmountFieldEdit();
    void typedDecimalsReachTheCells();
    void passingThroughAmountFieldsChangesNothing_data();
    void passingThroughAmountFieldsChangesNothing();
    void enteringShowsTheRawAmountOncePerEdit();
    void everyAmountKindKeepsItsRawAmount();
    void typedAmountWithAndWithoutSameAmount();
    void formulaRoundsFollowTheLastEvaluated();
    void formulaCirclesEnd();
    void failingFormulaLeavesItsFieldAndGoesOn();
    void formulaIntoAmountField();
    void formulaReadsAmountFieldsAsShown();
    void datesInEveryKind_data();
    void datesInEveryKind();
    void clockRefreshNeedsAMinuteField();
    void ownUnitChoiceSettles_data();
    void ownUnitChoiceSettles();
    void ownUnitAndShortNameSwitch();
    void freshInstallationPrintsOnTheDocumentsSize();
};

void TestDocumentEditing::amountsInEveryForm_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("moneyCap");
    QTest::addColumn<bool>("sealing");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("expected"); // ￥金额_小写, 金额_小写, 金额_大写, spaced 金额_大写
    auto row = [](const char *name, const char *amount, const char *cap, bool sealing, const char *place,
                  QStringList expected) {
        QTest::newRow(name) << QString::fromUtf8(amount) << QString::fromUtf8(cap) << sealing
                            << QStringLiteral("最高位 ") + QString::fromUtf8(place) << expected;
    };
    row("1208.79 万 sealed", "1208.79", "0", true, "万", {"￥1208.79", "1208.79", "壹仟贰佰零捌圆柒角玖分", "×壹贰零捌柒玖"});
    row("1208.79 仟 sealed", "1208.79", "1", true, "仟", {"￥1208.79", "1208.79", "壹仟贰佰零捌圆柒角玖分", "壹贰零捌柒玖"});
    row("1208.79 拾万 sealed", "1208.79", "2", true, "拾万", {"￥1208.79", "1208.79", "壹仟贰佰零捌元柒角玖分", "××壹贰零捌柒玖"});
    row("1208.79 佰 sealed", "1208.79", "3", true, "佰", {"￥1208.79", "1208.79", "壹仟贰佰零捌元柒角玖分", "壹贰零捌柒玖"});
    row("1208.79 佰万 sealed", "1208.79", "0", true, "佰万", {"￥1208.79", "1208.79", "壹仟贰佰零捌圆柒角玖分", "×××壹贰零捌柒玖"});
    row("1208.79 unsealed", "1208.79", "0", false, "佰万", {"￥1208.79", "1208.79", "壹仟贰佰零捌圆柒角玖分", "壹贰零捌柒玖"});
    row("88 万 sealed", "88", "0", true, "万", {"￥88.00", "88.00", "捌拾捌圆整", "×××捌捌"});
    row("88 仟 sealed", "88", "1", true, "仟", {"￥88.00", "88.00", "捌拾捌圆整", "××捌捌"});
    row("88 拾万 sealed", "88", "2", true, "拾万", {"￥88.00", "88.00", "捌拾捌元整", "××××捌捌"});
    row("88 佰 sealed", "88", "3", true, "佰", {"￥88.00", "88.00", "捌拾捌元整", "×捌捌"});
    row("88 佰万 sealed", "88", "0", true, "佰万", {"￥88.00", "88.00", "捌拾捌圆整", "×××××捌捌"});
    row("88 unsealed", "88", "0", false, "万", {"￥88.00", "88.00", "捌拾捌圆整", "捌捌"});
    row("0.5 万 sealed", "0.5", "0", true, "万", {"￥0.50", "0.50", "伍角整", "××××零伍"});
    row("0.5 仟 sealed", "0.5", "1", true, "仟", {"￥0.50", "0.50", "伍角整", "×××零伍"});
    row("0.5 拾万 sealed", "0.5", "2", true, "拾万", {"￥0.50", "0.50", "伍角整", "×××××零伍"});
    row("0.5 佰 sealed", "0.5", "3", true, "佰", {"￥0.50", "0.50", "伍角整", "××零伍"});
    row("0.5 佰万 sealed", "0.5", "0", true, "佰万", {"￥0.50", "0.50", "伍角整", "××××××零伍"});
    row("0.5 unsealed", "0.5", "0", false, "万", {"￥0.50", "0.50", "伍角整", "零伍"});
    row("1234.60 keeps its cells", "1234.60", "0", true, "万", {"￥1234.60", "1234.60", "壹仟贰佰叁拾肆圆陆角整", "×壹贰叁肆陆零"});
    row("9999.5 rounds to five places", "9999.5", "0", true, "万", {"￥9999.50", "9999.50", "玖仟玖佰玖拾玖圆伍角整", "玖玖玖玖伍"});
    row("0.00 as the window opens", "0.00", "0", true, "万", {"", "", "", ""});
    row("empty box", "", "0", true, "万", {"", "", "", ""});
    row("lone point", ".", "0", true, "万", {"", "", "", ""});
    // clang-format on
}

void TestDocumentEditing::amountsInEveryForm()
{
    QFETCH(QString, amount);
    QFETCH(QString, moneyCap);
    QFETCH(bool, sealing);
    QFETCH(QString, place);
    QFETCH(QStringList, expected);
    PrintingDocument doc;
    doc.load(amountTemplate(), {});
    doc.inputs.amount = {AmountCapitalsFormatOf(moneyCap), sealing, place};
    doc.inputs.amountText = amount;
    doc.moneyChange();
    QCOMPARE(amountValues(doc), expected);
    QVERIFY(installScriptedUi().prompts.isEmpty());
    // Every form keeps the amount it shows, to show it again for editing.
    if (IsNumberText(amount))
        for (const int id : {Yuan, Figures, Capitals, Spaced})
            QCOMPARE(doc.field(id)->storedAmount, amount);
}

// The capitals follow a change of the format at the next refresh, and a refused amount says why
// once per capitals field and refresh.
void TestDocumentEditing::capitalsFormatFollowsTheSetting()
{
    PrintingDocument doc;
    doc.load(amountTemplate(), {});
    QStringList refusals;
    connect(&doc, &PrintingDocument::refused, this, [&](const Notice &n) { refusals << n.text; });
    doc.inputs.amountText = QStringLiteral("107000.53");
    doc.inputs.amount.moneyCap = AmountCapitalsFormat::Format1;
    doc.moneyChange();
    QCOMPARE(doc.field(Capitals)->value, QStringLiteral("壹拾万柒仟圆伍角叁分"));
    doc.inputs.amount.moneyCap = AmountCapitalsFormat::Format4;
    doc.moneyChange();
    QCOMPARE(doc.field(Capitals)->value, QStringLiteral("壹拾万零柒仟元零伍角叁分"));
    doc.inputs.amount.moneyCap = AmountCapitalsFormatOf(QStringLiteral("5")); // no format: the text stays
    doc.moneyChange();
    QCOMPARE(doc.field(Capitals)->value, QStringLiteral("壹拾万零柒仟元零伍角叁分"));
    QVERIFY(refusals.isEmpty());

    doc.inputs.amount.moneyCap = AmountCapitalsFormat::Format1;
    doc.inputs.amountText = QStringLiteral("05");
    doc.moneyChange();
    QCOMPARE(refusals, QStringList{QStringLiteral("错误金额!金额首位不能为0!")});
    QCOMPARE(doc.field(Capitals)->value, QString());
    QCOMPARE(doc.field(Figures)->value, QStringLiteral("5.00"));
}

void TestDocumentEditing::boxTextAfterAnAmountFieldEdit_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("expected"); // "<keep>": the box keeps its text
    QTest::newRow("same text") << "1234.60" << "1234.60" << "<keep>";
    QTest::newRow("same amount, fewer decimals") << "1234.6" << "1234.60" << "<keep>";
    QTest::newRow("same amount with the yuan sign") << "￥1,234.60" << "1234.6" << "<keep>";
    QTest::newRow("zero against 0.00") << "0" << "0.00" << "<keep>";
    QTest::newRow("decimals as typed") << "1234.60" << "0.00" << "1234.60";
    QTest::newRow("whole amount") << "88" << "5" << "88";
    QTest::newRow("leading zeros go, decimals stay") << "0088.50" << "5" << "88.50";
    QTest::newRow("more than four decimals rounded") << "12.345678" << "5" << "12.3457";
    QTest::newRow("trailing point") << "5." << "1" << "5";
    QTest::newRow("exponent form") << "1.50e3" << "1" << "1500";
    QTest::newRow("sign and group separator") << "￥1,234.60" << "1" << "1234.60";
    QTest::newRow("blanks around") << " 12.50 " << "1" << "12.50";
    QTest::newRow("zero with decimals") << "0.00" << "1" << "0.00";
    QTest::newRow("box not a number") << "0" << "" << "0";
    QTest::newRow("negative") << "-5" << "1" << "-5";
    QTest::newRow("beyond money: as written") << "12345678901234567" << "1" << "12345678901234567";
    // clang-format on
}

void TestDocumentEditing::boxTextAfterAnAmountFieldEdit()
{
    QFETCH(QString, field);
    QFETCH(QString, box);
    QFETCH(QString, expected);
    QCOMPARE(AmountBoxTextAfterEdit(field, box).value_or(QStringLiteral("<keep>")), expected);
}

// A cheque's 角 and 分 cells: an amount typed with two decimals keeps them through an edit of
// an amount field, so the spaced capitals still end with the 分 figure.
void TestDocumentEditing::typedDecimalsReachTheCells()
{
    PrintingDocument doc;
    doc.load(amountTemplate(), {});
    doc.inputs.amount = {AmountCapitalsFormat::Format1, true, QStringLiteral("最高位 万")};
    AmountBox box(doc, QStringLiteral("1234.60"));
    QCOMPARE(doc.field(Spaced)->value, QStringLiteral("×壹贰叁肆陆零"));
    typeInto(doc, Figures, QStringLiteral("1234.6")); // the same amount
    QCOMPARE(box.text(), QStringLiteral("1234.60"));
    QCOMPARE(box.changes, 0);
    QCOMPARE(doc.field(Spaced)->value, QStringLiteral("×壹贰叁肆陆零"));
    QCOMPARE(doc.field(Figures)->value, QStringLiteral("1234.60"));
    typeInto(doc, Yuan, QStringLiteral("99.10"));
    QCOMPARE(box.text(), QStringLiteral("99.10"));
    QCOMPARE(doc.field(Spaced)->value, QStringLiteral("×××玖玖壹零"));
    QCOMPARE(doc.field(Yuan)->value, QStringLiteral("￥99.10"));
}

void TestDocumentEditing::passingThroughAmountFieldsChangesNothing_data()
{
    QTest::addColumn<bool>("sameAmount");
    QTest::addColumn<QString>("amount");
    for (const bool same : {true, false})
        for (const char *amount : {"1208.79", "0.00", ""})
            QTest::addRow("%s, box '%s'", same ? "金额一致" : "each its own", amount) << same << QString(amount);
}

// Tab into every amount field and out again, twice: no field, no raw amount and no box changes,
// and an empty box never becomes "0".
void TestDocumentEditing::passingThroughAmountFieldsChangesNothing()
{
    QFETCH(bool, sameAmount);
    QFETCH(QString, amount);
    PrintingDocument doc;
    doc.load(amountTemplate(), {});
    doc.inputs.amount = {AmountCapitalsFormat::Format1, true, QStringLiteral("最高位 万")};
    doc.switches.sameAmount = sameAmount;
    AmountBox box(doc, amount);
    const QStringList shown = amountValues(doc);
    QStringList stored;
    for (const int id : {Yuan, Figures, Capitals, Spaced})
        stored << doc.field(id)->storedAmount;
    for (int pass = 0; pass < 2; ++pass) {
        for (const int id : {Yuan, Figures, Capitals, Spaced}) {
            QCOMPARE(doc.beginAmountEdit(id).value_or(QStringLiteral("<none>")), amount);
            QCOMPARE(doc.field(id)->value, amount);
            doc.endAmountEdit(id);
        }
    }
    QCOMPARE(amountValues(doc), shown);
    QCOMPARE(box.text(), amount);
    QCOMPARE(box.changes, 0);
    for (const int id : {Yuan, Figures, Capitals, Spaced})
        QCOMPARE(doc.field(id)->storedAmount, stored.at(id - 1));
}

void TestDocumentEditing::enteringShowsTheRawAmountOncePerEdit()
{
    PrintingDocument doc;
    TemplateDocument t = amountTemplate();
    add(t, 9, kinds::InputBox);
    doc.load(t, {});
    AmountBox box(doc, QStringLiteral("1208.79"));
    QVERIFY(!doc.beginAmountEdit(9)); // not an amount field
    QCOMPARE(doc.beginAmountEdit(Yuan).value_or(QString()), QStringLiteral("1208.79"));
    doc.setFieldText(Yuan, QStringLiteral("5"));
    // A second click in the same edit keeps what was typed.
    QVERIFY(!doc.beginAmountEdit(Yuan));
    QCOMPARE(doc.field(Yuan)->value, QStringLiteral("5"));
    QCOMPARE(doc.amountEditField(), int(Yuan));
    // Entering another field settles the open edit first.
    QCOMPARE(doc.beginAmountEdit(Figures).value_or(QString()), QStringLiteral("5"));
    QCOMPARE(box.text(), QStringLiteral("5"));
    QCOMPARE(doc.field(Yuan)->value, QStringLiteral("￥5.00"));
    QCOMPARE(doc.amountEditField(), int(Figures));
    // Leaving a field that is not being edited does nothing.
    doc.endAmountEdit(Yuan);
    QCOMPARE(doc.field(Figures)->value, QStringLiteral("5"));
    // What the program writes into the field meanwhile replaces the typing: leaving keeps it.
    doc.setFieldText(Figures, QStringLiteral("7"));
    doc.moneyChange();
    doc.endAmountEdit(Figures);
    QCOMPARE(box.text(), QStringLiteral("5"));
    QCOMPARE(doc.field(Figures)->value, QStringLiteral("5.00"));
    QCOMPARE(doc.amountEditField(), -1);
}

// With 金额一致 off a field is entered with its own raw amount, the box's for the figure forms too.
void TestDocumentEditing::everyAmountKindKeepsItsRawAmount()
{
    PrintingDocument doc;
    doc.load(amountTemplate(), {});
    doc.switches.sameAmount = false;
    AmountBox box(doc, QStringLiteral("1208.79"));
    for (const int id : {Yuan, Figures, Capitals, Spaced}) {
        QCOMPARE(doc.beginAmountEdit(id).value_or(QString()), QStringLiteral("1208.79"));
        doc.endAmountEdit(id);
    }
    QCOMPARE(doc.field(Yuan)->value, QStringLiteral("￥1208.79"));
    typeInto(doc, Yuan, QStringLiteral("20"));
    QCOMPARE(doc.beginAmountEdit(Yuan).value_or(QString()), QStringLiteral("20"));
    doc.endAmountEdit(Yuan);
    QCOMPARE(doc.field(Yuan)->value, QStringLiteral("￥20.00"));
    QCOMPARE(box.text(), QStringLiteral("1208.79"));
    // An amount from a request or a sheet row is kept the same way.
    doc.applyImportedValue(Figures, QStringLiteral("33.3"));
    QCOMPARE(doc.field(Figures)->value, QStringLiteral("33.30"));
    QCOMPARE(doc.beginAmountEdit(Figures).value_or(QString()), QStringLiteral("33.3"));
}

void TestDocumentEditing::typedAmountWithAndWithoutSameAmount()
{
    for (const bool same : {true, false}) {
        PrintingDocument doc;
        doc.load(amountTemplate(), {});
        doc.switches.sameAmount = same;
        AmountBox box(doc, QStringLiteral("5"));
        typeInto(doc, Figures, QStringLiteral("88"));
        QCOMPARE(doc.field(Figures)->value, QStringLiteral("88.00"));
        QCOMPARE(box.text(), same ? QStringLiteral("88") : QStringLiteral("5"));
        QCOMPARE(doc.field(Yuan)->value, same ? QStringLiteral("￥88.00") : QStringLiteral("￥5.00"));
        QCOMPARE(doc.field(Capitals)->value, same ? QStringLiteral("捌拾捌圆整") : QStringLiteral("伍圆整"));
        // Typed text that is no amount becomes "0"; under 金额一致 it is the document's amount.
        typeInto(doc, Capitals, QStringLiteral("."));
        QCOMPARE(doc.field(Capitals)->storedAmount, QStringLiteral("0"));
        QCOMPARE(doc.field(Capitals)->value, QString());
        QCOMPARE(box.text(), same ? QStringLiteral("0") : QStringLiteral("5"));
        QCOMPARE(doc.field(Figures)->value, same ? QString() : QStringLiteral("88.00"));
    }
}

// Editing field 5: fields 7 and 9 name it; 11 names 7, 13 names 9. Each round follows only the
// field evaluated last in the round before.
void TestDocumentEditing::formulaRoundsFollowTheLastEvaluated()
{
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 5, kinds::InputBox);
    add(t, 7, kinds::InputBox, QStringLiteral("T5X+T9X"));
    add(t, 9, kinds::InputBox, QStringLiteral("T5X*2"));
    add(t, 11, kinds::InputBox, QStringLiteral("T7X+100"));
    add(t, 13, kinds::InputBox, QStringLiteral("T9X+1"));
    doc.load(t, {{9, QStringLiteral("1")}});
    QList<int> evaluated;
    connect(&doc, &PrintingDocument::fieldChanged, this, [&](int id) { evaluated << id; });
    doc.setFieldText(5, QStringLiteral("3"));
    evaluated.clear();
    doc.propagateFrom(5);
    // 7 with the old 9, then 9; next round from 9: 7 again and 13; next from 13: nothing.
    QCOMPARE(evaluated, (QList<int>{7, 9, 7, 13}));
    QCOMPARE(doc.field(7)->value, QStringLiteral("9"));
    QCOMPARE(doc.field(13)->value, QStringLiteral("7"));
    QCOMPARE(doc.field(11)->value, QString()); // 7 was not the last of its round
}

void TestDocumentEditing::formulaCirclesEnd()
{
    // Two input boxes that name each other, reached from a third.
    PrintingDocument pair;
    TemplateDocument t;
    add(t, 1, kinds::InputBox, QStringLiteral("T3X+T2X"));
    add(t, 2, kinds::InputBox, QStringLiteral("T1X+1"));
    add(t, 3, kinds::InputBox);
    pair.load(t, {});
    pair.setFieldText(3, QStringLiteral("10"));
    pair.propagateFrom(3);
    QCOMPARE(pair.field(1)->value, QStringLiteral("21")); // 10, then 11 from 2 = 11, then 10 + 11
    QCOMPARE(pair.field(2)->value, QStringLiteral("11"));

    // A field that names itself is evaluated once per edit.
    PrintingDocument self;
    TemplateDocument s;
    add(s, 1, kinds::InputBox, QStringLiteral("T1X+1"));
    self.load(s, {{1, QStringLiteral("4")}});
    self.propagateFrom(1);
    QCOMPARE(self.field(1)->value, QStringLiteral("5"));

    // Two shown lists that name each other: each result is a pick in its list, which starts a
    // propagation of its own inside the user's edit; the one guard ends them all.
    PrintingDocument lists;
    TemplateDocument l;
    add(l, 1, kinds::ChoiceList, QStringLiteral("T3X+T2X"));
    add(l, 2, kinds::ChoiceList, QStringLiteral("T1X+1"));
    add(l, 3, kinds::InputBox);
    lists.load(l, {});
    int evaluations = 0;
    connect(&lists, &PrintingDocument::fieldChanged, this, [&](int id) { evaluations += id != 3; });
    lists.setFieldText(3, QStringLiteral("1"));
    lists.propagateFrom(3);
    QCOMPARE(lists.field(1)->listText, QStringLiteral("3")); // 1, then 1 + 2
    QCOMPARE(lists.field(2)->listText, QStringLiteral("2"));
    QVERIFY2(evaluations < 10, qPrintable(QString::number(evaluations)));

    // The next edit starts with a fresh guard.
    lists.setFieldText(3, QStringLiteral("5"));
    lists.propagateFrom(3);
    QCOMPARE(lists.field(1)->listText, QStringLiteral("13")); // 5 + 2, then 5 + 8
    QCOMPARE(lists.field(2)->listText, QStringLiteral("8"));
}

void TestDocumentEditing::failingFormulaLeavesItsFieldAndGoesOn()
{
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 1, kinds::InputBox);
    add(t, 2, kinds::InputBox, QStringLiteral("T1X/T3X"));
    add(t, 3, kinds::InputBox);
    add(t, 4, kinds::InputBox, QStringLiteral("T1X*2"));
    add(t, 5, kinds::InputBox, QStringLiteral("T1X+T99X")); // names no field
    add(t, 6, kinds::InputBox, QStringLiteral("T1X+"));     // ends with an operator
    add(t, 8, kinds::InputBox, QStringLiteral("T5X+1"));    // 5 was not the last of its round
    doc.load(t, {{2, QStringLiteral("kept")}, {5, QStringLiteral("kept")}, {6, QStringLiteral("kept")}});
    doc.setFieldText(1, QStringLiteral("6"));
    doc.propagateFrom(1);
    QCOMPARE(doc.field(2)->value, QStringLiteral("kept"));
    QCOMPARE(doc.field(4)->value, QStringLiteral("12"));
    QCOMPARE(doc.field(5)->value, QStringLiteral("kept"));
    QCOMPARE(doc.field(6)->value, QStringLiteral("kept"));
    QCOMPARE(doc.field(8)->value, QString()); // 6 was last; nothing names it
    doc.setFieldText(3, QStringLiteral("4"));
    doc.propagateFrom(3);
    QCOMPARE(doc.field(2)->value, QStringLiteral("1.5"));
}

// A formula's result in an amount field is settled like a typed amount.
void TestDocumentEditing::formulaIntoAmountField()
{
    for (const bool same : {true, false}) {
        PrintingDocument doc;
        TemplateDocument t = amountTemplate();
        add(t, 9, kinds::InputBox);
        t.fields[Figures].Formula = QStringLiteral("T9X*2");
        doc.load(t, {});
        doc.switches.sameAmount = same;
        AmountBox box(doc, QStringLiteral("1"));
        doc.setFieldText(9, QStringLiteral("617.30"));
        doc.propagateFrom(9);
        QCOMPARE(doc.field(Figures)->value, QStringLiteral("1234.60"));
        QCOMPARE(doc.field(Figures)->storedAmount, QStringLiteral("1234.6"));
        QCOMPARE(box.text(), same ? QStringLiteral("1234.6") : QStringLiteral("1"));
        QCOMPARE(doc.field(Yuan)->value, same ? QStringLiteral("￥1234.60") : QStringLiteral("￥1.00"));
    }
}

void TestDocumentEditing::formulaReadsAmountFieldsAsShown()
{
    PrintingDocument doc;
    TemplateDocument t = amountTemplate();
    add(t, 9, kinds::InputBox, QStringLiteral("T1X*2"));
    add(t, 10, kinds::InputBox, QStringLiteral("T2X+T2X"));
    doc.load(t, {});
    AmountBox box(doc, QStringLiteral("12"));
    doc.propagateFrom(Yuan);
    QCOMPARE(doc.field(9)->value, QStringLiteral("0")); // ￥12.00 counts 0
    doc.propagateFrom(Figures);
    QCOMPARE(doc.field(10)->value, QStringLiteral("24"));
    doc.beginAmountEdit(Yuan); // being edited it shows the typed number
    doc.propagateFrom(Yuan);
    QCOMPARE(doc.field(9)->value, QStringLiteral("24"));
}

void TestDocumentEditing::datesInEveryKind_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateCap");
    QTest::addColumn<QString>("format");
    // 年-月-日_小写, 日-月-年_英文, 日期, 年_小写, 月_小写, 日_小写, 年_大写, 月_大写, 日_大写
    QTest::addColumn<QStringList>("expected");
    auto row = [](const char *name, const char *date, const char *cap, const char *format, QStringList expected) {
        QTest::newRow(name) << QString::fromUtf8(date) << QString::fromUtf8(cap) << QString::fromUtf8(format) << expected;
    };
    row("2026-03-05", "2026-03-05", "0", "yyyy年m月d日", {"2026-03-05", "5-Mar-26", "2026年3月5日", "2026", "03", "05", "贰零贰陆", "零叁", "零伍"});
    row("short form", "2026-3-5", "1", "yyyy年m月d日", {"2026-03-05", "5-Mar-26", "2026年3月5日", "2026", "03", "05", "贰零贰陆", "叁", "零伍"});
    row("own format", "2026-12-13", "0", "yyyy年m月d日", {"2026-12-13", "13-Dec-26", "2026年12月13日", "2026", "12", "13", "贰零贰陆", "壹拾贰", "壹拾叁"});
    row("month 01 format 2", "2026-01-10", "1", "dddd", {"2026-01-10", "10-Jan-26", "Saturday", "2026", "01", "10", "贰零贰陆", "零壹", "零壹拾"});
    row("month 02 format 2", "2026-02-20", "1", "mmm d", {"2026-02-20", "20-Feb-26", "Feb 20", "2026", "02", "20", "贰零贰陆", "零贰", "零贰拾"});
    row("month 10 format 2", "2025-10-30", "1", "yy/mm", {"2025-10-30", "30-Oct-25", "25/10", "2025", "10", "30", "贰零贰伍", "零壹拾", "零叁拾"});
    row("month 11 format 2", "2025-11-11", "1", "", {"2025-11-11", "11-Nov-25", "2025/11/11", "2025", "11", "11", "贰零贰伍", "壹拾壹", "壹拾壹"});
    row("month 01 format 1", "2026-01-02", "0", "d", {"2026-01-02", "2-Jan-26", "2", "2026", "01", "02", "贰零贰陆", "零壹", "零贰"});
    row("month 02 format 1", "2026-02-03", "0", "d", {"2026-02-03", "3-Feb-26", "3", "2026", "02", "03", "贰零贰陆", "零贰", "零叁"});
    row("month 03 format 1", "2026-03-05", "", "", {"2026-03-05", "5-Mar-26", "2026/3/5", "2026", "03", "05", "贰零贰陆", "零叁", "零伍"});
    row("month 10 format 1", "2025-10-31", "0", "", {"2025-10-31", "31-Oct-25", "2025/10/31", "2025", "10", "31", "贰零贰伍", "零壹拾", "叁拾壹"});
    row("month 11 other format", "2025-11-01", "7", "mmmm", {"2025-11-01", "1-Nov-25", "November", "2025", "11", "01", "贰零贰伍", "壹拾壹", "零壹"});
    row("impossible day", "2025-11-31", "1", "d", {"", "", "", "", "", "", "", "", ""});
    row("no date", "2026-13-01", "0", "yyyy", {"", "", "", "", "", "", "", "", ""});
    // clang-format on
}

void TestDocumentEditing::datesInEveryKind()
{
    QFETCH(QString, date);
    QFETCH(QString, dateCap);
    QFETCH(QString, format);
    QFETCH(QStringList, expected);
    const char *dateKinds[] = {"年-月-日_小写", "日-月-年_英文", "日期",    "年_小写", "月_小写",
                               "日_小写",       "年_大写",       "月_大写", "日_大写"};
    TemplateDocument t;
    for (int i = 0; i < 9; ++i)
        add(t, i + 1, QString::fromUtf8(dateKinds[i]));
    t.fields[3].props.Format = format;
    add(t, 10, kinds::Hour);
    add(t, 11, kinds::InputBox);
    PrintingDocument doc;
    doc.load(t, {{10, QStringLiteral("09")}, {11, QStringLiteral("kept")}});
    doc.inputs.dateText = date;
    doc.inputs.dateCap = MonthCapitalsFormatOf(dateCap);
    doc.dateChange();
    QStringList got;
    for (int id = 1; id <= 9; ++id)
        got << doc.field(id)->value;
    QCOMPARE(got, expected);
    QCOMPARE(doc.field(10)->value, QStringLiteral("09"));
    QCOMPARE(doc.field(11)->value, QStringLiteral("kept"));
    QCOMPARE(doc.inputs.dateText, date); // the box is never rewritten
}

void TestDocumentEditing::clockRefreshNeedsAMinuteField()
{
    for (const bool minute : {true, false}) {
        TemplateDocument t;
        add(t, 1, kinds::Hour);
        add(t, 2, kinds::Hour);
        if (minute)
            add(t, 3, kinds::Minute);
        PrintingDocument doc;
        doc.load(t, {});
        doc.deriveAll(UnitDetails(), QTime(9, 59));
        doc.refreshClock(QTime(10, 0));
        QCOMPARE(doc.field(1)->value, minute ? QStringLiteral("10") : QStringLiteral("09"));
        QCOMPARE(doc.field(2)->value, minute ? QStringLiteral("10") : QStringLiteral("09"));
        if (minute)
            QCOMPARE(doc.field(3)->value, QStringLiteral("00"));
        // A new template starts without the refresh until its fill finds a minute field.
        doc.load(t, {});
        QVERIFY(!doc.clockFieldsPresent);
    }
}

void TestDocumentEditing::ownUnitChoiceSettles_data()
{
    // One row per line, as tables read best.
    // clang-format off
    // "<" in front: the box left without an edit.
    QTest::addColumn<QStringList>("texts");   // settled one after the other; "+" in front: again
    QTest::addColumn<QString>("lookups");     // "1" for each settle that reads, "0" for one that does not
    QTest::newRow("the user has no own unit") << QStringList{""} << "0";
    QTest::newRow("blanks name no unit") << QStringList{"  "} << "0";
    QTest::newRow("a name once") << QStringList{"本公司", "本公司", "本公司"} << "100";
    QTest::newRow("another name") << QStringList{"本公司", "分公司", "本公司"} << "111";
    QTest::newRow("emptied, then the same name") << QStringList{"本公司", "", "本公司"} << "100";
    QTest::newRow("the units were edited") << QStringList{"本公司", "+本公司"} << "11";
    QTest::newRow("again with no name") << QStringList{"+"} << "0";
    QTest::newRow("a found name, the box left") << QStringList{"本公司", "<本公司"} << "10";
    // 无此 is a name no unit has: a new choice of it reads again, leaving the box unedited does not.
    QTest::newRow("a name not found, chosen again") << QStringList{"无此", "无此", "无此"} << "111";
    QTest::newRow("a name not found, the box left") << QStringList{"无此", "<无此", "无此"} << "101";
    QTest::newRow("another name after one not found") << QStringList{"无此", "本公司", "<本公司", "本公司"} << "1100";
    // clang-format on
}

void TestDocumentEditing::ownUnitChoiceSettles()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, lookups);
    OwnUnitChoice choice;
    QString got;
    for (QString text : texts) {
        const bool again = text.startsWith(QLatin1Char('+'));
        const bool left = text.startsWith(QLatin1Char('<'));
        if (again || left)
            text.remove(0, 1);
        const bool reads = choice.settle(text, again, left ? OwnUnitChoice::Way::Left : OwnUnitChoice::Way::Chosen);
        if (reads && text == QStringLiteral("无此"))
            choice.notFound();
        got += reads ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(got, lookups);
    const Notice n = OwnUnitNotFoundNotice(QStringLiteral("分公司"));
    QCOMPARE(n.text,
             QStringLiteral("未找到己方单位信息,\r\n请在客户列表里增加己方单位信息并将单位简称命名为 '分公司 '！"));
    QCOMPARE(n.title, QStringLiteral("提示"));
    QCOMPARE(n.icon, MsgIcon::Information);
}

// Another own unit rewrites every own-side field; 简称同名称 shows the full name in both parties'
// short-name fields and back.
void TestDocumentEditing::ownUnitAndShortNameSwitch()
{
    TemplateDocument t;
    add(t, 1, QStringLiteral("单位名称_己方"));
    add(t, 2, QStringLiteral("单位简称_己方"));
    add(t, 3, QStringLiteral("帐号_己方"));
    add(t, 4, QStringLiteral("区镇_己方"));
    add(t, 5, QStringLiteral("单位简称_对方"));
    add(t, 6, kinds::InputBox);
    PrintingDocument doc;
    doc.load(t, {{6, QStringLiteral("kept")}});
    UnitDetails party;
    party.name = QStringLiteral("远方贸易公司");
    party.shortName = QStringLiteral("远方");
    UnitDetails first;
    first.name = QStringLiteral("岚木科技有限公司");
    first.shortName = QStringLiteral("本公司");
    first.account = QStringLiteral("12 34 5");
    first.district = QStringLiteral("西湖区");
    doc.inputs.ownUnit = first;
    doc.deriveAll(party, QTime(9, 0));
    QCOMPARE(doc.field(3)->value, QStringLiteral("12345"));
    QCOMPARE(doc.field(4)->value, QStringLiteral("西湖区"));
    UnitDetails second; // a Null 区镇 reads as the empty text
    second.name = QStringLiteral("分公司全称");
    second.shortName = QStringLiteral("分公司");
    doc.inputs.ownUnit = second;
    doc.fillOwnUnitFields();
    QCOMPARE(doc.field(1)->value, QStringLiteral("分公司全称"));
    QCOMPARE(doc.field(2)->value, QStringLiteral("分公司"));
    QCOMPARE(doc.field(3)->value, QString());
    QCOMPARE(doc.field(4)->value, QString());
    doc.setShortNameAsFull(true, party);
    QCOMPARE(doc.field(2)->value, QStringLiteral("分公司全称"));
    QCOMPARE(doc.field(5)->value, QStringLiteral("远方贸易公司"));
    doc.fillOwnUnitFields(); // the switch holds for the next own unit too
    QCOMPARE(doc.field(2)->value, QStringLiteral("分公司全称"));
    doc.setShortNameAsFull(false, party);
    QCOMPARE(doc.field(2)->value, QStringLiteral("分公司"));
    QCOMPARE(doc.field(5)->value, QStringLiteral("远方"));
    QCOMPARE(doc.field(6)->value, QStringLiteral("kept"));
}

void TestDocumentEditing::freshInstallationPrintsOnTheDocumentsSize()
{
    test::TempProgramFolder folder;
    const QString ini = DataIniPath();
    QCOMPARE(ReadOpeningSettings(ini).options.printer.PRTPaperSize, papers::Custom);
    WriteIniValue(ini, UnnamedSection, QStringLiteral("Papersize"), QStringLiteral(" "));
    QCOMPARE(ReadOpeningSettings(ini).options.printer.PRTPaperSize, papers::Custom);
    WriteIniValue(ini, UnnamedSection, QStringLiteral("Papersize"), papers::A4);
    QCOMPARE(ReadOpeningSettings(ini).options.printer.PRTPaperSize, papers::A4);
    WriteIniValue(ini, UnnamedSection, QStringLiteral("Papersize"), papers::PrinterDefault);
    QCOMPARE(ReadOpeningSettings(ini).options.printer.PRTPaperSize, papers::PrinterDefault);
}

RZ_TEST_MAIN(TestDocumentEditing)
#include "tst_document_editing.moc"
