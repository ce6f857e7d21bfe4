/*
 * Checks the formula language for field values. EvaluateFormula takes a formula made of field
 * references TnX, number literals and the operators + - * / &, and gives either a result text or a
 * FormulaFailure. The tables pin down strict left-to-right evaluation, arithmetic that is exact in
 * decimal and shown to 15 significant figures, the tenths form of negative results, joining, and
 * which inputs abandon and why. Smaller tests cover FormulaNumberText and FormulaNegativeText, the
 * tokenizer, lookup through a callback, FormulaTextForField and FormulaNamesField. Field texts
 * come from "id=text" pairs that fieldsFrom turns into a hash.
 */
#include "rz_test.h"

#include "document/formula_language.h"
#include "document/formula_number.h"

#include <QRandomGenerator>

using rz::FormulaFailure;

// This lets FormulaFailure serve as a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(rz::FormulaFailure)

namespace {

// "1=2.04" pairs: field id, then the field's current text (which may hold "=").
QHash<int, QString> fieldsFrom(const QStringList &pairs)
{
    QHash<int, QString> fields;
    for (const QString &p : pairs) {
        // The split is at the first '=', so any later '=' stays in the field text. A repeated id
        // keeps the last pair's text.
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        fields.insert(p.left(eq).toInt(), p.mid(eq + 1));
    }
    return fields;
}

} // namespace

class TestFormulaLanguage : public QObject {
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void abandons_data();
    void abandons();
    void readsSidesAsLeadingNumbers_data();
    void readsSidesAsLeadingNumbers();
    void decimalResultsCarryNoBinaryError_data();
    void decimalResultsCarryNoBinaryError();
    void numberText_data();
    void numberText();
    void negativeText_data();
    void negativeText();
    void tokenizesWithoutLoopingOnUnknownCharacters();
    void anyInputEnds();
    void longJoinKeepsEveryPart();
    void lookupSeesOnlyNamedFields();
    void textForField_data();
    void textForField();
    void namesField_data();
    void namesField();
};

void TestFormulaLanguage::evaluates_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("expected");

    const QStringList none;
    // No precedence: strictly left to right.
    QTest::newRow("left to right") << "T1X+T2X*T3X" << QStringList{"1=2", "2=3", "3=4"} << "20";
    QTest::newRow("left to right, number operand") << "T1X+T2X*2" << QStringList{"1=3", "2=4"} << "14";
    QTest::newRow("blanks between tokens") << " 2 + 3 * 4 " << none << "20";
    QTest::newRow("division") << "10/4" << none << "2.5";
    // A quotient shows at most 15 significant digits.
    QTest::newRow("division, 15 digits") << "1/3" << none << "0.333333333333333";
    QTest::newRow("chain of divisions") << "T1X/T2X/2" << QStringList{"1=9", "2=3"} << "1.5";

    // Negative step results carry one decimal, rounded; positive ones keep their precision.
    QTest::newRow("negative rounded to tenths") << "T1X-T2X" << QStringList{"1=1", "2=1.26"} << "-0.3";
    QTest::newRow("positive keeps precision") << "T1X-T2X" << QStringList{"1=2", "2=1.26"} << "0.74";
    // Rounding happens at each step: 1-1.26 gives -0.3, and times 2 gives -0.6, not -0.52.
    QTest::newRow("negative intermediate rounded first")
        << "T1X-T2X*2" << QStringList{"1=1", "2=1.26"} << "-0.6";
    // A leading minus is 0 minus the operand: 0-2.04 = -2.04, shown as -2.0. The tenths form keeps
    // its trailing .0.
    QTest::newRow("leading minus subtracts from 0") << "-T1X" << QStringList{"1=2.04"} << "-2.0";
    QTest::newRow("leading minus on a number") << "-5" << none << "-5.0";
    // 0-3 gives -3.0 in tenths form; adding 5 gives a positive 2, which prints plainly.
    QTest::newRow("back above zero loses the tenths form") << "0-3+5" << none << "2";

    // Joining.
    QTest::newRow("join texts") << "T1X&T2X" << QStringList{"1=AB", "2=12"} << "AB12";
    QTest::newRow("join text and number") << "T1X&T2X" << QStringList{"1=A", "2=12"} << "A12";
    QTest::newRow("join numbers") << "1&2" << none << "12";
    // A number joins by its value, so 05 joins as 5 and 1.50 joins as 1.5.
    QTest::newRow("number joins by its value") << "T1X&05" << QStringList{"1=AB"} << "AB5";
    QTest::newRow("number joins without trailing zeros") << "T1X&1.50" << QStringList{"1=AB"} << "AB1.5";
    // 0-1 gives -1.0, and that tenths text is what gets joined.
    QTest::newRow("join a negative result") << "0-1&T1X" << QStringList{"1=元"} << "-1.0元";
    // The empty slot between the two & signs joins as an empty text, just as a leading & joins
    // onto an empty text.
    QTest::newRow("join an empty slot") << "T1X&&T2X" << QStringList{"1=A", "2=B"} << "AB";
    QTest::newRow("leading & joins to empty") << "&T1X" << QStringList{"1=x"} << "x";
    // "1"&"2" gives "12", and +1 then reads it as 12, giving 13. "AB12" has no leading number, so
    // it reads as 0 and +1 gives 1.
    QTest::newRow("arithmetic after joining") << "T1X&T2X+1" << QStringList{"1=1", "2=2"} << "13";
    QTest::newRow("joined text read as number") << "T1X&T2X+1" << QStringList{"1=AB", "2=12"} << "1";

    // Single operand: the field's text unchanged.
    QTest::newRow("copy a text") << "T1X" << QStringList{"1=不是数字"} << "不是数字";
    QTest::newRow("copy keeps the leading point") << "T1X" << QStringList{"1=.5"} << ".5";
    QTest::newRow("copy an empty field") << "T1X" << QStringList{"1="} << "";
    QTest::newRow("copy keeps blanks") << "T1X" << QStringList{"1= 12 "} << " 12 ";
    // A lone literal is formatted as a number (05 gives 5, and "." gives 0), unlike a lone field,
    // which is copied as it stands.
    QTest::newRow("lone number") << "05" << none << "5";
    QTest::newRow("lone point") << "." << none << "0";

    // Number literals.
    QTest::newRow("second point ends a number") << "1.2.3+0" << none << "1.2";
    // With no operator between them, a later operand replaces the one before it: T1X5 gives 5,
    // 5T1X gives abc, and "1 2" gives 2.
    QTest::newRow("number after field replaces it") << "T1X5" << QStringList{"1=100"} << "5";
    QTest::newRow("field after number replaces it") << "5T1X" << QStringList{"1=abc"} << "abc";
    QTest::newRow("blank splits numbers") << "1 2" << none << "2";

    // Empty slots.
    QTest::newRow("empty middle slot counts 0") << "T1X++T2X" << QStringList{"1=2", "2=3"} << "5";
    QTest::newRow("empty field counts 0") << "T1X+T2X" << QStringList{"1=", "2=3"} << "3";
    QTest::newRow("empty slot multiplies to 0") << "T1X**T2X" << QStringList{"1=2", "2=3"} << "0";

    // Unknown characters are skipped wherever they stand.
    QTest::newRow("unknown characters skipped") << "T1X#+?T2X" << QStringList{"1=1", "2=2"} << "3";
    // The full-width plus is skipped like any unknown character, so T2X simply replaces T1X and
    // the result is 2.
    QTest::newRow("full-width plus is no operator") << "T1X＋T2X" << QStringList{"1=1", "2=2"} << "2";
    // Lower-case t and x are skipped as unknown characters, which leaves 1+1.
    QTest::newRow("lower-case t is no field") << "t1x+1" << none << "2";
    QTest::newRow("letters around a number") << "abc7def" << none << "7";
    // Blanks inside a field id are ignored, and leading zeros in the id do not change which field
    // it names.
    QTest::newRow("blanks inside a field id") << "T 1 X+1" << QStringList{"1=2"} << "3";
    QTest::newRow("leading zeros in a field id") << "T01X" << QStringList{"1=x"} << "x";

    // Id 0 is a valid field.
    QTest::newRow("field 0") << "T0X*2" << QStringList{"0=21"} << "42";
    // clang-format on
}

void TestFormulaLanguage::evaluates()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, fields);
    QFETCH(QString, expected);
    const rz::FormulaResult r = rz::EvaluateFormula(formula, fieldsFrom(fields));
    QCOMPARE(r.failure, FormulaFailure::None);
    QCOMPARE(r.text, expected);
}

void TestFormulaLanguage::abandons_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<FormulaFailure>("failure");

    const QStringList none;
    // Any divisor that reads as zero abandons: 0, an empty field, a text with no leading number,
    // -0, or an empty slot.
    QTest::newRow("divisor 0") << "T1X/T2X" << QStringList{"1=5", "2=0"} << FormulaFailure::DivisionByZero;
    QTest::newRow("divisor empty") << "T1X/T2X" << QStringList{"1=5", "2="} << FormulaFailure::DivisionByZero;
    QTest::newRow("divisor not a number") << "T1X/T2X" << QStringList{"1=5", "2=￥12.00"}
                                          << FormulaFailure::DivisionByZero;
    QTest::newRow("0/0") << "0/0" << none << FormulaFailure::DivisionByZero;
    QTest::newRow("divisor empty slot") << "T1X//2" << QStringList{"1=5"} << FormulaFailure::DivisionByZero;
    QTest::newRow("divisor negative zero") << "T1X/T2X" << QStringList{"1=5", "2=-0"}
                                                   << FormulaFailure::DivisionByZero;

    // An operator at the end abandons, even when only blanks or skipped characters follow it. A
    // formula with no operand at all is NoOperand, and only the empty string is EmptyFormula.
    QTest::newRow("ends with operator") << "T1X+" << QStringList{"1=1"} << FormulaFailure::EndsWithOperator;
    QTest::newRow("ends with operator and blank") << "T1X+ " << QStringList{"1=1"}
                                                  << FormulaFailure::EndsWithOperator;
    QTest::newRow("ends with operator and junk") << "T1X&#?" << QStringList{"1=1"}
                                                 << FormulaFailure::EndsWithOperator;
    QTest::newRow("ends with two operators") << "1+2+" << none << FormulaFailure::EndsWithOperator;
    QTest::newRow("operators alone") << "+-*/&" << none << FormulaFailure::NoOperand;
    QTest::newRow("one operator") << "-" << none << FormulaFailure::NoOperand;
    QTest::newRow("junk alone") << "abc#" << none << FormulaFailure::NoOperand;
    QTest::newRow("blanks alone") << "   " << none << FormulaFailure::NoOperand;
    QTest::newRow("empty") << "" << none << FormulaFailure::EmptyFormula;

    // Every field is looked up, so T9X abandons even where the following 5 would replace it.
    QTest::newRow("field not in document") << "T9X+1" << QStringList{"1=1"} << FormulaFailure::UnknownField;
    QTest::newRow("missing field even when replaced") << "T9X5" << none << FormulaFailure::UnknownField;
    // After T there must be digits and then X; a missing X, no digits, letters, or an operator
    // before the X all give BrokenField.
    QTest::newRow("T without X") << "T1X+T2" << QStringList{"1=1", "2=2"} << FormulaFailure::BrokenField;
    QTest::newRow("no id between T and X") << "TX+1" << QStringList{"0=1"} << FormulaFailure::BrokenField;
    QTest::newRow("letters between T and X") << "TabcX" << QStringList{"0=1"} << FormulaFailure::BrokenField;
    QTest::newRow("operator between T and X") << "T1+T2X" << QStringList{"1=1", "2=2"}
                                              << FormulaFailure::BrokenField;
    // Ids that do not fit in 16 bits are broken, however many digits they have.
    QTest::newRow("id beyond 16 bits") << "T99999X" << none << FormulaFailure::BrokenField;
    QTest::newRow("huge id") << "T99999999999999999999999X" << none << FormulaFailure::BrokenField;

    // 1e308 times 10, 1e400 read from a field, 400 nines and 1e200 squared each go past the
    // largest double.
    QTest::newRow("product beyond a double") << "T1X*10" << QStringList{"1=1e308"} << FormulaFailure::Overflow;
    QTest::newRow("field number beyond a double") << "T1X+1" << QStringList{"1=1e400"}
                                                  << FormulaFailure::Overflow;
    QTest::newRow("literal beyond a double") << QString(400, QLatin1Char('9')) + "+1" << none
                                             << FormulaFailure::Overflow;
    QTest::newRow("negative beyond a double") << "0-T1X*T1X" << QStringList{"1=1e200"}
                                              << FormulaFailure::Overflow;
    // Finite, but rounding to 15 figures carries it past the largest double.
    const QString largest = QStringLiteral("17976931348623157") + QString(292, QLatin1Char('0'));
    QTest::newRow("sum at the top of the range") << "T1X+0" << QStringList{"1=" + largest} << FormulaFailure::Overflow;
    QTest::newRow("product at the top of the range") << "T1X*1" << QStringList{"1=" + largest}
                                                     << FormulaFailure::Overflow;
    QTest::newRow("negative at the top of the range") << "0-T1X" << QStringList{"1=" + largest}
                                                      << FormulaFailure::Overflow;
    // clang-format on
}

// Joins append in place; the result of a long chain is every part in order.
void TestFormulaLanguage::longJoinKeepsEveryPart()
{
    QString formula = QStringLiteral("T1X");
    QString expected = QStringLiteral("ab");
    // Even steps join the literal 7 and odd steps join the field, so the expected text grows with
    // "7" and "ab" in the same order.
    for (int i = 0; i < 3000; ++i) {
        formula += i % 2 ? QStringLiteral("&T1X") : QStringLiteral("&7");
        expected += i % 2 ? QStringLiteral("ab") : QStringLiteral("7");
    }
    const rz::FormulaResult r = rz::EvaluateFormula(formula, fieldsFrom({QStringLiteral("1=ab")}));
    QVERIFY(r.ok());
    QCOMPARE(r.text, expected);
    // A number before the first join becomes its text.
    QCOMPARE(rz::EvaluateFormula(QStringLiteral("1.50+1&T1X&T1X"), fieldsFrom({QStringLiteral("1=x")})).text,
             QStringLiteral("2.5xx"));
}

void TestFormulaLanguage::abandons()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, fields);
    QFETCH(FormulaFailure, failure);
    const rz::FormulaResult r = rz::EvaluateFormula(formula, fieldsFrom(fields));
    QCOMPARE(r.failure, failure);
    // Whatever the failure, ok() must be false.
    QVERIFY(!r.ok());
}

void TestFormulaLanguage::readsSidesAsLeadingNumbers_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("plusZero");

    QTest::newRow("plain") << "12" << "12";
    // A currency sign before the digits leaves no leading number, so that side counts 0.
    QTest::newRow("currency sign first") << "￥12.00" << "0";
    QTest::newRow("unit after") << "12元" << "12";
    QTest::newRow("letters after") << "12abc" << "12";
    QTest::newRow("negative") << "-3.5" << "-3.5";
    // -3.54+0 is a negative result, so it is shown in tenths as -3.5.
    QTest::newRow("negative rounded") << "-3.54" << "-3.5";
    QTest::newRow("plus sign") << "+2" << "2";
    QTest::newRow("leading point") << ".5" << "0.5";
    QTest::newRow("blanks around") << "  7  " << "7";
    // Blanks between the digits of a field text are skipped, so "1 000" reads as 1000.
    QTest::newRow("blanks inside") << "1 000" << "1000";
    QTest::newRow("exponent") << "1e2" << "100";
    QTest::newRow("exponent with sign") << "25E-1" << "2.5";
    // An E with no digits after it leaves the number at 12.
    QTest::newRow("exponent without digits") << "12E" << "12";
    QTest::newRow("second point") << "1.2.3" << "1.2";
    // A comma ends the number, so 1,234 counts as 1.
    QTest::newRow("group separator ends") << "1,234" << "1";
    QTest::newRow("sign alone") << "-" << "0";
    // A number too small for a double counts as 0 rather than abandoning.
    QTest::newRow("underflow") << "1e-400" << "0";
    // Only 15 significant digits are kept, the last one rounded.
    QTest::newRow("long digits") << "0.1234567890123456789" << "0.123456789012346";
    // clang-format on
}

void TestFormulaLanguage::readsSidesAsLeadingNumbers()
{
    QFETCH(QString, fieldText);
    QFETCH(QString, plusZero);
    // Adding 0 puts the field through arithmetic, so the result shows how its text reads as a
    // number.
    const rz::FormulaResult r = rz::EvaluateFormula(QStringLiteral("T1X+0"), QHash<int, QString>{{1, fieldText}});
    QVERIFY(r.ok());
    QCOMPARE(r.text, plusZero);
}

void TestFormulaLanguage::decimalResultsCarryNoBinaryError_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");

    // In doubles 0.1+0.2 is just above 0.3; the result must still be exactly 0.3.
    QTest::newRow("0.1+0.2") << "0.1+0.2" << "0.3";
    QTest::newRow("cancellation") << "1.15-1.1" << "0.05";
    QTest::newRow("back to zero") << "0.3-0.1-0.2" << "0";
    QTest::newRow("product") << "1.1*3" << "3.3";
    QTest::newRow("price times quantity") << "19.99*3" << "59.97";
    QTest::newRow("product of decimals") << "1.15*1.15" << "1.3225";
    QTest::newRow("scaled") << "1.005*1000" << "1005";
    QTest::newRow("quotient") << "0.3/0.1" << "3";
    QTest::newRow("sum of many") << "0.1+0.1+0.1+0.1+0.1+0.1+0.1+0.1+0.1+0.1" << "1";
    // In decimal 1-1.15 is exactly -0.15, which rounds half away from zero to -0.2. In binary the
    // difference lies just above -0.15, so it would round to -0.1.
    QTest::newRow("negative half decided in decimal") << "1-1.15" << "-0.2";
    // 1000000000000 has 13 digits, so it still prints plainly.
    QTest::newRow("large amount") << "999999999999.99+0.01" << "1000000000000";
    // clang-format on
}

void TestFormulaLanguage::decimalResultsCarryNoBinaryError()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    const rz::FormulaResult r = rz::EvaluateFormula(formula, QHash<int, QString>{});
    QVERIFY(r.ok());
    QCOMPARE(r.text, expected);
}

void TestFormulaLanguage::numberText_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero shows as 0, without a sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer") << 12.0 << "12";
    QTest::newRow("no trailing zeros") << 12.5 << "12.5";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    // Fifteen nines stay plain. 999999999999999.6 rounds at 15 figures to 1000000000000000, which
    // needs 16 digits and so takes the E+15 form.
    QTest::newRow("15 digits") << 999999999999999.0 << "999999999999999";
    QTest::newRow("rounds up to exponent") << 999999999999999.6 << "1E+15";
    QTest::newRow("exponent form") << 1e16 << "1E+16";
    QTest::newRow("exponent with fraction") << 1.5e20 << "1.5E+20";
    // Small values stay plain: 1/30 shows 15 significant digits after its leading zeros, while
    // 1.5e-20 takes the E-20 form.
    QTest::newRow("small plain") << 0.0001 << "0.0001";
    QTest::newRow("thirtieth plain") << 1.0 / 30 << "0.0333333333333333";
    QTest::newRow("tiny exponent") << 1.5e-20 << "1.5E-20";
    QTest::newRow("negative") << -2.25 << "-2.25";
    // clang-format on
}

void TestFormulaLanguage::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(rz::FormulaNumberText(value), text);
    // The text reads back as the value it shows.
    QCOMPARE(rz::FormulaNumberText(rz::FormulaLeadingNumber(text).value_or(-1)), text);
}

void TestFormulaLanguage::negativeText_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Values are rounded to one decimal, half away from zero: -0.25 gives -0.3 and -0.05 gives
    // -0.1. A value that rounds to nothing gives 0.0 without a sign.
    QTest::newRow("-0.26") << -0.26 << "-0.3";
    QTest::newRow("-0.25 away from zero") << -0.25 << "-0.3";
    QTest::newRow("-0.24") << -0.24 << "-0.2";
    QTest::newRow("whole") << -3.0 << "-3.0";
    QTest::newRow("carry") << -9.96 << "-10.0";
    QTest::newRow("-0.05") << -0.05 << "-0.1";
    QTest::newRow("rounds to nothing") << -0.04 << "0.0";
    QTest::newRow("tiny") << -1e-20 << "0.0";
    // There is no E form here: -1e20 is written out in full with its .0.
    QTest::newRow("large") << -1e20 << "-100000000000000000000.0";
    // clang-format on
}

void TestFormulaLanguage::negativeText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(rz::FormulaNegativeText(value), text);
}

void TestFormulaLanguage::tokenizesWithoutLoopingOnUnknownCharacters()
{
    using K = rz::FormulaToken::Kind;
    // Blanks, ? and # are skipped, which leaves five tokens. T3 has no closing X, so it is a
    // BrokenField token.
    const QList<rz::FormulaToken> tokens = rz::TokenizeFormula(QStringLiteral(" T12X ?+ 1.5.2 #& T3"));
    QCOMPARE(tokens.size(), 5);
    QCOMPARE(tokens[0].kind, K::Field);
    QCOMPARE(tokens[0].fieldId, 12);
    QCOMPARE(tokens[0].source, QStringLiteral("T12X"));
    QCOMPARE(tokens[1].kind, K::Operator);
    QCOMPARE(tokens[2].kind, K::Number);
    QCOMPARE(tokens[2].source, QStringLiteral("1.5.2"));
    QCOMPARE(tokens[3].source, QStringLiteral("&"));
    QCOMPARE(tokens[4].kind, K::BrokenField);
    QCOMPARE(tokens[4].source, QStringLiteral("T3"));
}

void TestFormulaLanguage::anyInputEnds()
{
    // Random formulas over the language's characters and a few strangers: every one ends with
    // a result or a reason, and a computed number never shows more than 15 significant digits.
    const QString alphabet = QStringLiteral("T1X0.9+-*/& #元xTX5.");
    const QHash<int, QString> fields{{0, "3"}, {1, "1.26"}, {5, "abc"}, {9, ".5"}};
    // The fixed seed makes every run draw the same formulas.
    QRandomGenerator rng(20240601);
    int results = 0;
    for (int n = 0; n < 3000; ++n) {
        QString f;
        // bounded(1, 24) gives lengths from 1 to 23 characters.
        const int len = rng.bounded(1, 24);
        for (int i = 0; i < len; ++i)
            f += alphabet.at(rng.bounded(alphabet.size()));
        const rz::FormulaResult r = rz::EvaluateFormula(f, fields);
        // Failures, joins and results involving fields are not checked, since a join or a copied
        // field text is not a computed number.
        if (!r.ok() || f.contains(QLatin1Char('&')) || f.contains(QLatin1Char('T')))
            continue;
        ++results;
        // Significant digits are counted by dropping the exponent, the sign and the point, then
        // the leading and trailing zeros; "-0.0" leaves nothing to count.
        QString digits = r.text.section(QLatin1Char('E'), 0, 0);
        digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        while (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        QVERIFY2(digits.size() <= 15, qPrintable(f + " -> " + r.text));
    }
    // This guards against a run that checks too few results to mean anything.
    QVERIFY(results > 100);
}

void TestFormulaLanguage::lookupSeesOnlyNamedFields()
{
    QList<int> asked;
    const rz::FormulaResult r =
        rz::EvaluateFormula(QStringLiteral("T4X+T17X&T4X"), [&](int id) -> std::optional<QString> {
            asked.append(id);
            return QString::number(id);
        });
    QVERIFY(r.ok());
    QCOMPARE(r.text, QStringLiteral("214"));
    // Each occurrence is asked for in formula order, repeats included.
    QCOMPARE(asked, (QList<int>{4, 17, 4}));
    // No lookup at all abandons as an unknown field.
    QCOMPARE(rz::EvaluateFormula(QStringLiteral("T1X"), rz::FieldTextLookup{}).failure, FormulaFailure::UnknownField);
}

void TestFormulaLanguage::textForField_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");

    // A leading point gains a 0 for the kinds 输入框, 选择列表 and 备注, but the three amount kinds keep
    // the result unchanged, and an empty result stays empty.
    QTest::newRow("input box, leading point") << ".5" << "输入框" << "0.5";
    QTest::newRow("list, leading point") << ".5abc" << "选择列表" << "0.5abc";
    QTest::newRow("other kind, leading point") << ".25" << "备注" << "0.25";
    QTest::newRow("input box, plain") << "12" << "输入框" << "12";
    QTest::newRow("input box, empty") << "" << "输入框" << "";
    QTest::newRow("amount untouched") << ".5" << "金额_小写" << ".5";
    QTest::newRow("yuan amount untouched") << ".5" << "￥金额_小写" << ".5";
    QTest::newRow("capital amount untouched") << ".5" << "金额_大写" << ".5";
    // clang-format on
}

void TestFormulaLanguage::textForField()
{
    QFETCH(QString, result);
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    QCOMPARE(rz::FormulaTextForField(result, kind), shown);
}

void TestFormulaLanguage::namesField_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("names");

    QTest::newRow("first") << "T12X+T1X" << 12 << true;
    QTest::newRow("second") << "T12X+T1X" << 1 << true;
    // Matching is by whole field id: T12X does not name field 2, and a number literal 12 names no
    // field.
    QTest::newRow("digit of another id") << "T12X+T1X" << 2 << false;
    QTest::newRow("number with the same digits") << "12+T1X" << 12 << false;
    QTest::newRow("empty") << "" << 0 << false;
    // clang-format on
}

void TestFormulaLanguage::namesField()
{
    QFETCH(QString, formula);
    QFETCH(int, field);
    QFETCH(bool, names);
    QCOMPARE(rz::FormulaNamesField(formula, field), names);
}

RZ_TEST_MAIN(TestFormulaLanguage)

#include "tst_formula_language.moc"
