// The value each field kind takes in the printing window, by tables: amounts in figures,
// capitals and sealed figures, own unit and counterparty slots, dates and clock, imported
// values, serial start values, and the model's handlers (lists, formulas, purposes, ticks).
#include "rz_test.h"

#include "platform/program_folder.h"
#include "printing/field_value_rules.h"
#include "printing/printing_document.h"
#include "printing/printing_settings.h"
#include "shared/ini_settings.h"
#include "document/field_kinds.h"

#include <QTest>

using namespace rz;

namespace {

// Builds a field of the given kind with JJ defaulting to "0" and an optional formula, stores it in
// doc.fields under its id, and returns the stored element rather than the local copy, so a caller
// can go on setting its props (as the date field's Format is set below) and the change reaches the
// template.
TemplateField &add(TemplateDocument &doc, int id, const QString &kind, const QString &jj = QStringLiteral("0"),
                   const QString &formula = {})
{
    TemplateField f;
    f.id = id;
    f.LB = kind;
    f.JJ = jj;
    f.Formula = formula;
    doc.fields.insert(id, f);
    return doc.fields[id];
}

// Gives each counterparty detail the text "s" plus its slot number, so a test can read off which
// slot a kind took its value from, for example "s13" for the town.
UnitDetails party()
{
    UnitDetails c;
    for (const UnitDetail detail : kUnitDetails)
        c[detail] = QStringLiteral("s") + QString::number(SlotNumber(detail));
    // The account has blanks so the tests can see them removed: the counterparty account kind
    // expects "123456".
    c.account = QStringLiteral("12 34 56");
    return c;
}

} // namespace

// Each test with a _data slot is table-driven: QTest runs it once per row added in the matching
// _data function, and QFETCH reads that row's columns by name.
class TestFieldValues : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each test starts with a freshly installed scripted UI.
    void init() { installScriptedUi(); }
    void amountKinds_data();
    void amountKinds();
    void nonNumericAmountEmptiesAndKeepsStored();
    void ownAndCounterpartySlots_data();
    void ownAndCounterpartySlots();
    void dateAndClockKinds_data();
    void dateAndClockKinds();
    void importedValues_data();
    void importedValues();
    void serialStartValue_data();
    void serialStartValue();
    void openingSettings();
    void openingDocumentChoice_data();
    void openingDocumentChoice();
    void templatePrintSettings();
    void deriveAllFillsEveryKind();
    void listChoiceRunsFormulasAndEndsOnCircles();
    void purposeCopiedWhileSwitchOn();
    void clearRememberedKeepsSerial();
    void amountFieldEditWithSameAmount();
    void sheetRowKeepsOrOverwritesEmptyCells();
};

void TestFieldValues::amountKinds_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    // The amount as typed; its decimals matter, since "88" and "1208.70" give different digit
    // counts when spaced.
    QTest::addColumn<QString>("amount");
    // When true, capitals are written digit by digit instead of as a worded amount; sealing then
    // pads with × in front.
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<bool>("sealing");
    // The highest place as the settings text; a place the code does not know ("最高位 亿") makes the
    // value kept.
    QTest::addColumn<QString>("place");
    // MoneyCAP text, turned into a format by AmountCapitalsFormatOf; "0" and "3" give the two
    // worded styles, empty gives the 圆整 style, "5" keeps the field.
    QTest::addColumn<QString>("moneyCap");
    QTest::addColumn<QString>("expected"); // "<keep>" = unchanged
    // Short names so each row fits on one line.
    const QString y = kinds::AmountYuan, f = kinds::AmountFigures, c = kinds::AmountCapitals;
    const QString wan = QStringLiteral("最高位 万");
    QTest::newRow("yuan 1208.79") << y << "1208.79" << false << false << wan << "0" << "￥1208.79";
    QTest::newRow("figures 1208.79") << f << "1208.79" << false << false << wan << "0" << "1208.79";
    // Zero gives an empty value rather than a kept one, for figures and yuan alike.
    QTest::newRow("figures 0.00") << f << "0.00" << false << false << wan << "0" << "";
    QTest::newRow("yuan 0") << y << "0" << false << false << wan << "0" << "";
    QTest::newRow("figures 1234.5") << f << "1234.5" << false << false << wan << "0" << "1234.50";
    QTest::newRow("figures 2.005 rounds up") << f << "2.005" << false << false << wan << "0" << "2.01";
    // An amount too large for the figures kind also empties the field instead of keeping it.
    QTest::newRow("figures too large") << f << "12345678901234567" << false << false << wan << "0" << "";
    QTest::newRow("capitals format 1") << c << "107000.53" << false << false << wan << "0" << "壹拾万柒仟圆伍角叁分";
    QTest::newRow("capitals format 4") << c << "107000.53" << false << false << wan << "3" << "壹拾万零柒仟元零伍角叁分";
    QTest::newRow("capitals empty MoneyCAP") << c << "2" << false << false << wan << "" << "贰圆整";
    QTest::newRow("capitals MoneyCAP 5 keeps") << c << "2" << false << false << wan << "5" << "<keep>";
    QTest::newRow("capitals 0.00") << c << "0.00" << false << false << wan << "0" << "";
    QTest::newRow("spaced unsealed") << c << "1208.79" << true << false << wan << "0" << "壹贰零捌柒玖";
    // Worked example: 1208.79 gives six digits; under 万 it gets one ×, under 佰万 three, and under 佰
    // none, because the five places from 佰 to 分 are fewer than its digits.
    QTest::newRow("sealed 万") << c << "1208.79" << true << true << wan << "0" << "×壹贰零捌柒玖";
    QTest::newRow("sealed 佰万") << c << "1208.79" << true << true << "最高位 佰万" << "0" << "×××壹贰零捌柒玖";
    QTest::newRow("sealed 佰") << c << "1208.79" << true << true << "最高位 佰" << "0" << "壹贰零捌柒玖";
    // 88 has no typed decimals, so only the places 仟 to 元 count: four places, two digits, two ×.
    QTest::newRow("sealed 88 仟") << c << "88" << true << true << "最高位 仟" << "0" << "××捌捌";
    QTest::newRow("sealed 99999.5 rounds to 6 places") << c << "99999.5" << true << true << "最高位 拾万" << "0"
                                                       << "玖玖玖玖玖伍";
    QTest::newRow("sealed 2.5 half to even") << c << "2.5" << true << true << "最高位 佰" << "0" << "××贰伍";
    QTest::newRow("sealed 0.5 万") << c << "0.5" << true << true << wan << "0" << "××××零伍";
    QTest::newRow("sealed unknown place keeps") << c << "12" << true << true << "最高位 亿" << "0" << "<keep>";
    QTest::newRow("spaced 0.00 empty") << c << "0.00" << true << true << wan << "0" << "";
    // A negative amount empties the spaced field just as zero does.
    QTest::newRow("spaced negative empty") << c << "-5" << true << true << wan << "0" << "";
    QTest::newRow("typed decimals count") << c << "1208.70" << true << false << wan << "0" << "壹贰零捌柒零";
    // clang-format on
}

// Builds AmountSettings from the row, asks AmountFieldValue for the outcome, and checks both
// parts: the shown value, where nullopt stands for "keep", and the stored amount.
void TestFieldValues::amountKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(bool, spaced);
    QFETCH(bool, sealing);
    QFETCH(QString, place);
    QFETCH(QString, moneyCap);
    QFETCH(QString, expected);
    // The settings are built in the order format, sealing, highest place, the same order the
    // document's inputs use.
    const AmountSettings s{AmountCapitalsFormatOf(moneyCap), sealing, place};
    const AmountOutcome out = AmountFieldValue(kind, amount, spaced, s);
    if (expected == QStringLiteral("<keep>"))
        QVERIFY(!out.value);
    else
        QCOMPARE(out.value.value_or(QStringLiteral("<keep>")), expected);
    // Only the capitals kind stores the typed amount, and it does so even when the shown value is
    // kept (MoneyCAP 5) or emptied (zero, negative).
    if (kind == kinds::AmountCapitals)
        QCOMPARE(out.storedAmount.value_or(QString()), amount);
    else
        QVERIFY(!out.storedAmount);
}

// Text that is not a number gives an empty value and, unlike numeric capitals, no stored amount.
void TestFieldValues::nonNumericAmountEmptiesAndKeepsStored()
{
    for (const QString &a : {QString(), QStringLiteral("."), QStringLiteral("abc")}) {
        // Default-constructed settings are enough here, because no digits are ever laid out.
        const AmountOutcome out = AmountFieldValue(kinds::AmountCapitals, a, true, {});
        // The "x" fallback tells an empty string apart from nullopt, so this checks that the value
        // is set to empty, not kept.
        QCOMPARE(out.value.value_or(QStringLiteral("x")), QString());
        QVERIFY(!out.storedAmount);
    }
    // Expects that no prompt was recorded while the non-numeric amounts were handled.
    QVERIFY(installScriptedUi().prompts.isEmpty());
    // A kind that is not an amount kind gets no value from AmountFieldValue, even for a valid
    // number.
    QVERIFY(!AmountFieldValue(kinds::InputBox, QStringLiteral("5"), false, {}).value);
}

void TestFieldValues::ownAndCounterpartySlots_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    // When true, the short-name kind reads the full-name slot (1) instead of its own slot (2), on
    // either side.
    QTest::addColumn<bool>("shortAsFull");
    QTest::addColumn<QString>("expected");
    // Kinds ending in _对方 read the counterparty built by party(); those ending in _己方 read the own
    // unit built in the test.
    QTest::newRow("name") << "单位名称_对方" << false << "s1";
    QTest::newRow("short name") << "单位简称_对方" << false << "s2";
    QTest::newRow("short name as full") << "单位简称_对方" << true << "s1";
    QTest::newRow("account without blanks") << "帐号_对方" << false << "123456";
    // The remark kind has neither suffix, so the test sends it to the counterparty side, which
    // answers with slot 15.
    QTest::newRow("remark") << "备注" << false << "s15";
    QTest::newRow("fax") << "传真_对方" << false << "s14";
    QTest::newRow("town") << "区镇_对方" << false << "s13";
    QTest::newRow("own name") << "单位名称_己方" << false << "o1";
    QTest::newRow("own short name") << "单位简称_己方" << false << "o2";
    QTest::newRow("own short as full") << "单位简称_己方" << true << "o1";
    QTest::newRow("own account") << "帐号_己方" << false << "12345";
    QTest::newRow("own bank") << "开户行_己方" << false << "o10";
    QTest::newRow("own fax") << "传真_己方" << false << "o14";
    // clang-format on
}

// Builds an own unit marked "o" plus the slot number for every detail except the remark, picks the
// side by the kind's suffix, and then checks that neither side answers the other side's kinds.
void TestFieldValues::ownAndCounterpartySlots()
{
    QFETCH(QString, kind);
    QFETCH(bool, shortAsFull);
    QFETCH(QString, expected);
    UnitDetails own;
    for (const UnitDetail detail : kUnitDetails)
        if (detail != UnitDetail::Remark)
            own[detail] = QStringLiteral("o") + QString::number(SlotNumber(detail));
    // The blanks in "12 34 5" are removed, giving the expected "12345".
    own.account = QStringLiteral("12 34 5");
    const auto value = kind.endsWith(QStringLiteral("_己方")) ? OwnUnitFieldValue(kind, own, shortAsFull)
                                                              : CounterpartyFieldValue(kind, party(), shortAsFull);
    QCOMPARE(value.value_or(QStringLiteral("<none>")), expected);
    // No own-unit kind reads a remark, and the sides do not mix.
    QVERIFY(!OwnUnitFieldValue(QStringLiteral("备注"), own, false));
    QVERIFY(!CounterpartyFieldValue(QStringLiteral("地址_己方"), party(), false));
}

void TestFieldValues::dateAndClockKinds_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("date");
    // Used only by the 日期 kind: "yyyy年m月d日" writes the month and day without leading zeros.
    QTest::addColumn<QString>("format");
    // The month-capitals setting: "0" and any unknown text such as "7" keep the leading 零 (零叁),
    // while "1" drops it (叁).
    QTest::addColumn<QString>("dateCap");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ymd") << "年-月-日_小写" << "2009-09-28" << "" << "" << "2009-09-28";
    // A short date form like "2026-3-5" is read and written back padded as 2026-03-05.
    QTest::newRow("ymd from short form") << "年-月-日_小写" << "2026-3-5" << "" << "" << "2026-03-05";
    QTest::newRow("english") << "日-月-年_英文" << "2009-09-28" << "" << "" << "28-Sep-09";
    QTest::newRow("own format") << "日期" << "2009-09-28" << "yyyy年m月d日" << "" << "2009年9月28日";
    QTest::newRow("year") << "年_小写" << "2009-09-28" << "" << "" << "2009";
    QTest::newRow("month") << "月_小写" << "2026-03-05" << "" << "" << "03";
    QTest::newRow("day") << "日_小写" << "2026-03-05" << "" << "" << "05";
    // Capitals for the year go digit by digit, 2026 → 贰零贰陆, while the day 20 is written as 零贰拾.
    QTest::newRow("year capitals") << "年_大写" << "2026-03-05" << "" << "" << "贰零贰陆";
    QTest::newRow("month capitals 1") << "月_大写" << "2026-03-05" << "" << "0" << "零叁";
    QTest::newRow("month capitals 2") << "月_大写" << "2026-03-05" << "" << "1" << "叁";
    QTest::newRow("month capitals other") << "月_大写" << "2026-03-05" << "" << "7" << "零叁";
    QTest::newRow("day capitals") << "日_大写" << "2026-03-20" << "" << "" << "零贰拾";
    // A date that cannot be read, or an empty one, gives an empty value, not nullopt.
    QTest::newRow("no date") << "年-月-日_小写" << "abc" << "" << "" << "";
    QTest::newRow("no date capitals") << "年_大写" << "" << "" << "" << "";
    // clang-format on
}

// Besides each table row, checks that the date and clock functions each answer only their own
// kinds: the hour is no date kind, and no date kind from the table is a clock kind.
void TestFieldValues::dateAndClockKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, date);
    QFETCH(QString, format);
    QFETCH(QString, dateCap);
    QFETCH(QString, expected);
    QCOMPARE(DateFieldValue(kind, date, format, MonthCapitalsFormatOf(dateCap)).value_or(QStringLiteral("<none>")),
             expected);
    QVERIFY(!DateFieldValue(kinds::Hour, date, format, MonthCapitalsFormatOf(dateCap)));
    // The clock is written with two digits: 9:07 gives "09" and "07".
    QCOMPARE(ClockFieldValue(kinds::Hour, QTime(9, 7)).value_or(QString()), QStringLiteral("09"));
    QCOMPARE(ClockFieldValue(kinds::Minute, QTime(9, 7)).value_or(QString()), QStringLiteral("07"));
    QVERIFY(!ClockFieldValue(kind, QTime(9, 7)));
}

void TestFieldValues::importedValues_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("v");
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QString>("expected");
    // Imported figures that are negative, zero or not a number empty the field.
    QTest::newRow("figures -5") << "金额_小写" << "-5" << false << "";
    QTest::newRow("figures 0") << "金额_小写" << "0" << false << "";
    QTest::newRow("figures abc") << "金额_小写" << "abc" << false << "";
    QTest::newRow("figures 1234.5") << "金额_小写" << "1234.5" << false << "1234.50";
    QTest::newRow("yuan 1234.5") << "￥金额_小写" << "1234.5" << false << "￥1234.50";
    // With the shared settings (万, sealing on), 123.45 has five digits for the seven places 万 to
    // 分, so it gets two ×.
    QTest::newRow("sealed 123.45") << "金额_大写" << "123.45" << true << "××壹贰叁肆伍";
    QTest::newRow("sealed 99999.5") << "金额_大写" << "99999.5" << true << "玖玖玖玖玖伍";
    // Date and minute kinds are never overwritten by an imported value: the outcome is nullopt and
    // the field keeps what it had.
    QTest::newRow("date kept") << "年-月-日_小写" << "2001-01-01" << false << "<keep>";
    QTest::newRow("minute kept") << "分_小写" << "33" << false << "<keep>";
    // The author kind takes no imported text and is emptied.
    QTest::newRow("author emptied") << "作者网址" << "x" << false << "";
    QTest::newRow("input as is") << "输入框" << "abc" << false << "abc";
    QTest::newRow("tick text only") << "'√'选项" << "√" << false << "√";
    // clang-format on
}

// Every row uses the same sealed settings, so only the kind, the value and the spaced flag vary;
// only the shown value is compared.
void TestFieldValues::importedValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, v);
    QFETCH(bool, spaced);
    QFETCH(QString, expected);
    const AmountSettings sealed{AmountCapitalsFormatOf(QStringLiteral("0")), true, QStringLiteral("最高位 万")};
    QCOMPARE(ImportedFieldValue(kind, v, spaced, sealed).value.value_or(QStringLiteral("<keep>")), expected);
}

// The stored text is the serial's start value, returned exactly as stored, with leading zeros, a
// letter prefix or decimals untouched.
void TestFieldValues::serialStartValue_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("null");
    QTest::addColumn<QString>("expected");
    QTest::newRow("leading zeros kept") << "0009" << false << "0009";
    QTest::newRow("prefix kept, never A000") << "A009" << false << "A009";
    // An empty stored text and an absent one both start at "0".
    QTest::newRow("empty starts at 0") << "" << false << "0";
    QTest::newRow("null starts at 0") << "" << true << "0";
    QTest::newRow("decimal as stored") << "12.50" << false << "12.50";
    // clang-format on
}

void TestFieldValues::serialStartValue()
{
    QFETCH(QString, stored);
    QFETCH(bool, null);
    QFETCH(QString, expected);
    // The null column picks between nullopt and an optional holding the (empty) stored text, so
    // both cases reach SerialStartValue.
    QCOMPARE(SerialStartValue(null ? std::nullopt : std::optional<QString>(stored)), expected);
}

// Reads the opening settings from the data ini in a temporary program folder, first with its
// defaults and then after writing keys, and checks that each key lands in its field.
void TestFieldValues::openingSettings()
{
    // The temporary folder keeps the test's ini writes away from any real program data.
    test::TempProgramFolder folder;
    const QString ini = DataIniPath();
    OpeningSettings s = ReadOpeningSettings(ini);
    QCOMPARE(s.minFontSize, QStringLiteral("8.5"));
    QCOMPARE(s.copies, QStringLiteral("1"));
    QCOMPARE(s.options.keepsRecords, false);
    QCOMPARE(s.highestPlace, QStringLiteral("最高位 万"));
    QVERIFY(!s.sealing);

    WriteIniValue(ini, UnnamedSection, QStringLiteral("MinFontSize"), QStringLiteral("10.5"));
    // The Amount key sets the copies, not an amount.
    WriteIniValue(ini, UnnamedSection, QStringLiteral("Amount"), QStringLiteral("3"));
    // A non-numeric Record value leaves keepsRecords false.
    WriteIniValue(ini, UnnamedSection, QStringLiteral("Record"), QStringLiteral("abc"));
    // MLock "1" turns sealing on.
    WriteIniValue(ini, UnnamedSection, QStringLiteral("MLock"), QStringLiteral("1"));
    WriteIniValue(ini, UnnamedSection, QStringLiteral("MMax"), QStringLiteral("最高位 佰万"));
    // The test expects "1.6" to be read as PRTMark 2, which selects TakenUnticked.
    WriteIniValue(ini, UnnamedSection, QStringLiteral("PRTMark"), QStringLiteral("1.6"));
    // MoneyCAP "2" reads as Format3, so the ini number is one below the format's number.
    WriteIniValue(ini, UnnamedSection, QStringLiteral("MoneyCAP"), QStringLiteral("2"));
    s = ReadOpeningSettings(ini);
    QCOMPARE(s.minFontSize, QStringLiteral("10.5"));
    QCOMPARE(s.copies, QStringLiteral("3"));
    QCOMPARE(s.options.keepsRecords, false);
    QVERIFY(s.sealing);
    QCOMPARE(s.highestPlace, QStringLiteral("最高位 佰万"));
    QCOMPARE(s.options.templatePrinter, TemplatePrinter::TakenUnticked); // PRTMark 2
    QCOMPARE(s.options.MoneyCAP, AmountCapitalsFormat::Format3);
    // A highest place the code does not know falls back to 万 on the next read, rather than being
    // kept.
    WriteIniValue(ini, UnnamedSection, QStringLiteral("MMax"), QStringLiteral("最高位 亿"));
    QCOMPARE(ReadOpeningSettings(ini).highestPlace, QStringLiteral("最高位 万"));
}

// The order of choice is the usual document, then the outside request's document, then the last
// one used.
void TestFieldValues::openingDocumentChoice_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("usual");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("expected");
    QTest::newRow("usual first") << "支票" << "快递单" << "收据" << "支票";
    // A usual document of only blanks counts as empty, so the request's document wins.
    QTest::newRow("blank usual: request") << "  " << "快递单" << "收据" << "快递单";
    QTest::newRow("then DJMC") << "" << "" << "收据" << "收据";
    QTest::newRow("none") << "" << "" << "" << "";
    // clang-format on
}

void TestFieldValues::openingDocumentChoice()
{
    QFETCH(QString, usual);
    QFETCH(QString, request);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    QCOMPARE(ChooseOpeningDocument(usual, request, last), expected);
}

// Applies a template header's print columns to the print settings, once without and twice with the
// flag that takes the template's printer.
void TestFieldValues::templatePrintSettings()
{
    PrintSettings p;
    p.PRTname = QStringLiteral("RZ-PDF");
    p.PRThpx = SingleMillimetres(3);
    TemplateHeader h;
    h.PRTname = QStringLiteral("Other");
    // Blanks only; the template's blank mode empties the settings' mode instead of being kept.
    h.PRTmod = QStringLiteral("  ");
    h.PRTzpy = Millimetres(1.5);
    // A header column left unset, such as PRThpx here, keeps the settings' value; a set one, such
    // as PRTzpy, replaces it.
    TakeTemplatePrintSettings(h, false, p);
    QCOMPARE(p.PRTname, QStringLiteral("RZ-PDF")); // PRTMark 0: the template's printer is not taken
    QCOMPARE(p.PRThpx.value(), 3.0f);              // an empty column keeps the value
    QCOMPARE(p.PRTzpy.value(), 1.5f);
    QCOMPARE(p.PRTmod, QString());
    TakeTemplatePrintSettings(h, true, p);
    QCOMPARE(p.PRTname, QStringLiteral("Other"));
    // A printer name of blanks in the template keeps the printer already chosen, even when the
    // flag is on.
    h.PRTname = QStringLiteral(" ");
    TakeTemplatePrintSettings(h, true, p);
    QCOMPARE(p.PRTname, QStringLiteral("Other"));
}

// Loads one field of each kind with remembered values, sets the document inputs, derives every
// value at once, and then checks that the clock refresh updates the hour and minute fields.
void TestFieldValues::deriveAllFillsEveryKind()
{
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 0, kinds::Author);
    add(t, 1, QStringLiteral("单位简称_对方"));
    add(t, 2, QStringLiteral("帐号_己方"));
    add(t, 3, QStringLiteral("日期")).props.Format = QStringLiteral("yyyy年m月d日");
    add(t, 4, kinds::Hour);
    add(t, 5, kinds::Minute);
    add(t, 6, kinds::Signature);
    // JJ "5" on the capitals field; with sealing on and 万 the spaced amount is derived anyway, as
    // the expected value shows.
    add(t, 7, kinds::AmountCapitals, QStringLiteral("5"));
    add(t, 8, kinds::InputBox);
    add(t, 9, kinds::SerialNumber);
    // The remembered values map field ids to text: the input box shows its text and the serial
    // starts from "0007".
    doc.load(t, {{8, QStringLiteral("remembered")}, {9, QStringLiteral("0007")}});
    doc.inputs.dateText = QStringLiteral("2009-09-28");
    doc.inputs.amountText = QStringLiteral("1208.79");
    // Settings as format "0", sealing on, highest place 万, so 1208.79 becomes one × and six
    // digits.
    doc.inputs.amount = {AmountCapitalsFormatOf(QStringLiteral("0")), true, QStringLiteral("最高位 万")};
    doc.inputs.ownUnit.account = QStringLiteral("6222 0000");
    doc.inputs.userName = QStringLiteral("张三");
    doc.deriveAll(party(), QTime(9, 7));
    QCOMPARE(doc.field(1)->value, QStringLiteral("s2"));
    QCOMPARE(doc.field(2)->value, QStringLiteral("62220000"));
    QCOMPARE(doc.field(3)->value, QStringLiteral("2009年9月28日"));
    QCOMPARE(doc.field(4)->value, QStringLiteral("09"));
    QCOMPARE(doc.field(5)->value, QStringLiteral("07"));
    QCOMPARE(doc.field(6)->value, QStringLiteral("张三"));
    QCOMPARE(doc.field(7)->value, QStringLiteral("×壹贰零捌柒玖"));
    QCOMPARE(doc.field(7)->storedAmount, QStringLiteral("1208.79"));
    QCOMPARE(doc.field(8)->value, QStringLiteral("remembered"));
    QCOMPARE(doc.field(9)->value, QStringLiteral("0007"));
    // Set because both an hour and a minute field are present; the hour-only document below gets
    // no refresh.
    QVERIFY(doc.clockFieldsPresent);
    doc.refreshClock(QTime(10, 30));
    QCOMPARE(doc.field(4)->value, QStringLiteral("10"));
    QCOMPARE(doc.field(5)->value, QStringLiteral("30"));

    // Only an hour field: no refresh.
    PrintingDocument hourOnly;
    TemplateDocument h;
    add(h, 1, kinds::Hour);
    hourOnly.load(h, {});
    hourOnly.deriveAll(party(), QTime(9, 7));
    hourOnly.refreshClock(QTime(11, 0));
    QCOMPARE(hourOnly.field(1)->value, QStringLiteral("09"));
}

// Sets a list field and checks that the formulas naming it run in a chain and stop once the chain
// comes back round, and that a formula naming its own field runs only once.
void TestFieldValues::listChoiceRunsFormulasAndEndsOnCircles()
{
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 1, kinds::InputBox);
    add(t, 2, kinds::ChoiceList);
    add(t, 3, kinds::InputBox, QStringLiteral("0"), QStringLiteral("T2X+T4X"));
    add(t, 4, kinds::InputBox, QStringLiteral("0"), QStringLiteral("T3X"));
    // Field 4 starts at "1" from the remembered values, which gives the first sum 10 + 1.
    doc.load(t, {{4, QStringLiteral("1")}});
    int evaluations3 = 0;
    // Counts each fieldChanged for field 3; the lambda captures the counter by reference and lives
    // only as long as this test's doc.
    connect(&doc, &PrintingDocument::fieldChanged, this, [&](int id) {
        if (id == 3)
            ++evaluations3;
    });
    doc.setListText(2, QStringLiteral("10"));
    QCOMPARE(doc.field(2)->value, QStringLiteral("10"));
    // 3 = 10 + 1, then 4 = 11, then 3 again = 21; then the circle ends.
    QCOMPARE(doc.field(4)->value, QStringLiteral("11"));
    QCOMPARE(doc.field(3)->value, QStringLiteral("21"));
    // Two changes to field 3 show the chain stopped after one more round instead of looping.
    QCOMPARE(evaluations3, 2);

    // A list field whose formula names itself ends too.
    PrintingDocument self;
    TemplateDocument s;
    // With "a" chosen, T1X&1 appends "1", giving "a1" once; the result does not run the formula
    // again.
    add(s, 1, kinds::ChoiceList, QStringLiteral("0"), QStringLiteral("T1X&1"));
    self.load(s, {});
    self.setListText(1, QStringLiteral("a"));
    QCOMPARE(self.field(1)->value, QStringLiteral("a1"));
}

// Checks both switch states: with samePurpose on, choosing a purpose in one field copies it into
// every other purpose field; with it off, the others stay empty.
void TestFieldValues::purposeCopiedWhileSwitchOn()
{
    for (const bool on : {true, false}) {
        PrintingDocument doc;
        TemplateDocument t;
        add(t, 1, kinds::Purpose);
        add(t, 2, kinds::Purpose);
        add(t, 3, kinds::Purpose);
        add(t, 4, kinds::InputBox, QStringLiteral("0"), QStringLiteral("T2X"));
        doc.load(t, {});
        // The switch is set after load, so it takes effect only for the list change that follows.
        doc.switches.samePurpose = on;
        doc.setListText(2, QStringLiteral("货款"));
        QCOMPARE(doc.field(1)->value, on ? QStringLiteral("货款") : QString());
        // The copy reaches the list text of the other purpose fields too, not only their values.
        QCOMPARE(doc.field(3)->listText, on ? QStringLiteral("货款") : QString());
        QCOMPARE(doc.field(2)->value, QStringLiteral("货款"));
        QCOMPARE(doc.field(4)->value, QString()); // a purpose starts no formula
    }
}

// Loads remembered values for a tick, an input, a list and a serial, then clears the remembered
// values and checks what each kind keeps.
void TestFieldValues::clearRememberedKeepsSerial()
{
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 1, kinds::TickOption);
    add(t, 2, kinds::InputBox);
    add(t, 3, kinds::ChoiceList);
    add(t, 4, kinds::SerialNumber);
    // A remembered "√" makes the tick field ticked on load.
    doc.load(
        t, {{1, QStringLiteral("√")}, {2, QStringLiteral("x")}, {3, QStringLiteral("y")}, {4, QStringLiteral("0012")}});
    QVERIFY(doc.field(1)->ticked);
    doc.clearRemembered();
    QVERIFY(!doc.field(1)->ticked);
    QCOMPARE(doc.field(1)->value, QString());
    QCOMPARE(doc.field(2)->value, QString());
    QCOMPARE(doc.field(3)->value, QString());
    // The list's value is emptied but its list text stays; the serial keeps its remembered start
    // value.
    QCOMPARE(doc.field(3)->listText, QStringLiteral("y"));
    QCOMPARE(doc.field(4)->value, QStringLiteral("0012"));
}

// Edits an amount field with the sameAmount switch on and off: when on, the edit spreads to the
// other amount fields and to the amount box text.
void TestFieldValues::amountFieldEditWithSameAmount()
{
    for (const bool same : {true, false}) {
        PrintingDocument doc;
        TemplateDocument t;
        add(t, 1, kinds::AmountFigures);
        add(t, 2, kinds::AmountYuan);
        doc.load(t, {});
        doc.switches.sameAmount = same;
        doc.inputs.amountText = QStringLiteral("5");
        // Fills both amount fields from the box text "5" before the edit; boxText is copied
        // afterwards, so only the edit's signal can change it.
        doc.moneyChange();
        QString boxText = doc.inputs.amountText;
        // amountTextChanged is only listened to here; with the switch off, boxText staying "5"
        // shows the edit did not update the box.
        connect(&doc, &PrintingDocument::amountTextChanged, this, [&](const QString &text) { boxText = text; });
        doc.setFieldText(1, QStringLiteral("88"));
        doc.applyAmountFieldEdit(1);
        QCOMPARE(doc.field(1)->value, QStringLiteral("88.00"));
        QCOMPARE(doc.field(2)->value, same ? QStringLiteral("￥88.00") : QStringLiteral("￥5.00"));
        QCOMPARE(boxText, same ? QStringLiteral("88") : QStringLiteral("5"));
        // A non-numeric edit stores the amount as "0".
        doc.setFieldText(1, QStringLiteral("x"));
        doc.applyAmountFieldEdit(1);
        QCOMPARE(doc.field(1)->storedAmount, QStringLiteral("0"));
    }
}

// Loads remembered values, then applies one sheet row without and one with overwriting by empty
// cells, checking which cells change which fields.
void TestFieldValues::sheetRowKeepsOrOverwritesEmptyCells()
{
    PrintingDocument doc;
    TemplateDocument t;
    add(t, 1, kinds::InputBox);
    add(t, 2, kinds::ChoiceList);
    add(t, 3, kinds::InputBox, QStringLiteral("0"), QStringLiteral("T2X*2"));
    add(t, 4, QStringLiteral("年_小写"));
    doc.load(t, {{1, QStringLiteral("row2")}, {4, QStringLiteral("2026")}});
    // Cells map field ids to text. Without overwrite, a cell of only blanks keeps field 1's value,
    // " 7 " is trimmed before it becomes the list text, and the year field keeps 2026 rather than
    // taking 1999.
    doc.applySheetRow({{1, QStringLiteral("  ")}, {2, QStringLiteral(" 7 ")}, {4, QStringLiteral("1999")}}, false);
    QCOMPARE(doc.field(1)->value, QStringLiteral("row2"));
    QCOMPARE(doc.field(2)->listText, QStringLiteral("7"));
    QCOMPARE(doc.field(3)->value, QStringLiteral("14")); // a shown list's change runs its formulas
    QCOMPARE(doc.field(4)->value, QStringLiteral("2026"));
    // With overwrite on, an empty cell empties the field.
    doc.applySheetRow({{1, QString()}}, true);
    QCOMPARE(doc.field(1)->value, QString());
}

// TestFieldValues is declared in this source file, so the moc output for its Q_OBJECT is included
// right after.
RZ_TEST_MAIN(TestFieldValues)
#include "tst_field_values.moc"
