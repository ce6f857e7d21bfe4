/*
 * Checks DigitsToCapitals, which spells each figure of a number text in capitals and leaves out
 * the decimal point, and RemoveSpaces. Texts longer than 16 characters, counting point and sign,
 * are refused with a Notice and an empty value. A text that is not plain figures with at most one
 * point, or that is zero, gives an empty value with no refusal. No call may raise a prompt itself;
 * the scripted UI installed by init records any prompt.
 */
#include "rz_test.h"

#include "shared/capital_digits.h"

class TestCapitalDigits : public QObject {
    Q_OBJECT

private:
    rz::ScriptedUi *ui_ = nullptr;

private slots:
    void init() { ui_ = &rz::installScriptedUi(); }

    void digitsToCapitals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("capitals");
        QTest::addColumn<bool>("tooLong");
        auto row = [](const char *tag, const char *number, const char *capitals, bool tooLong = false) {
            QTest::newRow(tag) << QString::fromUtf8(number) << QString::fromUtf8(capitals) << tooLong;
        };
        row("1234.56", "1234.56", "壹贰叁肆伍陆");
        row("1234.60", "1234.60", "壹贰叁肆陆零");
        // A leading 0 is spelled as 零, not dropped.
        row("0.5", "0.5", "零伍");
        row("100", "100", "壹零零");
        row("all figures", "9876543210", "玖捌柒陆伍肆叁贰壹零");
        row("16 figures", "1234567890123456", "壹贰叁肆伍陆柒捌玖零壹贰叁肆伍陆");
        row("16 with point", "123456789012.345", "壹贰叁肆伍陆柒捌玖零壹贰叁肆伍");
        // Length is checked before the form: "-1234567890123456" is refused as too long rather
        // than left empty for its sign.
        row("17 figures", "12345678901234567", "", true);
        row("17 characters", "1234567890123.456", "", true);
        row("17 with sign", "-1234567890123456", "", true);
        // Zero in any form gives an empty value with no refusal.
        row("0", "0", "");
        row("0.00", "0.00", "");
        row("currency first", "¥5", "");
        row("letters", "abc", "");
        row("empty", "", "");
        row("two points", "1.2.3", "");
        // A sign, blank, group separator or exponent would print another amount than the text's.
        row("negative", "-5", "");
        row("trailing minus", "5-", "");
        row("plus", "+5", "");
        row("group separator", "1,234", "");
        row("leading blank", " 12", "");
        row("exponent", "1e5", "");
        row("currency last", "5¥", "");
    }
    void digitsToCapitals()
    {
        QFETCH(QString, number);
        QFETCH(QString, capitals);
        QFETCH(bool, tooLong);
        const rz::Outcome<QString> out = rz::DigitsToCapitals(number);
        QCOMPARE(out.value, capitals);
        if (tooLong) {
            QCOMPARE(out.refusal, std::optional(rz::Notice{QStringLiteral("数目太大，无法换算！请输入一亿亿以下的数字"),
                                                           QStringLiteral("错误提示"), rz::MsgIcon::Information}));
        } else {
            QVERIFY(!out.refused());
        }
        QCOMPARE(ui_->prompts.size(), 0); // the window shows the refusal, the conversion never does
    }

    void removeSpaces_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Removes the grouping blanks of an account number.
        QTest::newRow("account") << "6222 0212 3456 7890" << "6222021234567890";
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("none") << "中国银行12" << "中国银行12";
        QTest::newRow("empty") << "" << "";
        // Only the ASCII space is removed; a tab and the full-width blank U+3000 stay.
        QTest::newRow("tab and full-width blank stay") << QStringLiteral("a\tb\u3000c d") << QStringLiteral("a\tb\u3000cd");
        // clang-format on
    }
    void removeSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(rz::RemoveSpaces(text), expected);
    }
};

RZ_TEST_MAIN(TestCapitalDigits)
#include "tst_capital_digits.moc"
