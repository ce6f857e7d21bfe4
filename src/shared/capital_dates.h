#pragma once
// The year, month and day of a date in Chinese capital figures, as a cheque's date line wants them.
// Each takes a date text (any form DateOfText reads, "YYYY-MM-DD" always), leaves it as it is and
// gives "" when the text is no date.
#include <QString>

namespace rz {

// The four year figures: 2010 gives 贰零壹零.
QString YearToCapitals(const QString &date);
// 零 before months 01..10: 01 零壹, 03 零叁, 10 零壹拾, 11 壹拾壹 (DateCAP other than 1).
QString MonthToCapitalsFormat1(const QString &date);
// 零 before months 01, 02 and 10 only: 02 零贰, 03 叁, 10 零壹拾 (DateCAP 1).
QString MonthToCapitalsFormat2(const QString &date);
// 零 before days 01..10, 20 and 30: 05 零伍, 20 零贰拾, 13 壹拾叁, 31 叁拾壹.
QString DayToCapitals(const QString &date);

} // namespace rz
