/*
 * Tests the formula functions without any widget: DisplayFormulaText turns stored text such as T3X
 * into the kind name and id of each field operand through a lookup, and keeps other operators and
 * digits as written. A FormulaDraft carries the stored and the display text, which the open, pick,
 * operator, digit, point and clear functions change in step. Each of them also sets a caller's
 * bool saying whether a field may be picked next, and a refused pick leaves the draft unchanged.
 * EvaluateFormula computes a built formula from a map of field id to value text.
 */
#include "rz_test.h"

#include "designer/formula_editing.h"
#include "document/formula_language.h"

namespace {

// The designer's document in these tests: field 1 输入框, 3 金额_小写, 5 金额_大写, 7 选择列表.
std::optional<QString> kindOf(int id)
{
    // Ids 1, 3, 5 and 7 resolve; any other id yields nullopt, and the display then shows that
    // operand as written, as " T9X " in the table below.
    switch (id) {
    case 1: return QStringLiteral("输入框");
    case 3: return QStringLiteral("金额_小写");
    case 5: return QStringLiteral("金额_大写");
    case 7: return QStringLiteral("选择列表");
    default: return std::nullopt;
    }
}

} // namespace

// Each slot drives the functions with the fixed lookup kindOf and checks the stored text, the
// display text and the pick flag.
class TestFormulaEditing : public QObject {
    Q_OBJECT

private slots:
    void displaysStoredFormula_data();
    void displaysStoredFormula();
    void openingOnEmptyFormula();
    void keypadAndPicks();
    void pointLeavesPickPermissionAsItIs();
    void clearThenBuildAgain();
    void everySequenceIsKept();
    void builtFormulaEvaluates();
};

// Each known field operand shows as space, kind, id, space; digits and operators stay as typed,
// blanks vanish, and characters outside the formula language ("#", "?", "元") are dropped; "T7" and
// "TabcX" lack the T-id-X shape and are shown as written, and "T07X" resolves to field 7.
void TestFormulaEditing::displaysStoredFormula_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("display");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("one field") << "T3X" << " 金额_小写3 ";
    QTest::newRow("fields and operators") << "T3X+T5X*2" << " 金额_小写3 + 金额_大写5 *2";
    QTest::newRow("numbers as typed") << "05.50&1.2.3" << "05.50&1.2.3";
    QTest::newRow("blanks around and between") << "  T1X  +  2  " << " 输入框1 +2";
    QTest::newRow("unknown characters not shown") << "T1X#+?2元" << " 输入框1 +2";
    QTest::newRow("deleted field shown as written") << "T1X+T9X" << " 输入框1 + T9X ";
    QTest::newRow("T without X") << "T1X+T7" << " 输入框1 + T7 ";
    QTest::newRow("no id between T and X") << "TabcX&1" << " TabcX &1";
    QTest::newRow("leading zeros") << "T07X" << " 选择列表7 ";
    // clang-format on
}

void TestFormulaEditing::displaysStoredFormula()
{
    QFETCH(QString, formula);
    QFETCH(QString, display);
    QCOMPARE(rz::DisplayFormulaText(formula, kindOf), display);
}

// The flag goes in false and comes out true, so opening always allows a first pick; the caption is
// kind, id and " =", here "金额_大写5 =".
void TestFormulaEditing::openingOnEmptyFormula()
{
    bool clickEnabled = false; // off while the menu shows the editor
    const rz::FormulaDraft draft = rz::OpenFormulaDraft(QString(), kindOf, clickEnabled);
    QVERIFY(draft.stored.isEmpty());
    QVERIFY(draft.display.isEmpty());
    QVERIFY(clickEnabled);
    QCOMPARE(rz::FormulaEditorCaption(QStringLiteral("金额_大写"), 5), QStringLiteral("金额_大写5 ="));

    // A stored formula is kept as stored, and shown readable.
    const rz::FormulaDraft stored = rz::OpenFormulaDraft(QStringLiteral("T3X-1"), kindOf, clickEnabled);
    QCOMPARE(stored.stored, QStringLiteral("T3X-1"));
    QCOMPARE(stored.display, QStringLiteral(" 金额_小写3 -1"));
}

// Traced step by step: picking the edited field 5 is refused and leaves the flag on, picking 3
// turns it off, a second pick is refused, '+' turns it on, and a digit turns it off again; the
// result is "T3X+T1X*2&T7X".
void TestFormulaEditing::keypadAndPicks()
{
    const int edited = 5;
    bool on = false;
    rz::FormulaDraft d = rz::OpenFormulaDraft(QString(), kindOf, on);

    QVERIFY(!rz::FormulaPickField(d, edited, QStringLiteral("金额_大写"), edited, on)); // the edited field itself
    QVERIFY(on);
    QVERIFY(rz::FormulaPickField(d, 3, QStringLiteral("金额_小写"), edited, on));
    QVERIFY(!on);
    QVERIFY(!rz::FormulaPickField(d, 1, QStringLiteral("输入框"), edited, on)); // right after a pick
    rz::FormulaPressOperator(d, QLatin1Char('+'), on);
    QVERIFY(on);
    QVERIFY(rz::FormulaPickField(d, 1, QStringLiteral("输入框"), edited, on));
    rz::FormulaPressOperator(d, QLatin1Char('*'), on);
    rz::FormulaPressDigit(d, 2, on);
    QVERIFY(!on);
    QVERIFY(!rz::FormulaPickField(d, 7, QStringLiteral("选择列表"), edited, on)); // after a digit
    rz::FormulaPressOperator(d, QLatin1Char('&'), on);
    QVERIFY(rz::FormulaPickField(d, 7, QStringLiteral("选择列表"), edited, on));

    QCOMPARE(d.stored, QStringLiteral("T3X+T1X*2&T7X"));
    QCOMPARE(d.display, QStringLiteral(" 金额_小写3 + 输入框1 *2& 选择列表7 "));
    // What the display shows is what the stored text reads back as.
    QCOMPARE(rz::DisplayFormulaText(d.stored, kindOf), d.display);
}

// The point changes no flag: after the pick of 1 it stays off and the pick of 3 is refused; after
// '-' it stays on and the pick succeeds, leaving "T1X.-.T3X".
void TestFormulaEditing::pointLeavesPickPermissionAsItIs()
{
    bool on = false;
    rz::FormulaDraft d = rz::OpenFormulaDraft(QString(), kindOf, on);
    QVERIFY(rz::FormulaPickField(d, 1, QStringLiteral("输入框"), 5, on));
    rz::FormulaPressPoint(d);
    QVERIFY(!on);
    QVERIFY(!rz::FormulaPickField(d, 3, QStringLiteral("金额_小写"), 5, on));

    rz::FormulaPressOperator(d, QLatin1Char('-'), on);
    rz::FormulaPressPoint(d);
    QVERIFY(on);
    QVERIFY(rz::FormulaPickField(d, 3, QStringLiteral("金额_小写"), 5, on));
    QCOMPARE(d.stored, QStringLiteral("T1X.-.T3X"));
}

// The draft opens on "T1X+T3X", digit 4 turns picks off, and clearing empties both texts and turns
// picks back on, so the next pick starts a new formula "T3X".
void TestFormulaEditing::clearThenBuildAgain()
{
    bool on = false;
    rz::FormulaDraft d = rz::OpenFormulaDraft(QStringLiteral("T1X+T3X"), kindOf, on);
    rz::FormulaPressDigit(d, 4, on);
    QVERIFY(!on);
    rz::FormulaClear(d, on);
    QVERIFY(d.stored.isEmpty());
    QVERIFY(d.display.isEmpty());
    QVERIFY(on); // 清除 then 确定 stores the empty formula
    QVERIFY(rz::FormulaPickField(d, 3, QStringLiteral("金额_小写"), 5, on));
    QCOMPARE(d.stored, QStringLiteral("T3X"));
}

// Keys are appended without any syntax check, so "/-09+" is kept as pressed and shown the same.
void TestFormulaEditing::everySequenceIsKept()
{
    bool on = false;
    rz::FormulaDraft d = rz::OpenFormulaDraft(QString(), kindOf, on);
    rz::FormulaPressOperator(d, QLatin1Char('/'), on);
    rz::FormulaPressOperator(d, QLatin1Char('-'), on);
    rz::FormulaPressDigit(d, 0, on);
    rz::FormulaPressDigit(d, 9, on);
    rz::FormulaPressOperator(d, QLatin1Char('+'), on);
    QCOMPARE(d.stored, QStringLiteral("/-09+"));
    QCOMPARE(d.display, QStringLiteral("/-09+"));

    // Keys the keypad does not have change nothing.
    rz::FormulaPressOperator(d, QLatin1Char('%'), on);
    rz::FormulaPressDigit(d, 10, on);
    rz::FormulaPressDigit(d, -1, on);
    QCOMPARE(d.stored, QStringLiteral("/-09+"));
    QVERIFY(on);
}

// The built text is "T1X-T3X"; with 1 and 1.26 it is asserted to give "-0.3", not the full
// difference -0.26.
void TestFormulaEditing::builtFormulaEvaluates()
{
    bool on = false;
    rz::FormulaDraft d = rz::OpenFormulaDraft(QString(), kindOf, on);
    rz::FormulaPickField(d, 1, QStringLiteral("输入框"), 5, on);
    rz::FormulaPressOperator(d, QLatin1Char('-'), on);
    rz::FormulaPickField(d, 3, QStringLiteral("金额_小写"), 5, on);
    const rz::FormulaResult r = rz::EvaluateFormula(d.stored, QHash<int, QString>{{1, "1"}, {3, "1.26"}});
    QVERIFY(r.ok());
    QCOMPARE(r.text, QStringLiteral("-0.3"));

    // A field followed by digits: the digits take the field's place.
    rz::FormulaPressOperator(d, QLatin1Char('+'), on);
    rz::FormulaPickField(d, 7, QStringLiteral("选择列表"), 5, on);
    rz::FormulaPressDigit(d, 1, on);
    const rz::FormulaResult r2 = rz::EvaluateFormula(d.stored, QHash<int, QString>{{1, "1"}, {3, "1.26"}, {7, "100"}});
    QCOMPARE(r2.text, QStringLiteral("0.7"));
}

RZ_TEST_MAIN(TestFormulaEditing)

#include "tst_formula_editing.moc"
