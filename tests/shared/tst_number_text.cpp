/*
 * Qt Test cases for reading decimal numbers from text. LeadingDecimal reads the longest number at
 * the start of a string. ReadNumberText and IsNumberText accept a string only when the whole of it
 * is a well-formed amount, with optional grouping and a currency sign. DecimalNumber values are
 * compared and rounded exactly. Expected values are written as text and checked through
 * toPlainText, so they pin the exact decimal, not a double.
 */
#include "rz_test.h"

#include "shared/number_text.h"

using rz::DecimalNumber;

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void leadingNumber_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "1234.56" << "1234.56";
        QTest::newRow("rest ignored") << "12abc" << "12";
        // Blanks are dropped anywhere inside the leading number, so " 1 2 3 . 5 " reads as 123.5.
        QTest::newRow("blanks anywhere") << " 1 2 3 . 5 " << "123.5";
        QTest::newRow("sign") << "-0.5" << "-0.5";
        QTest::newRow("plus") << "+2" << "2";
        QTest::newRow("point first") << ".25" << "0.25";
        QTest::newRow("point last") << "5." << "5";
        // The exponent is applied: 1e2 reads 100 and 25E-3 reads 0.025; an exponent letter with no
        // digits after it is left out.
        QTest::newRow("exponent") << "1e2" << "100";
        QTest::newRow("negative exponent") << "25E-3" << "0.025";
        QTest::newRow("bare exponent letter") << "7e" << "7";
        // Reading stops at the first character that cannot extend the number: after "1" the comma
        // stops it, and a currency sign first gives 0.
        QTest::newRow("group separator stops") << "1,234.56" << "1";
        QTest::newRow("currency sign stops") << "¥5" << "0";
        QTest::newRow("trailing sign ignored") << "5-" << "5";
        QTest::newRow("letters") << "abc" << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("sign alone") << "-" << "0";
        // A second sign cannot start a number, so "--5" gives 0 and not 5 or -5.
        QTest::newRow("two signs") << "--5" << "0";
        QTest::newRow("leading zeros") << "007.50" << "7.5";
        // Only ASCII figures count; a full-width figure at the start gives 0.
        QTest::newRow("full-width figure") << QStringLiteral("１2") << "0";
        // clang-format on
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(rz::LeadingDecimal(text).toPlainText(), value);
        QCOMPARE(rz::LeadingNumber(text), value.toDouble());
    }

    void wholeTextNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<QString>("value");
        // yes rows use the text itself as the row tag; no rows need a separate tag because some
        // texts are empty or only blanks.
        auto yes = [](const char *text, const char *value) {
            QTest::newRow(text) << QString::fromUtf8(text) << true << QString::fromUtf8(value);
        };
        auto no = [](const char *tag, const char *text) {
            QTest::newRow(tag) << QString::fromUtf8(text) << false << QString();
        };
        yes("1234.56", "1234.56");
        yes("  42  ", "42");
        yes("-5", "-5");
        // Unlike the leading reader, the whole-text reader takes a trailing minus as the sign.
        yes("5-", "-5");
        yes("+5", "5");
        yes("- 5", "-5");
        yes("1,234.56", "1234.56");
        yes("12,345,678", "12345678");
        yes("¥1,000", "1000");
        yes("￥5", "5");
        yes("-¥5", "-5");
        yes("5¥-", "-5");
        yes("1e3", "1000");
        yes("1.5E-2", "0.015");
        yes(".5", "0.5");
        yes("5.", "5");
        yes("0.00", "0");
        // Every figure, including the third decimal, is kept in the result text.
        yes("999999999999.995", "999999999999.995");
        no("empty", "");
        no("blanks", "   ");
        no("letters", "abc");
        no("trailing text", "12abc");
        no("two points", "1.2.3");
        no("point alone", ".");
        no("sign alone", "-");
        no("two signs", "-5-");
        no("two currency signs", "¥5¥");
        // Grouped figures must come in exact threes after a first group of one to three figures
        // not led by zero, and never after the point.
        no("short group", "12,34");
        no("long group", "1,2345");
        no("leading group of four", "1234,567");
        no("group zero first", "0,123");
        no("group after point", "1.234,5");
        no("exponent without figures", "1e");
        // A blank inside the figures is refused here, though the leading reader drops such blanks.
        no("inner blank", "1 234");
        no("full-width figures", "１２");
        no("parentheses", "(5)");
    }
    void wholeTextNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(QString, value);
        const auto read = rz::ReadNumberText(text);
        QCOMPARE(rz::IsNumberText(text), isNumber);
        // Both entry points must agree, and the value is only checked when a number was read.
        QCOMPARE(read.has_value(), isNumber);
        if (read)
            QCOMPARE(read->toPlainText(), value);
    }

    void compares_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Comparison is on the exact decimal: trailing zeros are equal, yet a difference in the
        // seventh decimal place still counts.
        QTest::newRow("limit equal") << "999999999999.99" << "999999999999.990" << 0;
        QTest::newRow("just above limit") << "999999999999.9900001" << "999999999999.99" << 1;
        // As a double this would round to 1; the exact comparison still puts it below 1.
        QTest::newRow("just below one") << "0.9999999999999999999" << "1" << -1;
        QTest::newRow("minus zero") << "-0" << "0" << 0;
        QTest::newRow("negatives") << "-2" << "-10" << 1;
        QTest::newRow("sign first") << "-1000" << "0.001" << -1;
        QTest::newRow("exponent") << "1e12" << "999999999999.99" << 1;
        // An exponent far outside the double range still compares exactly, so 1e-99999 stays above
        // zero.
        QTest::newRow("tiny") << "1e-99999" << "0" << 1;
        // clang-format on
    }
    void compares()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // Both orders are checked, so compare must give opposite signs when its arguments are
        // swapped.
        QCOMPARE(rz::LeadingDecimal(a).compare(rz::LeadingDecimal(b)), order);
        QCOMPARE(rz::LeadingDecimal(b).compare(rz::LeadingDecimal(a)), -order);
    }

    void rounds_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("awayFromZero");
        QTest::addColumn<QString>("toEven");
        // The two modes differ only at an exact half: 0.5 goes to 1 away from zero but to 0 to
        // even, and 2.5000001 goes up in both.
        QTest::newRow("0.5") << "0.5" << "1" << "0";
        QTest::newRow("1.5") << "1.5" << "2" << "2";
        QTest::newRow("2.5") << "2.5" << "3" << "2";
        QTest::newRow("2.5000001") << "2.5000001" << "3" << "3";
        QTest::newRow("2.4999999") << "2.4999999" << "2" << "2";
        QTest::newRow("99.5") << "99.5" << "100" << "100";
        QTest::newRow("0.04") << "0.04" << "0" << "0";
        QTest::newRow("0.0000005") << "0.0000005" << "0" << "0";
        // The rounded text carries no sign, so -2.5 gives the magnitudes 3 and 2.
        QTest::newRow("-2.5 magnitude") << "-2.5" << "3" << "2";
        QTest::newRow("whole") << "1200" << "1200" << "1200";
        QTest::newRow("zero") << "0" << "0" << "0";
        // clang-format on
    }
    void rounds()
    {
        QFETCH(QString, value);
        QFETCH(QString, awayFromZero);
        QFETCH(QString, toEven);
        const DecimalNumber n = rz::LeadingDecimal(value);
        // value_or("none") turns a refusal to round into a plain mismatch in the report.
        QCOMPARE(n.roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero).value_or("none"), awayFromZero);
        QCOMPARE(n.roundedWholeFigures(DecimalNumber::Rounding::HalfToEven).value_or("none"), toEven);
    }

    void roundingRespectsTheFigureLimit()
    {
        // With a limit of 14 whole figures, 99999999999999.5 would round up to 15 figures and gets
        // no result, while .4 stays at 14 figures and passes.
        QVERIFY(
            !rz::LeadingDecimal("99999999999999.5").roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero, 14));
        QCOMPARE(
            rz::LeadingDecimal("99999999999999.4").roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero, 14),
            std::optional<QString>(QStringLiteral("99999999999999")));
        // Under the default figure limit a huge exponent gets no rounded result.
        QVERIFY(!rz::LeadingDecimal("1e99999999999").roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero));
        // scaled(2) moves the point two places exactly, so 0.295 becomes 29.5 and rounds away from
        // zero to 30.
        QCOMPARE(rz::LeadingDecimal("0.295").scaled(2).roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero),
                 std::optional<QString>(QStringLiteral("30")));
    }
};

RZ_TEST_MAIN(TestNumberText)
#include "tst_number_text.moc"
