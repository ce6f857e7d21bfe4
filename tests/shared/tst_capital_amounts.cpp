/*
 * Checks the four converters that turn an amount text into Chinese capitals. Formats 1 and 2
 * differ only in where they write 零, and formats 3 and 4 repeat them with 元 in place of 圆, which
 * withYuanUnit derives for the expected values. Table rows pin worked examples, rounding, loose
 * forms that are accepted and inputs that give an empty text; refused inputs must return an empty
 * value plus a Notice. No call may raise a prompt through the scripted UI that init installs. A
 * random sweep reads each result back through fenOf, which shares no code with the converter, and
 * compares the number of fen.
 */
#include "rz_test.h"

#include "shared/capital_amounts.h"

#include <QRandomGenerator>

namespace {

// The expected texts for formats 3 and 4 are built from formats 1 and 2, so 圆 must be their only
// difference, e.g. 壹拾圆整 becomes 壹拾元整.
QString withYuanUnit(QString text) { return text.replace(QChar(u'圆'), QChar(u'元')); }

// Reads a capitals text back into fen, independently of the converter, so that any wrong
// figure or place shows up as a different amount.
qint64 fenOf(const QString &capitals)
{
    // A character's position in this string is its digit value, so indexOf gives 0 to 9 and -1 for
    // any unit.
    static const QString digitNames = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // total holds the whole yuan of the groups closed by 亿, 万 or 圆; section collects the current
    // group below 万; digit keeps the last digit read until a unit uses it.
    qint64 total = 0;
    qint64 section = 0;
    qint64 digit = 0;
    qint64 jiao = 0;
    qint64 fen = 0;
    for (QChar c : capitals) {
        const qsizetype d = digitNames.indexOf(c);
        if (d >= 0) {
            digit = d;
            continue;
        }
        // A unit multiplies the pending digit into place, and 零 sets digit to 0 so it adds
        // nothing. Trace for 壹拾万零柒圆伍角叁分: 壹拾 makes section 10, 万 moves 100000 into total, 柒 then 圆
        // adds 7, 伍角 and 叁分 give 53 fen, so the result is 10000753.
        switch (c.unicode()) {
        case u'拾': section += digit * 10; break;
        case u'佰': section += digit * 100; break;
        case u'仟': section += digit * 1000; break;
        // A bare digit right before 亿 or 万 is the group's ones place, e.g. 壹仟零玖亿 gives (1000 + 9)
        // × 100000000.
        case u'亿':
            total += (section + digit) * 100000000;
            section = 0;
            break;
        case u'万':
            total += (section + digit) * 10000;
            section = 0;
            break;
        // Both unit signs close the yuan, so one reader checks all four formats.
        case u'圆':
        case u'元':
            total += section + digit;
            section = 0;
            break;
        // 角 and 分 each take only the single digit in front of them.
        case u'角': jiao = digit; break;
        case u'分': fen = digit; break;
        case u'整': break;
        // Any other character returns -1, which never equals the positive fen being checked, so
        // the comparison fails.
        default: return -1;
        }
        // Clearing after each unit keeps a digit from counting twice, e.g. the 壹 of 壹拾 is not
        // added again at 万.
        digit = 0;
    }
    return total * 100 + jiao * 10 + fen;
}

// Formats fen as a yuan amount with exactly two decimals: 10203 gives "102.03", 5 gives "0.05".
QString fenToAmountText(qint64 fen)
{
    return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestCapitalAmounts : public QObject {
    Q_OBJECT

private:
    // Points to the scripted UI; its prompts list collects any box shown while a test runs, and
    // every test expects it to stay empty.
    rz::ScriptedUi *ui_ = nullptr;

private slots:
    // Qt Test calls init before each test function, so each one gets the scripted UI installed
    // again.
    void init() { ui_ = &rz::installScriptedUi(); }

    void converts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("format1");
        QTest::addColumn<QString>("format2");
        // The amount text doubles as the row tag.
        auto row = [](const char *amount, const char *f1, const char *f2) {
            QTest::newRow(amount) << QString::fromUtf8(amount) << QString::fromUtf8(f1) << QString::fromUtf8(f2);
        };
        // The worked examples.
        row("0.05", "伍分", "伍分");
        row("0.5", "伍角整", "伍角整");
        row("0.15", "壹角伍分", "壹角伍分");
        row("1.05", "壹圆零伍分", "壹圆零伍分");
        row("10", "壹拾圆整", "壹拾圆整");
        // Format 2 writes some 零 that format 1 leaves out, e.g. 壹拾圆零伍角整 against 壹拾圆伍角整; the random
        // sweep checks that the two are equal once every 零 is removed.
        row("10.5", "壹拾圆伍角整", "壹拾圆零伍角整");
        row("10.05", "壹拾圆零伍分", "壹拾圆零伍分");
        row("1005", "壹仟零伍圆整", "壹仟零伍圆整");
        row("10010.5", "壹万零壹拾圆伍角整", "壹万零壹拾圆零伍角整");
        row("10203.04", "壹万零贰佰零叁圆零肆分", "壹万零贰佰零叁圆零肆分");
        row("100000.5", "壹拾万圆伍角整", "壹拾万圆伍角整");
        row("100007.53", "壹拾万零柒圆伍角叁分", "壹拾万零柒圆伍角叁分");
        row("107000.53", "壹拾万柒仟圆伍角叁分", "壹拾万零柒仟圆零伍角叁分");
        row("1000000", "壹佰万圆整", "壹佰万圆整");
        row("10001000", "壹仟万壹仟圆整", "壹仟万零壹仟圆整");
        row("100000000", "壹亿圆整", "壹亿圆整");
        row("100000000.01", "壹亿圆零壹分", "壹亿圆零壹分");
        row("100007000", "壹亿零柒仟圆整", "壹亿零柒仟圆整");
        row("1000005000", "壹拾亿零伍仟圆整", "壹拾亿零伍仟圆整");
        row("1001000000", "壹拾亿零壹佰万圆整", "壹拾亿零壹佰万圆整");
        row("1010000000", "壹拾亿壹仟万圆整", "壹拾亿零壹仟万圆整");
        row("999999999999.99", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分",
            "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分");
        // Zero runs named in the rules.
        row("100000105", "壹亿零壹佰零伍圆整", "壹亿零壹佰零伍圆整");
        row("10000.5", "壹万圆伍角整", "壹万圆伍角整");
        row("101000", "壹拾万壹仟圆整", "壹拾万零壹仟圆整");
        row("190000000000", "壹仟玖佰亿圆整", "壹仟玖佰亿圆整");
        row("100900000000", "壹仟零玖亿圆整", "壹仟零玖亿圆整");
        // Rounding to fen, a half going up, in exact decimal.
        row("0.005", "壹分", "壹分");
        row("0.999", "壹圆整", "壹圆整");
        row("0.125", "壹角叁分", "壹角叁分");
        row("0.29", "贰角玖分", "贰角玖分");
        // Rounding in exact decimal makes 1.005 become 1.01; a double holds 1.005 as slightly less
        // and would round down.
        row("1.005", "壹圆零壹分", "壹圆零壹分");
        row("0.0049999", "", "");
        // .985 rounds up to .99 and stays inside the limit; the .995 and .991 rows of refuses_data
        // are refused as too large.
        row("999999999999.985", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分",
            "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分");
        row("123456789012.34", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰圆叁角肆分",
            "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰圆叁角肆分");
        // Forms the checks let through.
        row("01", "壹圆整", "壹圆整");
        row("00.5", "伍角整", "伍角整");
        row("+1", "壹圆整", "壹圆整");
        row("+0.5", "伍角整", "伍角整");
        row("1,234.56", "壹仟贰佰叁拾肆圆伍角陆分", "壹仟贰佰叁拾肆圆伍角陆分");
        row(" 05", "伍圆整", "伍圆整");
        row("¥12", "壹拾贰圆整", "壹拾贰圆整");
        row("12.50 ", "壹拾贰圆伍角整", "壹拾贰圆伍角整");
        // Not numbers, or zero after rounding: empty and silent.
        row("", "", "");
        row("abc", "", "");
        row("0", "", "");
        row("0.00", "", "");
        row("0.001", "", "");
        row("-0", "", "");
        row("12,34", "", "");
        row("1.2.3", "", "");
    }
    void converts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, format1);
        QFETCH(QString, format2);
        const QString expected[] = {format1, format2, withYuanUnit(format1), withYuanUnit(format2)};
        // All four formats run on each row, so an empty expected text also means format 3 and 4
        // give no refusal.
        const rz::Outcome<QString> got[] = {rz::AmountToCapitalsFormat1(amount), rz::AmountToCapitalsFormat2(amount),
                                            rz::AmountToCapitalsFormat3(amount), rz::AmountToCapitalsFormat4(amount)};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(got[i].value, expected[i]);
            QVERIFY(!got[i].refused());
        }
        QCOMPARE(ui_->prompts.size(), 0);
    }

    // Pins the caption texts shown for the four formats, using 107000.53, where formats 1 and 2
    // place 零 differently.
    void matchesPrintOptionCaptions()
    {
        const QString amount = QStringLiteral("107000.53");
        QCOMPARE(QStringLiteral("格式一：") + rz::AmountToCapitalsFormat1(amount).value,
                 QStringLiteral("格式一：壹拾万柒仟圆伍角叁分"));
        QCOMPARE(QStringLiteral("格式二：") + rz::AmountToCapitalsFormat2(amount).value,
                 QStringLiteral("格式二：壹拾万零柒仟圆零伍角叁分"));
        QCOMPARE(QStringLiteral("格式三：") + rz::AmountToCapitalsFormat3(amount).value,
                 QStringLiteral("格式三：壹拾万柒仟元伍角叁分"));
        QCOMPARE(QStringLiteral("格式四：") + rz::AmountToCapitalsFormat4(amount).value,
                 QStringLiteral("格式四：壹拾万零柒仟元零伍角叁分"));
    }

    void refuses_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // The four messages split refusals into sign, size, leading zero and not digits.
        const QString negative = QStringLiteral("错误金额!金额值不能小于0!");
        const QString tooLarge = QStringLiteral("错误金额!金额值过大!");
        const QString leadingZero = QStringLiteral("错误金额!金额首位不能为0!");
        const QString notDigits = QStringLiteral("错误金额!金额必须为数字!");
        QTest::newRow("-0.5") << "-0.5" << negative;
        QTest::newRow("-0.001") << "-0.001" << negative;
        // A trailing minus counts as a sign.
        QTest::newRow("trailing minus") << "5-" << negative;
        QTest::newRow("trailing minus, groups") << "1,234-" << negative;
        QTest::newRow("999999999999.995") << "999999999999.995" << tooLarge;
        // The limit applies before rounding: .991 would round to the largest allowed amount and is
        // still refused.
        QTest::newRow("999999999999.991") << "999999999999.991" << tooLarge;
        QTest::newRow("10^12") << "1000000000000" << tooLarge;
        QTest::newRow("groups over the limit") << "1,000,000,000,000" << tooLarge;
        // An exponent big enough to pass the limit is refused for size, while 1e2 and 5e-1 are
        // refused as not digits.
        QTest::newRow("huge exponent") << "1e999999999999" << tooLarge;
        QTest::newRow("05") << "05" << leadingZero;
        QTest::newRow("010") << "010" << leadingZero;
        QTest::newRow("01.5") << "01.5" << leadingZero;
        QTest::newRow("+2") << "+2" << notDigits;
        QTest::newRow("+1.5") << "+1.5" << notDigits;
        QTest::newRow("1e2") << "1e2" << notDigits;
        QTest::newRow("1E2") << "1E2" << notDigits;
        QTest::newRow("small exponent") << "5e-1" << notDigits;
        // clang-format on
    }
    void refuses()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        using Fn = rz::Outcome<QString> (*)(const QString &);
        const Fn all[] = {rz::AmountToCapitalsFormat1, rz::AmountToCapitalsFormat2, rz::AmountToCapitalsFormat3,
                          rz::AmountToCapitalsFormat4};
        // Each of the four formats must refuse alike: empty value, the row's message, caption 错误提示
        // and the information icon.
        for (Fn fn : all) {
            const rz::Outcome<QString> out = fn(amount);
            QCOMPARE(out.value, QString());
            // Each refusing call gives its own box: the window shows it, the conversion never does.
            QCOMPARE(out.refusal,
                     std::optional(rz::Notice{message, QStringLiteral("错误提示"), rz::MsgIcon::Information}));
        }
        QCOMPARE(ui_->prompts.size(), 0);
    }

    // Every amount with any pattern of zeros must read back as the same number of fen,
    // never begin with 零 nor hold 零零, and the formats may differ only in their 零.
    void everyAmountReadsBackExactly()
    {
        // A fixed seed makes every run draw the same amounts, so a failure can be repeated.
        QRandomGenerator random(20240601);
        for (int round = 0; round < 20000; ++round) {
            // 1 to 14 figures of fen give at most 99999999999999 fen, which is 999999999999.99,
            // the largest accepted amount.
            const int figures = 1 + random.bounded(14);
            qint64 fen = 0;
            for (int i = 0; i < figures; ++i)
                fen = fen * 10 + (random.bounded(10) < 6 ? 0 : 1 + random.bounded(9));
            // An all-zero draw is skipped because zero converts to an empty text.
            if (fen == 0)
                continue;
            const QString amount = fenToAmountText(fen);
            const QString f1 = rz::AmountToCapitalsFormat1(amount).value;
            const QString f2 = rz::AmountToCapitalsFormat2(amount).value;
            const QString context = amount + QLatin1Char(' ') + f1 + QLatin1Char(' ') + f2;
            QVERIFY2(fenOf(f1) == fen, qPrintable(context));
            QVERIFY2(fenOf(f2) == fen, qPrintable(context));
            for (const QString &text : {f1, f2}) {
                QVERIFY2(!text.startsWith(QChar(u'零')), qPrintable(context));
                QVERIFY2(!text.contains(QStringLiteral("零零")), qPrintable(context));
                // 整 ends the text exactly when the fen figure is zero; 圆 appears exactly when the
                // amount is at least one yuan.
                QVERIFY2(text.endsWith(QChar(u'整')) == (fen % 10 == 0), qPrintable(context));
                QVERIFY2(text.contains(QChar(u'圆')) == (fen >= 100), qPrintable(context));
            }
            // Removing every 零 must leave the two formats equal, so they differ in nothing else.
            QCOMPARE(QString(f2).remove(QChar(u'零')), QString(f1).remove(QChar(u'零')));
            QCOMPARE(rz::AmountToCapitalsFormat3(amount).value, withYuanUnit(f1));
            QCOMPARE(rz::AmountToCapitalsFormat4(amount).value, withYuanUnit(f2));
        }
        QCOMPARE(ui_->prompts.size(), 0);
    }
};

RZ_TEST_MAIN(TestCapitalAmounts)
#include "tst_capital_amounts.moc"
