#pragma once
// Amounts of money in Chinese capital figures, as cheques, bank slips and receipts print them.
// The amount comes as text in yuan and is read exactly (decimal, never binary floating point).
// Each gives "" for a text that is no number or rounds to 0 fen; a refused amount (negative,
// above 999999999999.99, a leading "0" or "+" before a value above 1, any "E"/"e") gives "" as
// well, with its message (title "错误提示", information icon) as the refusal.
#include "shared/capital_digits.h"

#include <QString>

namespace rz {

// Unit 圆, no 零 after empty low places: 107000.53 gives 壹拾万柒仟圆伍角叁分 (MoneyCAP 0).
Outcome<QString> AmountToCapitalsFormat1(const QString &amount);
// Unit 圆, 零 after 圆/万/亿 over an empty place: 107000.53 gives 壹拾万零柒仟圆零伍角叁分 (MoneyCAP 1).
Outcome<QString> AmountToCapitalsFormat2(const QString &amount);
// As format 1 with the unit 元: 壹拾万柒仟元伍角叁分 (MoneyCAP 2).
Outcome<QString> AmountToCapitalsFormat3(const QString &amount);
// As format 2 with the unit 元: 壹拾万零柒仟元零伍角叁分 (MoneyCAP 3).
Outcome<QString> AmountToCapitalsFormat4(const QString &amount);

} // namespace rz
