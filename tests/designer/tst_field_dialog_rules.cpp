// The decisions of the designer's field dialogs without widgets: the properties dialog's
// opening state, kind and check-box rules and what 确定 stores; the millimetre boxes; the
// fine-tuning arithmetic; and where the dialogs open.
#include "rz_test.h"

#include "designer/dialog_placement.h"
#include "designer/field_properties_form.h"
#include "designer/millimetre_text.h"
#include "designer/position_tuning.h"

using namespace rz;

namespace {

// Builds a field with the id 4 and the given kind text in LB. Every other member keeps its
// default, so each case sets only what it checks.
TemplateField Field(const QString &kind)
{
    TemplateField f;
    f.id = 4;
    f.LB = kind;
    return f;
}

// Kind texts shared by several cases. kInput refuses none of the boxes, and kYenAmount refuses
// prefix and format. Choosing kOtherName clears prefix and suffix, though both may be ticked
// again.
const QString kInput = QStringLiteral("输入框");
const QString kYenAmount = QStringLiteral("￥金额_小写");
const QString kOtherName = QStringLiteral("单位名称_对方");

} // namespace

class TestFieldDialogRules : public QObject {
    Q_OBJECT

private slots:
    // --- opening the properties dialog on a stored field ---
    void opening_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("kind");
        // The first six columns are the stored texts put into LB, diminish, JJ and the props
        // members of the same names. A stored pitch text is shown exactly as written.
        QTest::addColumn<QString>("diminish");
        QTest::addColumn<QString>("jj");
        QTest::addColumn<QString>("noPrint");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("format");
        // expected: shrink, spaced, pitch text, noPrint, prefix ticked, prefix text, format ticked
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<bool>("spaced");
        QTest::addColumn<QString>("pitch");
        QTest::addColumn<bool>("noPrintOut");
        QTest::addColumn<bool>("prefixTicked");
        QTest::addColumn<QString>("prefixText");
        QTest::addColumn<bool>("formatTicked");

        // With diminish "1" and JJ "3", the form opens with spacing ticked and shrink clear,
        // because the two boxes exclude each other and the nonzero value wins. With JJ "0" (next
        // row), spacing stays unticked and shrink shows.
        QTest::newRow("shrink and spacing: spacing wins") << kInput << "1" << "3" << "0" << "" << ""
                                                          << false << true << "3" << false << false << "" << false;
        QTest::newRow("shrink alone") << kInput << "1" << "0" << "0" << "" << ""
                                      << true << false << "0" << false << false << "" << false;
        QTest::newRow("pitch kept as stored") << kInput << "0" << "2.50" << "0" << "" << ""
                                              << false << true << "2.50" << false << false << "" << false;
        // For the author kind, a stored JJ "3" and NoPrint "1" both open unticked, and the pitch
        // text falls back to "0".
        QTest::newRow("author refuses spacing and no-print") << "作者网址" << "0" << "3" << "1" << "" << ""
                                                             << false << false << "0" << false << false << "" << false;
        // The tick-option kind refuses spacing but not shrink, so diminish "1" still opens ticked.
        QTest::newRow("tick option refuses spacing") << "'√'选项" << "1" << "3" << "0" << "" << ""
                                                     << true << false << "0" << false << false << "" << false;
        // "  元 " opens trimmed to "元". A nonempty prefix and a nonempty format open ticked, and
        // NoPrint "1" opens ticked.
        QTest::newRow("prefix trimmed") << kInput << "0" << "0" << "1" << "  元 " << "0.00"
                                        << false << false << "0" << true << true << "元" << true;
        // Opening does not run the choose-kind clearing. The other-side name keeps its stored "￥"
        // prefix ticked, but its format "x" opens unticked.
        QTest::newRow("prefix on a non-prefix kind still opens") << kOtherName << "0" << "0" << "0" << "￥" << "x"
                                                                 << false << false << "0" << false << true << "￥" << false;
        // The ￥ amount refuses the prefix even when opening, so "RMB" shows neither ticked nor as
        // text.
        QTest::newRow("prefix refused by ￥ amount") << kYenAmount << "0" << "0" << "0" << "RMB" << ""
                                                     << false << false << "0" << false << false << "" << false;
        // A kind that neither list offers still opens its stored format ticked.
        QTest::newRow("legacy date kind keeps its format") << "日-月-年_英文" << "0" << "0" << "0" << "" << "D-MMM-YY"
                                                           << false << false << "0" << false << false << "" << true;
        // clang-format on
    }

    void opening()
    {
        QFETCH(QString, kind);
        QFETCH(QString, diminish);
        QFETCH(QString, jj);
        QFETCH(QString, noPrint);
        QFETCH(QString, prefix);
        QFETCH(QString, format);
        TemplateField f = Field(kind);
        f.diminish = diminish;
        f.JJ = jj;
        f.props.NoPrint = noPrint;
        f.props.Prefix = prefix;
        f.props.Format = format;
        const FieldPropertiesForm form = OpenFieldPropertiesForm(f, FieldKindOrder::ExpressFirst);

        QTEST(form.shrink, "shrink");
        QTEST(form.spacing.ticked, "spaced");
        QTEST(form.spacing.text, "pitch");
        // For every row, the spacing text box is enabled exactly when its check box is ticked; the
        // prefix text box below follows the same rule.
        QCOMPARE(form.spacing.enabled, form.spacing.ticked);
        QTEST(form.noPrint, "noPrintOut");
        QTEST(form.prefix.ticked, "prefixTicked");
        QTEST(form.prefix.text, "prefixText");
        QCOMPARE(form.prefix.enabled, form.prefix.ticked);
        QTEST(form.format.ticked, "formatTicked");
        // When the format is ticked, its text must equal the stored one unchanged, for example
        // "D-MMM-YY".
        if (form.format.ticked)
            QCOMPARE(form.format.text, format);
    }

    void openingAlignmentAndBorders_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("alignLR");
        QTest::addColumn<QString>("alignTB");
        QTest::addColumn<int>("lr");
        QTest::addColumn<int>("tb");
        QTest::addColumn<bool>("tbOpen");
        // Only "1" to "3" show as themselves. "0", "" and texts such as "7" or "abc" all show as
        // 1, which is left or top.
        QTest::newRow("unset shows left/top") << kInput << "0" << "" << 1 << 1 << true;
        QTest::newRow("centre and bottom") << kInput << "2" << "3" << 2 << 3 << true;
        QTest::newRow("odd numbers show left/top") << kInput << "7" << "abc" << 1 << 1 << true;
        // The multi-line table kind forces top alignment (1) even when "3" is stored, and disables
        // the middle and bottom choices. Left-right alignment is not affected.
        QTest::newRow("table keeps to the top") << "多行表格" << "3" << "3" << 3 << 1 << false;
        // clang-format on
    }

    void openingAlignmentAndBorders()
    {
        QFETCH(QString, kind);
        TemplateField f = Field(kind);
        QFETCH(QString, alignLR);
        QFETCH(QString, alignTB);
        f.props.AlignLR = alignLR;
        f.props.AlignTB = alignTB;
        // Only a "1" ticks a line. LineL and LineRL tick slots 0 and 5, while LineD "2" leaves its
        // slot unticked (slot 3, as the store case shows).
        f.props.LineL = QStringLiteral("1");
        f.props.LineRL = QStringLiteral("1");
        f.props.LineD = QStringLiteral("2");
        // Line spacing opens trimmed to "4.5", while margins keep their blanks.
        f.props.LineSpacing = QStringLiteral(" 4.5 ");
        f.props.MarginU = QStringLiteral(" 1 ");
        const FieldPropertiesForm form = OpenFieldPropertiesForm(f, FieldKindOrder::BillFirst);
        QTEST(form.alignLR, "lr");
        QTEST(form.alignTB, "tb");
        QTEST(form.alignTBMiddleBottomEnabled, "tbOpen");
        QCOMPARE(form.lines, (std::array<bool, 6>{true, false, false, false, false, true}));
        QCOMPARE(form.lineSpacing, QStringLiteral("4.5"));
        QCOMPARE(form.margins[2], QStringLiteral(" 1 ")); // margins show as stored
    }

    // --- kind rules and check-box rules ---
    void authorKeepsNothingTicked()
    {
        // Every box is ticked on an input box first, so the kind change has something to clear.
        FieldPropertiesForm form = OpenFieldPropertiesForm(Field(kInput), FieldKindOrder::ExpressFirst);
        SetSpacing(form, true);
        SetNoPrint(form, true);
        SetPrefix(form, true);
        SetSuffix(form, true);
        SetFormat(form, true);
        QVERIFY(form.spacing.ticked && form.noPrint && form.prefix.ticked && form.suffix.ticked && form.format.ticked);

        // Choosing the author kind unticks all five boxes, resets the pitch text to "0", and
        // empties and disables the prefix box.
        ChooseKind(form, QStringLiteral("作者网址"));
        QVERIFY(!form.spacing.ticked && !form.noPrint && !form.prefix.ticked && !form.suffix.ticked
                && !form.format.ticked);
        QCOMPARE(form.spacing.text, QStringLiteral("0"));
        QVERIFY(form.prefix.text.isEmpty() && !form.prefix.enabled);
        // Ticking again does not stay either.
        SetSpacing(form, true);
        SetNoPrint(form, true);
        SetPrefix(form, true);
        SetSuffix(form, true);
        SetFormat(form, true);
        QVERIFY(!form.spacing.ticked && !form.noPrint && !form.prefix.ticked && !form.suffix.ticked
                && !form.format.ticked);
        SetShrink(form, true);
        QVERIFY(form.shrink); // shrinking is refused for no kind
    }

    void refusedBoxes_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("spacing");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<bool>("format");
        // Each row is the outcome of ticking every box after switching from an input box to the
        // row's kind. True means the tick stayed.
        QTest::newRow("input box") << kInput << true << true << true;
        QTest::newRow("￥ amount") << kYenAmount << true << false << false;
        QTest::newRow("amount") << QStringLiteral("金额_小写") << true << true << true;
        QTest::newRow("capital amount") << QStringLiteral("金额_大写") << true << true << false;
        QTest::newRow("date") << QStringLiteral("年-月-日_小写") << true << false << true;
        // The table keeps the prefix but refuses spacing and format. The tick option refuses all
        // three.
        QTest::newRow("table") << QStringLiteral("多行表格") << false << true << false;
        QTest::newRow("tick option") << QStringLiteral("'√'选项") << false << false << false;
        QTest::newRow("other side name") << kOtherName << true << true << false;
        // clang-format on
    }

    void refusedBoxes()
    {
        QFETCH(QString, kind);
        FieldPropertiesForm form = OpenFieldPropertiesForm(Field(kInput), FieldKindOrder::ExpressFirst);
        ChooseKind(form, kind);
        SetSpacing(form, true);
        SetPrefix(form, true);
        SetSuffix(form, true);
        SetFormat(form, true);
        QTEST(form.spacing.ticked, "spacing");
        QTEST(form.prefix.ticked, "prefix");
        // The suffix box gets the same verdict as the prefix box, and the prefix text box is
        // enabled only while ticked.
        QCOMPARE(form.suffix.ticked, form.prefix.ticked);
        QTEST(form.format.ticked, "format");
        QCOMPARE(form.prefix.enabled, form.prefix.ticked);
    }

    void nonPrefixKindClearsButAllowsTickingAgain()
    {
        TemplateField f = Field(kInput);
        f.props.Prefix = QStringLiteral("No.");
        f.props.Suffix = QStringLiteral("号");
        FieldPropertiesForm form = OpenFieldPropertiesForm(f, FieldKindOrder::ExpressFirst);
        // Choosing the other-side name empties both texts and unticks both boxes. Unlike with the
        // author kind, a new tick then sticks.
        ChooseKind(form, kOtherName);
        QVERIFY(!form.prefix.ticked && form.prefix.text.isEmpty());
        QVERIFY(!form.suffix.ticked && form.suffix.text.isEmpty());
        SetPrefix(form, true);
        SetSuffix(form, true);
        QVERIFY(form.prefix.ticked && form.suffix.ticked);
        QCOMPARE(form.prefix.text, QStringLiteral("￥")); // an empty prefix box gets the yuan sign
        // Ticking an empty suffix box gives it no default text.
        QCOMPARE(form.suffix.text, QString());
    }

    void spacingAndShrinkExcludeEachOther()
    {
        FieldPropertiesForm form = OpenFieldPropertiesForm(Field(kInput), FieldKindOrder::ExpressFirst);
        // Ticking spacing after shrink clears shrink. Ticking shrink again clears spacing,
        // disables its box and resets the typed "4" to "0".
        SetShrink(form, true);
        SetSpacing(form, true);
        QVERIFY(form.spacing.ticked && form.spacing.enabled && !form.shrink);
        form.spacing.text = QStringLiteral("4");
        SetShrink(form, true);
        QVERIFY(form.shrink && !form.spacing.ticked && !form.spacing.enabled);
        QCOMPARE(form.spacing.text, QStringLiteral("0"));
    }

    void tableLocksTopAlignmentUntilAnotherKind()
    {
        FieldPropertiesForm form = OpenFieldPropertiesForm(Field(kInput), FieldKindOrder::ExpressFirst);
        // Bottom alignment chosen before the table kind is replaced by top (1). It is not restored
        // when the input kind re-enables middle and bottom.
        form.alignTB = 3;
        ChooseKind(form, QStringLiteral("多行表格"));
        QCOMPARE(form.alignTB, 1);
        QVERIFY(!form.alignTBMiddleBottomEnabled);
        ChooseKind(form, kInput);
        QVERIFY(form.alignTBMiddleBottomEnabled);
        QCOMPARE(form.alignTB, 1);
    }

    void orderSwitchKeepsKindAndRunsItsRules()
    {
        // Switching the kind order keeps the chosen kind but runs its rules again, so the prefix
        // ticked after opening is cleared.
        FieldPropertiesForm form = OpenFieldPropertiesForm(Field(kOtherName), FieldKindOrder::ExpressFirst);
        SetPrefix(form, true);
        QVERIFY(form.prefix.ticked);
        SwitchKindOrder(form, FieldKindOrder::BillFirst);
        QCOMPARE(form.order, FieldKindOrder::BillFirst);
        QCOMPARE(form.listKind, kOtherName);
        QVERIFY(!form.prefix.ticked); // the kind rules ran again
        // KindOrderModeText gives the stored mode text: "1" for BillFirst and "0" for
        // ExpressFirst.
        QCOMPARE(KindOrderModeText(FieldKindOrder::BillFirst), QStringLiteral("1"));
        QCOMPARE(KindOrderModeText(FieldKindOrder::ExpressFirst), QStringLiteral("0"));
    }

    // --- 确定 ---
    void storeWritesEveryProperty()
    {
        // Formula, font size and PX are set only to prove that storing leaves them alone.
        TemplateField f = Field(kInput);
        f.Formula = QStringLiteral("T1X+T2X");
        f.font.size = 14;
        f.PX = Twips(123.4);
        f.props.Prefix = QStringLiteral(" 第 ");
        FieldPropertiesForm form = OpenFieldPropertiesForm(f, FieldKindOrder::ExpressFirst);
        // Choosing the amount kind keeps the opened prefix " 第 " (shown as "第"), since amounts
        // allow prefixes.
        ChooseKind(form, QStringLiteral("金额_小写"));
        // Ticking spacing here clears shrink, which is why diminish is stored as "0" below.
        SetSpacing(form, true);
        form.spacing.text = QStringLiteral("5.5");
        SetNoPrint(form, true);
        SetSuffix(form, true);
        form.suffix.text = QStringLiteral("元");
        form.alignLR = 3;
        form.alignTB = 2;
        form.lineSpacing = QStringLiteral("6");
        // Slot 1 is stored to LineR and slot 3 to LineD, each as "1" when ticked and "0" when not.
        form.lines = {false, true, false, true, false, false};
        // Margins are stored as typed, including blanks and non-numbers. margins[2] goes to
        // MarginU and margins[3] to MarginD.
        form.margins = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3 "), QStringLiteral("x")};
        StoreFieldPropertiesForm(form, f);

        QCOMPARE(f.LB.text(), QStringLiteral("金额_小写"));
        QCOMPARE(f.diminish.text(), QStringLiteral("0"));
        QCOMPARE(f.JJ.text(), QStringLiteral("5.5"));
        QCOMPARE(f.props.NoPrint.text(), QStringLiteral("1"));
        QCOMPARE(f.props.Prefix, QStringLiteral("第")); // shown and stored without blanks
        QCOMPARE(f.props.Suffix, QStringLiteral("元"));
        // Format was never ticked, so an empty text is stored.
        QCOMPARE(f.props.Format, QString());
        QCOMPARE(f.props.AlignLR.text(), QStringLiteral("3"));
        QCOMPARE(f.props.AlignTB.text(), QStringLiteral("2"));
        QCOMPARE(f.props.LineSpacing.text(), QStringLiteral("6"));
        QCOMPARE(f.props.LineL.text(), QStringLiteral("0"));
        QCOMPARE(f.props.LineR.text(), QStringLiteral("1"));
        QCOMPARE(f.props.LineD.text(), QStringLiteral("1"));
        QCOMPARE(f.props.MarginU.text(), QStringLiteral("3 "));
        QCOMPARE(f.props.MarginD.text(), QStringLiteral("x"));
        // Neither the formula, the font nor the place belong to this dialog.
        QCOMPARE(f.Formula, QStringLiteral("T1X+T2X"));
        QCOMPARE(f.font.size, 14.0);
        QCOMPARE(f.PX.value(), 123.4);
    }

    void storeOfUntouchedForm_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("kind");
        // The rows cover a listed kind, two kinds no list offers, and free text. Each must be
        // stored back unchanged.
        QTest::newRow("offered kind") << kInput;
        QTest::newRow("legacy date") << QStringLiteral("日-月-年_英文");
        QTest::newRow("legacy line") << QStringLiteral("横线");
        QTest::newRow("unknown text") << QStringLiteral("自定义");
        // clang-format on
    }

    void storeOfUntouchedForm()
    {
        QFETCH(QString, kind);
        TemplateField f = Field(kind);
        f.JJ = QStringLiteral("0");
        const FieldPropertiesForm form = OpenFieldPropertiesForm(f, FieldKindOrder::ExpressFirst);
        TemplateField stored = f;
        StoreFieldPropertiesForm(form, stored);
        QCOMPARE(stored.LB.text(), kind);                           // a kind no list offers is kept
        QCOMPARE(stored.props.AlignLR.text(), QStringLiteral("1")); // "0" becomes left
        QCOMPARE(stored.props.AlignTB.text(), QStringLiteral("1"));
        // A zero JJ and an unticked shrink box store "0" for both.
        QCOMPARE(stored.JJ.text(), QStringLiteral("0"));
        QCOMPARE(stored.diminish.text(), QStringLiteral("0"));
    }

    void spacingTickedAtZeroPitchReopensUnticked()
    {
        TemplateField f = Field(kInput);
        FieldPropertiesForm form = OpenFieldPropertiesForm(f, FieldKindOrder::ExpressFirst);
        // Ticking spacing leaves the pitch text at "0", and that is what gets stored. Opening
        // ticks spacing only for a nonzero pitch, so the tick is gone after reopening.
        SetSpacing(form, true);
        StoreFieldPropertiesForm(form, f);
        QCOMPARE(f.JJ.text(), QStringLiteral("0"));
        QVERIFY(!OpenFieldPropertiesForm(f, FieldKindOrder::ExpressFirst).spacing.ticked);
    }

    // --- millimetre boxes ---
    void keyFilter_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("verdict");
        // There are three verdicts: pass the key, refuse it, or refuse it and delete the current
        // selection. Only the blank gets the third.
        const int pass = int(MillimetreKey::Pass), refuse = int(MillimetreKey::Refuse),
                  blank = int(MillimetreKey::RefuseAndDeleteSelection);
        QTest::newRow("digit") << "7" << "12" << pass;
        // A point passes only while the text holds none, as the second-point row shows. Minus,
        // letters and commas are refused.
        QTest::newRow("first point") << "." << "12" << pass;
        QTest::newRow("second point") << "." << "1.2" << refuse;
        QTest::newRow("enter") << "\r" << "1" << pass;
        QTest::newRow("backspace") << "\b" << "1" << pass;
        QTest::newRow("minus") << "-" << "1" << refuse;
        QTest::newRow("letter") << "a" << "" << refuse;
        QTest::newRow("comma") << "," << "1" << refuse;
        QTest::newRow("blank") << " " << "1" << blank;
        // clang-format on
    }

    void keyFilter()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Only the first character of the key text is filtered, judged against the box text before
        // the key.
        QTEST(int(FilterMillimetreKey(key.at(0), text)), "verdict");
    }

    void millimetreTexts_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<double>("twips");
        QTest::addColumn<QString>("text");
        // Texts use 56.7 twips per millimetre, with at most two decimals and no trailing zeros.
        // 1000 / 56.7 = 17.636 gives "17.64", 283.5 gives "5", and 198.45 gives "3.5".
        QTest::newRow("1000 twips") << 1000.0 << "17.64";
        QTest::newRow("whole millimetres") << 283.5 << "5";
        QTest::newRow("half") << 198.45 << "3.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -28.35 << "-0.5";
        // 13041 / 56.7 = 230 exactly, which is the paper width used by the fine-tuning rows.
        QTest::newRow("default paper width") << 13041.0 << "230";
        // clang-format on
    }

    void millimetreTexts()
    {
        QFETCH(double, twips);
        QTEST(TwipsAsMillimetreText(Twips(twips)), "text");
    }

    void readingAndRounding()
    {
        // Millimetres become whole twips by rounding. 0.01 × 56.7 = 0.567 rounds up to 1, so no
        // nonzero entry is lost.
        QCOMPARE(MillimetresToTwips(Millimetres(18.64)).value(), 1057.0); // 1056.888
        QCOMPARE(MillimetresToTwips(Millimetres(0.01)).value(), 1.0);
        // Reading accepts only a plain decimal number. Empty text, trailing letters and a lone
        // point give no value.
        QCOMPARE(ReadMillimetreText(QStringLiteral("18.64")), std::optional(Millimetres(18.64)));
        QVERIFY(!ReadMillimetreText(QString()));
        QVERIFY(!ReadMillimetreText(QStringLiteral("12a")));
        QVERIFY(!ReadMillimetreText(QStringLiteral(".")));
        // Stepping reads the box, adds the step in millimetres and writes the text in the same
        // format, so 0.5 − 1 gives "-0.5". Unreadable text gives no result.
        QCOMPARE(StepMillimetreBox(QStringLiteral("17.64"), Millimetres(1)),
                 std::optional<QString>(QStringLiteral("18.64")));
        QCOMPARE(StepMillimetreBox(QStringLiteral("0.5"), Millimetres(-1)),
                 std::optional<QString>(QStringLiteral("-0.5")));
        QCOMPARE(StepMillimetreBox(QStringLiteral("0.1"), Millimetres(1)),
                 std::optional<QString>(QStringLiteral("1.1")));
        QVERIFY(!StepMillimetreBox(QString(), Millimetres(1)));
    }

    // --- fine-tuning ---
    void boxesAtOpening()
    {
        // PX 1000 shows as "17.64", PY 56.7 as "1", and WH 1200 (21.164 mm) as "21.16".
        TemplateField f = Field(kInput);
        f.PX = Twips(1000);
        f.PY = Twips(56.7);
        f.WH = Twips(1200);
        f.HT = Twips(375.6); // shown rounded to whole twips first: 376
        // HT rounds to 376, and 376 / 56.7 = 6.631 gives "6.63". The unrounded 375.6 would give
        // 6.624, shown as "6.62".
        const PositionBoxes b = PositionBoxesOf(f);
        QCOMPARE(b, (PositionBoxes{QStringLiteral("17.64"), QStringLiteral("1"), QStringLiteral("21.16"),
                                   QStringLiteral("6.63")}));
    }

    void applyPosition_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("py");
        QTest::addColumn<double>("wh");
        QTest::addColumn<double>("ht");
        QTest::addColumn<QString>("left");  // "" = as shown at the opening
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // The output columns are the geometry that ApplyPositionBoxes returns for a paper of 13041
        // × 7200.9 twips.
        QTest::addColumn<double>("outPX");
        QTest::addColumn<double>("outPY");
        QTest::addColumn<double>("outWH");
        QTest::addColumn<double>("outHT");
        // paper 13041 x 7200.9
        QTest::newRow("step right") << 1000.0 << 500.0 << 1200.0 << 375.0 << "18.64" << "" << "" << ""
                                    << 1057.0 << 500.0 << 1200.0 << 375.0;
        // Boxes left as shown keep the stored values with their fractions. Only an edited box is
        // converted and rounded, as "18.64" becomes 1057 in the row above.
        QTest::newRow("untouched keeps fractions") << 1000.3 << 499.7 << 1200.2 << 375.0 << "" << "" << "" << ""
                                                   << 1000.3 << 499.7 << 1200.2 << 375.0;
        // 220 mm is 12474 twips, and adding the width 1200 passes 13041. The field is therefore
        // pushed back to 13041 − 1200 = 11841.
        QTest::newRow("past the right edge") << 1000.0 << 500.0 << 1200.0 << 375.0 << "220" << "" << "" << ""
                                             << 13041.0 - 1200.0 << 500.0 << 1200.0 << 375.0;
        // 125 mm is 7087.5 twips, and adding the height 375 passes 7200.9, so PY becomes 7200.9 −
        // 375 = 6825.9.
        QTest::newRow("past the bottom edge") << 1000.0 << 500.0 << 1200.0 << 375.0 << "" << "125" << "" << ""
                                              << 1000.0 << 7200.9 - 375.0 << 1200.0 << 375.0;
        // A width of 240 mm (13608 twips) is kept even though it is wider than the paper. The
        // right-edge rule then gives a negative PX: 13041 − 13608 = −567.
        QTest::newRow("wider than the paper") << 1000.0 << 500.0 << 1200.0 << 375.0 << "0" << "" << "240" << ""
                                              << 13041.0 - 13608.0 << 500.0 << 13608.0 << 375.0;
        // 30 mm and 10 mm round to 1701 and 567 twips, and the place stays unchanged.
        QTest::newRow("resize only") << 1000.0 << 500.0 << 1200.0 << 375.0 << "" << "" << "30" << "10"
                                     << 1000.0 << 500.0 << 1701.0 << 567.0;
        // clang-format on
    }

    void applyPosition()
    {
        QFETCH(double, px);
        QFETCH(double, py);
        QFETCH(double, wh);
        QFETCH(double, ht);
        TemplateField f = Field(kInput);
        f.PX = Twips(px);
        f.PY = Twips(py);
        f.WH = Twips(wh);
        f.HT = Twips(ht);
        PositionBoxes b = PositionBoxesOf(f);
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(QString, height);
        // Only boxes whose column text is nonempty are overwritten; the rest stay as
        // PositionBoxesOf showed them.
        for (auto [text, box] : {std::pair{left, &b.left}, {top, &b.top}, {width, &b.width}, {height, &b.height}})
            if (!text.isEmpty())
                *box = text;
        const PositionOutcome out = ApplyPositionBoxes(b, f, TwipsSize{Twips(13041), Twips(7200.9)});
        // Every row here is accepted, so a geometry must come back.
        QVERIFY(out.geometry);
        QTEST(out.geometry->PX.value(), "outPX");
        QTEST(out.geometry->PY.value(), "outPY");
        QTEST(out.geometry->WH.value(), "outWH");
        QTEST(out.geometry->HT.value(), "outHT");
    }

    void applyPositionRefuses_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("left");
        // The width must be above zero and every box must read as a number. A refusal comes with
        // no geometry and a nonempty message.
        QTest::newRow("negative width") << "-0.5" << "17.64";
        QTest::newRow("zero width") << "0" << "17.64";
        QTest::newRow("empty box") << "21.16" << "";
        QTest::newRow("not a number") << "21.16" << "1.2.3";
        // clang-format on
    }

    void applyPositionRefuses()
    {
        TemplateField f = Field(kInput);
        f.PX = Twips(1000);
        PositionBoxes b = PositionBoxesOf(f);
        QFETCH(QString, width);
        QFETCH(QString, left);
        b.width = width;
        b.left = left;
        const PositionOutcome out = ApplyPositionBoxes(b, f, TwipsSize{Twips(13041), Twips(7200.9)});
        QVERIFY(!out.geometry);
        QVERIFY(!out.refusal.isEmpty());
    }

    // --- where the dialogs open ---
    void placement_data()
    {
        // Each row gives a field rectangle and the top-left corner where its dialog opens, all in
        // twips.
        QTest::addColumn<QRectF>("field");
        QTest::addColumn<QPointF>("at");
        // frame (100, 1500), dialog 5700 x 6975, screen 28800 x 16200 (1920 x 1080 pixels)
        QTest::newRow("beside the field") << QRectF(1000, 5000, 1200, 375) << QPointF(2580, 3710);
        // A dialog that would start above the screen is clamped to y 0.
        QTest::newRow("above the screen's top") << QRectF(1000, 500, 1200, 375) << QPointF(2580, 0);
        // The dialog is clamped so its right edge meets the screen's: 28800 − 5700 = 23100.
        QTest::newRow("past the right edge") << QRectF(25000, 5000, 1200, 375) << QPointF(28800 - 5700, 3710);
        // The dialog is clamped so its bottom meets the screen's: 16200 − 6975 = 9225.
        QTest::newRow("past the bottom") << QRectF(1000, 15000, 1200, 375) << QPointF(2580, 16200 - 6975);
    }

    void placement()
    {
        QFETCH(QRectF, field);
        // The argument holds the field, the frame origin, the dialog size and the screen size, in
        // that order.
        QTEST(PlaceFieldDialog({field, QPointF(100, 1500), QSizeF(5700, 6975), QSizeF(28800, 16200)}), "at");
    }
};

RZ_TEST_MAIN(TestFieldDialogRules)
#include "tst_field_dialog_rules.moc"
