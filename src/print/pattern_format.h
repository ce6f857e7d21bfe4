#pragma once
// The number-and-date patterns of a field's format property ("0.00", "yyyy-mm-dd",
// "yyyy年m月d日", "#,##0.00", "mmm", "dddd", ...). Month and day names are English whatever the
// system language; the week starts on Sunday and week 1 holds 1 January.
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace rz {

// Reads the text as a number; failing that, as a date (or a time); failing both, returns it
// unchanged. A number formatted with a date pattern is a day count from 30 December 1899, and
// a date formatted with a number pattern is that day count.
QString FormatWithPattern(const QString &text, const QString &pattern);

struct DateTimeValue {
    QDate date;
    QTime time;
};

// The date and time forms the formatting accepts: 2009-09-28, 2009/9/28, 2009.9.28,
// 2009年9月28日, 28-Sep-09, Sep 28 2009, each optionally followed by a time; or a time alone
// (12:30, 12:30:45, 1:05 PM), which falls on 30 December 1899.
std::optional<DateTimeValue> ReadDateText(const QString &text);

} // namespace rz
