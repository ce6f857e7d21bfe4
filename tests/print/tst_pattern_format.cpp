// Field format patterns: numbers, dates, and texts that are neither.
#include "print/pattern_format.h"
#include "rz_test.h"

using namespace rz;

class TestPatternFormat : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void readsDates_data();
    void readsDates();
};

// Rows of input text, pattern and the text FormatWithPattern must return; the groups cover date
// patterns on one fixed day, number patterns, and texts read as the other kind or as neither.
void TestPatternFormat::formats_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // Shared input for the date rows; other rows give their own texts in slash, Chinese or
    // month-name form, showing that each form is read as a date before the pattern is applied.
    const QString day = QStringLiteral("2009-09-28");
    // 28 September 2009 was a Monday.
    QTest::newRow("yyyy-mm-dd") << day << "yyyy-mm-dd" << "2009-09-28";
    QTest::newRow("yy") << day << "yy" << "09";
    QTest::newRow("yyyy") << day << "yyyy" << "2009";
    QTest::newRow("mm") << day << "mm" << "09";
    QTest::newRow("mmm") << day << "mmm" << "Sep";
    QTest::newRow("mmmm") << day << "mmmm" << "September";
    QTest::newRow("dd") << day << "dd" << "28";
    QTest::newRow("ddd") << day << "ddd" << "Mon";
    QTest::newRow("dddd") << day << "dddd" << "Monday";
    QTest::newRow("chinese") << day << QStringLiteral("yyyy年m月d日") << QStringLiteral("2009年9月28日");
    QTest::newRow("upper case D-MMM-YY") << day << "D-MMM-YY" << "28-Sep-09";
    QTest::newRow("slashes in") << "2009/9/28" << "yyyy-mm-dd" << "2009-09-28";
    QTest::newRow("chinese in") << QStringLiteral("2009年9月28日") << "yyyymmdd" << "20090928";
    QTest::newRow("english in") << "28-Sep-09" << "yyyy-mm-dd" << "2009-09-28";
    // "w" counts Sunday as 1, so Monday gives 2; "ww" puts Saturday 3 January 2009 in week 1 and
    // the next day, a Sunday, in week 2.
    QTest::newRow("weekday sunday first") << day << "w" << "2";
    QTest::newRow("week of year") << "2009-01-03" << "ww" << "1";
    QTest::newRow("week 2 starts sunday") << "2009-01-04" << "ww" << "2";
    QTest::newRow("quarter") << day << "q" << "3";
    QTest::newRow("hour minute") << "2009-09-28 14:05:09" << "hh:mm:ss" << "14:05:09";
    // In "h:nn AM/PM", nn gives the minutes and AM/PM switches to a 12-hour clock, so 14:05
    // becomes 2:05 PM.
    QTest::newRow("minutes n") << "14:05" << "h:nn AM/PM" << "2:05 PM";
    QTest::newRow("quoted literal") << day << "yyyy\"年\"" << QStringLiteral("2009年");

    QTest::newRow("0.00 rounds") << "12.5" << "0.00" << "12.50";
    // Halves round away from zero on both signs: 2.125 gives 2.13 and -2.125 gives -2.13.
    QTest::newRow("0.00 half up") << "2.125" << "0.00" << "2.13";
    QTest::newRow("0.00 negative") << "-2.125" << "0.00" << "-2.13";
    // "09" is read as the number 9, and "0" pads to one digit only, so the leading zero goes.
    QTest::newRow("0 drops month zero") << "09" << "0" << "9";
    QTest::newRow("0 rounds") << "2.5" << "0" << "3";
    QTest::newRow("grouping") << "1234567.891" << "#,##0.00" << "1,234,567.89";
    QTest::newRow("grouping small") << "12" << "#,##0.00" << "12.00";
    // A leading # shows nothing for a zero integer part, so 0.5 gives ".50".
    QTest::newRow("hash drops zero") << "0.5" << "#.00" << ".50";
    QTest::newRow("optional decimals") << "1.5" << "0.##" << "1.5";
    QTest::newRow("percent") << "0.125" << "0.0%" << "12.5%";
    QTest::newRow("literal suffix") << "8" << QStringLiteral("0元") << QStringLiteral("8元");
    QTest::newRow("currency prefix") << "1234.5" << QStringLiteral("￥#,##0.00") << QStringLiteral("￥1,234.50");
    QTest::newRow("padding") << "7" << "000" << "007";
    // Sections split by ';' serve positive, negative and zero values; the negative section
    // supplies its own sign, so -5 gives "(5)" with no minus.
    QTest::newRow("negative section") << "-5" << "0;(0)" << "(5)";
    QTest::newRow("zero section") << "0" << "0;-0;zero" << "zero";
    // 12345 becomes 1.2345 times ten to the 4, and two decimals round it to 1.23, giving 1.23E+04.
    QTest::newRow("scientific") << "12345" << "0.00E+00" << "1.23E+04";
    QTest::newRow("grouped input") << "1,234.5" << "0.00" << "1234.50";
    QTest::newRow("named fixed") << "3" << "Fixed" << "3.00";

    // The number 40084 and the date 2009-09-28 convert into each other in both directions.
    QTest::newRow("number as date") << "40084" << "yyyy-mm-dd" << "2009-09-28";
    QTest::newRow("date as number") << day << "0.00" << "40084.00";
    // Text that is neither a number nor a date comes back unchanged whatever the pattern, as does
    // a date that cannot exist such as 30 February.
    QTest::newRow("neither, number pattern") << QStringLiteral("上海") << "0.00" << QStringLiteral("上海");
    QTest::newRow("neither, date pattern") << "abc" << "yyyy-mm-dd" << "abc";
    QTest::newRow("impossible date") << "2009-02-30" << "yyyy" << "2009-02-30";
    // A sheet's serial 60, the day the spreadsheet application adds to 1900: no date either.
    QTest::newRow("1900-02-29") << "1900-02-29" << "yyyy-mm-dd" << "1900-02-29";
    // clang-format on
}

void TestPatternFormat::formats()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(FormatWithPattern(text, pattern), expected);
}

// Rows of date texts in several forms, each with the date and time ReadDateText must find in it.
void TestPatternFormat::readsDates_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::newRow("iso") << "2009-09-28" << QDate(2009, 9, 28) << QTime(0, 0);
    QTest::newRow("dots") << "2009.9.28" << QDate(2009, 9, 28) << QTime(0, 0);
    QTest::newRow("month name first") << "Sep 28, 2009" << QDate(2009, 9, 28) << QTime(0, 0);
    QTest::newRow("with time") << "2009/9/28 8:30" << QDate(2009, 9, 28) << QTime(8, 30);
    // A time on its own still gets a date, 30 December 1899, not an empty one.
    QTest::newRow("time alone") << "12:30:45" << QDate(1899, 12, 30) << QTime(12, 30, 45);
    // The two-figure year 45 is read as 1945, not 2045.
    QTest::newRow("two-figure year") << "28-Sep-45" << QDate(1945, 9, 28) << QTime(0, 0);
    // clang-format on
}

void TestPatternFormat::readsDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    // An empty optional means the text was not read as a date; QVERIFY ends the row before v is
    // dereferenced.
    const std::optional<DateTimeValue> v = ReadDateText(text);
    QVERIFY(v);
    QCOMPARE(v->date, date);
    QCOMPARE(v->time, time);
}

RZ_TEST_MAIN(TestPatternFormat)
#include "tst_pattern_format.moc"
