#pragma once
// Reading dates from texts and writing dates by the program's date patterns, with fixed zh-CN
// conventions so that what prints does not depend on the machine's settings:
//   - the short date form is year/month/day without leading zeros (2026/3/5), the Chinese
//     Windows default "yyyy/M/d";
//   - month and weekday names are the English ones ("Mar", "March", "Thu", "Thursday"), as the
//     英文 date kind and the pattern help in the field properties show them.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace rz {

// The short date form, in date-pattern codes; an empty pattern writes it.
inline const QString kShortDatePattern = QStringLiteral("yyyy/m/d");

// A date, a time of day, or both, as a text denotes them (forms as for DateOfText below).
struct DateTimeText {
    std::optional<QDate> date;
    std::optional<QTime> time;
};
std::optional<DateTimeText> ReadDateTimeText(const QString &text);

// The calendar date a text denotes, blanks around it allowed and a time of day after it
// ("9:07", "09:07:30", "1:05 PM") dropped. Forms, with figures 0-9 only:
//   2026-03-05, 2026/3/5, 2026.3.5, 2026年3月5日, 26-3-5 (two-figure years: 00-29 are 20xx, 30-99 19xx),
//   5-Mar-2026, Mar 5, 2026 (English month names, full or three letters), and 2026-3 (the 1st).
// std::nullopt for anything else, impossible days (2026-02-29) and a time alone included.
std::optional<QDate> DateOfText(const QString &text);
// True when DateOfText finds a date in the text.
bool IsDateText(const QString &text);

// The date and time written by a pattern. Codes, in either case: yyyy (2026), yy (26), mmmm (March),
// mmm (Mar), mm (03), m (3), dddd (Thursday), ddd (Thu), dd (05), d (5), hh (hour 00..23),
// nn (minute 00..59); every other character stands for itself. "" gives the short date form.
QString FormatDate(const QDateTime &when, const QString &pattern);
// As above for a date alone (hour and minute read as 00). An invalid date gives "".
QString FormatDate(const QDate &date, const QString &pattern);

} // namespace rz
