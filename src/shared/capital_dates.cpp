/*
 * Turns a date text into the capital-figure year, month and day that a cheque's date line prints.
 * Each public function reads the text through DateOfText and gives an empty string when no date
 * comes out. Month and day are built from CapitalDigitName digits, with 零 and 拾 placed by the
 * value.
 */
#include "shared/capital_dates.h"

#include "shared/capital_digits.h"
#include "shared/date_pattern.h"

namespace rz {

namespace {

const QChar kDateLing(u'零');
const QChar kDateShi(u'拾');

// Month and day as capital figures; Chinese cheques put 零 in front of the low ones so that
// nothing can be written before them.
QString monthCapitals(const QString &date, bool zeroBeforeThreeToNine)
{
    const std::optional<QDate> d = DateOfText(date);
    if (!d)
        return {};
    const int month = d->month();
    // Months 1 and 2 always take 零, while 3..9 take it only in format 1: month 3 gives 零叁 there
    // and 叁 in format 2.
    if (month <= 2 || (month <= 9 && zeroBeforeThreeToNine))
        return QString(kDateLing) + CapitalDigitName(month);
    if (month <= 9)
        return QString(CapitalDigitName(month));
    if (month == 10)
        return QString(kDateLing) + CapitalDigitName(1) + kDateShi;
    // Only months 11 and 12 reach here: month 12 gives 壹拾贰.
    return QString(CapitalDigitName(1)) + kDateShi + CapitalDigitName(month - 10);
}

} // namespace

QString YearToCapitals(const QString &date)
{
    const std::optional<QDate> d = DateOfText(date);
    if (!d)
        return {};
    QString result;
    // FormatDate pads the year to four figures, so every character is a figure 0..9 and can index
    // the digit names.
    for (QChar figure : FormatDate(*d, QStringLiteral("yyyy")))
        result.append(CapitalDigitName(figure.unicode() - '0'));
    return result;
}

QString MonthToCapitalsFormat1(const QString &date) { return monthCapitals(date, true); }

QString MonthToCapitalsFormat2(const QString &date) { return monthCapitals(date, false); }

QString DayToCapitals(const QString &date)
{
    const std::optional<QDate> d = DateOfText(date);
    if (!d)
        return {};
    const int tens = d->day() / 10;
    const int ones = d->day() % 10;
    // Day 7 has tens 0 and gives 零柒; day 10 has ones 0 and gives 零壹拾, day 20 gives 零贰拾.
    if (tens == 0)
        return QString(kDateLing) + CapitalDigitName(ones);
    if (ones == 0)
        return QString(kDateLing) + CapitalDigitName(tens) + kDateShi;
    // Day 31 gives 叁拾壹 and day 13 gives 壹拾叁, with no 零.
    return QString(CapitalDigitName(tens)) + kDateShi + CapitalDigitName(ones);
}

} // namespace rz
