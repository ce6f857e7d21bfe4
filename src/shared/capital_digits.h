#pragma once
// Figures one by one in Chinese capital digits, for amounts printed one figure per box,
// and the blank remover for account numbers.
#include "platform/notice.h"

#include <QChar>
#include <QString>

namespace rz {

// The capital digit of a figure 0..9: 零壹贰叁肆伍陆柒捌玖.
QChar CapitalDigitName(int figure);

// Each figure of a plain positive number as its capital digit, in order, the point giving none
// ("1234.60" gives 壹贰叁肆陆零). "" for a text that is no number, whose leading number is 0, or that
// holds anything but figures and one "." (a sign, blank, group separator, exponent or currency
// sign would otherwise print a different amount). Over 16 characters gives "", refused with
// "数目太大…".
Outcome<QString> DigitsToCapitals(const QString &number);

// The box of a refused conversion: title "错误提示", information icon.
Notice CapitalsRefusal(const QString &message);

// The text without its blanks " " (U+0020); tabs and full-width blanks stay.
QString RemoveSpaces(const QString &text);

} // namespace rz
