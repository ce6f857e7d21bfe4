/*
 * Checks that the year, two month and day converters turn a date text into capitals, and that any
 * text not read as a valid date gives empty strings from all four. Month format 1 always writes
 * two places, as 零叁; format 2 drops the leading 零 from 3 to 9 but keeps it for 1, 2 and 10. Months
 * and days of 10, 20 and 30 carry a leading 零, as 零壹拾, in every format. Slashes, single figures,
 * the 年月日 form, a time of day and surrounding blanks are all read as dates.
 */
#include "rz_test.h"

#include "shared/capital_dates.h"

class TestCapitalDates : public QObject {
    Q_OBJECT

private slots:
    void convertsDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month1");
        QTest::addColumn<QString>("month2");
        QTest::addColumn<QString>("day");
        auto row = [](const char *date, const char *y, const char *m1, const char *m2, const char *d) {
            QTest::newRow(date) << QString::fromUtf8(date) << QString::fromUtf8(y) << QString::fromUtf8(m1)
                                << QString::fromUtf8(m2) << QString::fromUtf8(d);
        };
        row("2010-06-23", "贰零壹零", "零陆", "陆", "贰拾叁");
        // Tens with a zero ones place get a leading 零: month 10 is 零壹拾 and day 30 is 零叁拾.
        row("2010-10-30", "贰零壹零", "零壹拾", "零壹拾", "零叁拾");
        row("2010-02-01", "贰零壹零", "零贰", "零贰", "零壹");
        row("2026-03-05", "贰零贰陆", "零叁", "叁", "零伍");
        row("2026-11-10", "贰零贰陆", "壹拾壹", "壹拾壹", "零壹拾");
        row("2026-12-20", "贰零贰陆", "壹拾贰", "壹拾贰", "零贰拾");
        row("2026-01-31", "贰零贰陆", "零壹", "零壹", "叁拾壹");
        row("2024-02-29", "贰零贰肆", "零贰", "零贰", "贰拾玖");
        // Other forms that read as dates, the short date form and a time of day among them.
        row("2026/3/5", "贰零贰陆", "零叁", "叁", "零伍");
        row("2026-3-5", "贰零贰陆", "零叁", "叁", "零伍");
        row("2026年12月13日", "贰零贰陆", "壹拾贰", "壹拾贰", "壹拾叁");
        row("2026-03-05 09:07:30", "贰零贰陆", "零叁", "叁", "零伍");
        row(" 2026-03-05 ", "贰零贰陆", "零叁", "叁", "零伍");
        // Not dates.
        row("", "", "", "", "");
        row("abc", "", "", "", "");
        // 2026 is no leap year, so its February 29 is not a date, unlike 2024-02-29 above.
        row("2026-02-29", "", "", "", "");
        row("2026-13-01", "", "", "", "");
        row("2026-3-", "", "", "", "");
        row("10:30", "", "", "", "");
    }
    void convertsDates()
    {
        QFETCH(QString, date);
        QFETCH(QString, year);
        QFETCH(QString, month1);
        QFETCH(QString, month2);
        QFETCH(QString, day);
        const QString original = date;
        QCOMPARE(rz::YearToCapitals(date), year);
        QCOMPARE(rz::MonthToCapitalsFormat1(date), month1);
        QCOMPARE(rz::MonthToCapitalsFormat2(date), month2);
        QCOMPARE(rz::DayToCapitals(date), day);
        // The converters read around blanks, as the padded row shows, but must leave the caller's
        // text as it was.
        QCOMPARE(date, original);
    }

    // Every month and day of the tables, against the print options captions.
    void everyMonthAndDay()
    {
        QStringList format1, format2;
        for (int m = 1; m <= 9; ++m) {
            // Two-figure months with day 15 make each date valid.
            const QString date = QStringLiteral("2026-%1-15").arg(m, 2, 10, QLatin1Char('0'));
            format1 << rz::MonthToCapitalsFormat1(date);
            format2 << rz::MonthToCapitalsFormat2(date);
        }
        QCOMPARE(QStringLiteral("格式一：") + format1.join(QLatin1Char(' ')),
                 QStringLiteral("格式一：零壹 零贰 零叁 零肆 零伍 零陆 零柒 零捌 零玖"));
        QCOMPARE(QStringLiteral("格式二：") + format2.join(QLatin1Char(' ')),
                 QStringLiteral("格式二：零壹 零贰 叁 肆 伍 陆 柒 捌 玖"));

        const QStringList days = {"零壹",   "零贰",   "零叁",   "零肆",   "零伍",   "零陆",   "零柒",   "零捌",
                                  "零玖",   "零壹拾", "壹拾壹", "壹拾贰", "壹拾叁", "壹拾肆", "壹拾伍", "壹拾陆",
                                  "壹拾柒", "壹拾捌", "壹拾玖", "零贰拾", "贰拾壹", "贰拾贰", "贰拾叁", "贰拾肆",
                                  "贰拾伍", "贰拾陆", "贰拾柒", "贰拾捌", "贰拾玖", "零叁拾", "叁拾壹"};
        // January has 31 days, so every day from 1 to 31 is a valid date here.
        for (int d = 1; d <= 31; ++d)
            QCOMPARE(rz::DayToCapitals(QStringLiteral("2026-01-%1").arg(d, 2, 10, QLatin1Char('0'))), days.at(d - 1));
    }
};

RZ_TEST_MAIN(TestCapitalDates)
#include "tst_capital_dates.moc"
