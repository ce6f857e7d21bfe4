/*
 * Table-driven tests of the rz date text functions. DateOfText and IsDateText must agree on which
 * texts are dates, ReadDateTimeText splits a text into an optional date and an optional time, and
 * FormatDate renders a date-time by a pattern. In each row an invalid QDate or QTime means that no
 * value is expected.
 */
#include "rz_test.h"

#include "shared/date_pattern.h"

class TestDatePattern : public QObject {
    Q_OBJECT

private slots:
    void readsDates_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("normalized") << "2026-03-05" << QDate(2026, 3, 5);
        QTest::newRow("short date form") << "2026/3/5" << QDate(2026, 3, 5);
        QTest::newRow("no leading zeros") << "2026-3-5" << QDate(2026, 3, 5);
        QTest::newRow("points") << "2026.12.31" << QDate(2026, 12, 31);
        QTest::newRow("chinese") << QStringLiteral("2026年3月5日") << QDate(2026, 3, 5);
        QTest::newRow("with time") << "2026-03-05 09:07" << QDate(2026, 3, 5);
        QTest::newRow("with seconds") << "2026/3/5 23:59:59" << QDate(2026, 3, 5);
        QTest::newRow("blanks around") << "  2026-03-05 " << QDate(2026, 3, 5);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        // 2026 is not a leap year, and 1900 is divisible by 100 but not by 400, so neither has a
        // February 29.
        QTest::newRow("no leap day") << "2026-02-29" << QDate();
        QTest::newRow("no leap day in 1900") << "1900-02-29" << QDate();
        QTest::newRow("day 32") << "2026-01-32" << QDate();
        QTest::newRow("month 0") << "2026-00-10" << QDate();
        QTest::newRow("partial") << "2026-3-" << QDate();
        // A year and a month alone give the first day of that month.
        QTest::newRow("year and month is the 1st") << "2026-3" << QDate(2026, 3, 1);
        // Two-figure years: 26 reads as 2026 and 98 as 1998.
        QTest::newRow("two-figure year 20xx") << "26-3-5" << QDate(2026, 3, 5);
        QTest::newRow("two-figure year 19xx") << "98/12/31" << QDate(1998, 12, 31);
        QTest::newRow("english day first") << "5-Mar-26" << QDate(2026, 3, 5);
        QTest::newRow("english month first") << "September 28, 2009" << QDate(2009, 9, 28);
        QTest::newRow("english with time") << "Sep 28 2009 1:05 PM" << QDate(2009, 9, 28);
        QTest::newRow("unknown month name") << "5-Mrz-26" << QDate();
        // Four figures are not enough: a year below 100 is refused.
        QTest::newRow("year below 100") << "0099-01-01" << QDate();
        QTest::newRow("bad time") << "2026-03-05 24:00" << QDate();
        // Hour 24 and hour 13 with PM are both refused, so the time part is checked too.
        QTest::newRow("bad afternoon") << "2026-03-05 13:00 PM" << QDate();
        QTest::newRow("time alone") << "10:30" << QDate();
        // Figures with no separators are refused, as are full-width figures.
        QTest::newRow("number") << "20260305" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("full-width figures") << QStringLiteral("２０２６-03-05") << QDate();
        // clang-format on
    }
    void readsDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const auto read = rz::DateOfText(text);
        // has_value is compared with isValid, so a row holding QDate() expects nullopt, and
        // IsDateText must give the same answer.
        QCOMPARE(read.has_value(), date.isValid());
        QCOMPARE(rz::IsDateText(text), date.isValid());
        if (read)
            QCOMPARE(*read, date);
    }

    // Where the date ends and the time of day begins, with blanks inside the date, before the
    // AM/PM mark and between the two.
    void readsDateAndTime_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("one blank") << "2026-3-5 9:07" << QDate(2026, 3, 5) << QTime(9, 7);
        QTest::newRow("several blanks") << "2026-3-5    9:07:30" << QDate(2026, 3, 5) << QTime(9, 7, 30);
        QTest::newRow("mark after a blank") << "2026-3-5 9:07 PM" << QDate(2026, 3, 5) << QTime(21, 7);
        QTest::newRow("mark after blanks and a tab") << "2026-3-5 9:07 \t pm" << QDate(2026, 3, 5) << QTime(21, 7);
        QTest::newRow("mark joined") << "2026-3-5 1:05AM" << QDate(2026, 3, 5) << QTime(1, 5);
        QTest::newRow("chinese mark") << QStringLiteral("2026年3月5日 2:30 下午") << QDate(2026, 3, 5) << QTime(14, 30);
        QTest::newRow("blanks in the date") << "Mar 5, 2026 9:07 AM" << QDate(2026, 3, 5) << QTime(9, 7);
        QTest::newRow("date alone") << "Mar 5, 2026" << QDate(2026, 3, 5) << QTime();
        // Unlike DateOfText, ReadDateTimeText accepts a time with no date.
        QTest::newRow("time alone") << "9:07 PM" << QDate() << QTime(21, 7);
        // Any word left over after the time rejects the whole text.
        QTest::newRow("word after the time") << "2026-3-5 9:07 x" << QDate() << QTime();
        QTest::newRow("two times") << "2026-3-5 9:07 9:08" << QDate() << QTime();
        // 2000 repetitions of "a " followed by 9:07, 4004 characters, must be rejected.
        QTest::newRow("many words, no date") << QStringLiteral("a ").repeated(2000) + "9:07" << QDate() << QTime();
        // clang-format on
    }
    void readsDateAndTime()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const auto read = rz::ReadDateTimeText(text);
        QCOMPARE(read.has_value(), date.isValid() || time.isValid());
        if (!read)
            return;
        // value_or maps a missing part to the invalid value that the row expects.
        QCOMPARE(read->date.value_or(QDate()), date);
        QCOMPARE(read->time.value_or(QTime()), time);
    }

    void formats_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        const QDateTime sep28(QDate(2009, 9, 28), QTime(9, 7));
        const QDateTime mar5(QDate(2026, 3, 5), QTime(23, 59));
        QTest::newRow("YYYY-MM-DD") << mar5 << "YYYY-MM-DD" << "2026-03-05";
        QTest::newRow("D-MMM-YY") << mar5 << "D-MMM-YY" << "5-Mar-26";
        QTest::newRow("YYYY") << mar5 << "YYYY" << "2026";
        QTest::newRow("MM") << mar5 << "MM" << "03";
        QTest::newRow("DD") << mar5 << "DD" << "05";
        // HH is the hour and NN the minute, while MM is the month.
        QTest::newRow("HH") << sep28 << "HH" << "09";
        QTest::newRow("NN") << sep28 << "NN" << "07";
        QTest::newRow("HH:NN late") << mar5 << "HH:NN" << "23:59";
        // Lower case mm between years and days gives the month, 09, not the minute.
        QTest::newRow("yyyy-mm-dd") << sep28 << "yyyy-mm-dd" << "2009-09-28";
        QTest::newRow("yy") << sep28 << "yy" << "09";
        QTest::newRow("mmm") << sep28 << "mmm" << "Sep";
        QTest::newRow("mmmm") << sep28 << "mmmm" << "September";
        // 2009-09-28 was a Monday, which gives Mon and Monday.
        QTest::newRow("ddd") << sep28 << "ddd" << "Mon";
        QTest::newRow("dddd") << sep28 << "dddd" << "Monday";
        // Single m and d print without leading zeros, while a two-figure day such as 13 stays
        // whole.
        QTest::newRow("chinese") << sep28 << QStringLiteral("yyyy年m月d日") << QStringLiteral("2009年9月28日");
        QTest::newRow("chinese two-figure day") << QDateTime(QDate(2026, 12, 13), QTime(0, 0))
                                                << QStringLiteral("yyyy年m月d日") << QStringLiteral("2026年12月13日");
        // An empty pattern gives the short date form, with no leading zeros.
        QTest::newRow("empty is short date") << mar5 << "" << "2026/3/5";
        // A pattern with no recognized code in it comes out unchanged.
        QTest::newRow("literals stay") << mar5 << "No.x/y" << "No.x/y";
        // clang-format on
    }
    void formats()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(rz::FormatDate(when, pattern), text);
    }

    void shortDateReadsBack()
    {
        const QDate date(2026, 11, 9);
        // The short date form must read back through DateOfText as the same date.
        QCOMPARE(rz::DateOfText(rz::FormatDate(date, QString())), std::optional<QDate>(date));
        // An invalid date formats to an empty string, whatever the pattern.
        QCOMPARE(rz::FormatDate(QDate(), QStringLiteral("yyyy")), QString());
    }
};

RZ_TEST_MAIN(TestDatePattern)
#include "tst_date_pattern.moc"
