#pragma once
// Numbers as the formula language reads and writes them.
//
// Arithmetic runs on doubles, but every number that leaves a step is rounded in decimal:
// first to the decimal places the exact result of + - * can have (the sum of two amounts
// with two decimals has at most two), then to 15 significant digits. So the binary
// representation error never shows: 0.1+0.2 gives 0.3, 1.15-1.1 gives 0.05, 1.1*3 gives 3.3.
#include <QString>

#include <optional>

namespace rz {

// The leading number of a text (LeadingDecimal) as a double; empty when it lies beyond a double.
std::optional<double> FormulaLeadingNumber(const QString &text);

// Decimal text with at most 15 significant digits, "." as the point, no group separators,
// no trailing zeros; the exponent form (1E+15, 1.5E-20) only outside 1E-15 .. 1E+15.
QString FormulaNumberText(double value);

// A negative step result: one decimal place, a 5 in the second place rounding away from zero
// (-0.26 gives -0.3, -3 gives -3.0). Rounded on the 15-digit decimal form, not the binary one;
// a value that rounds to nothing gives "0.0", without a sign.
QString FormulaNegativeText(double value);

// Digits after the point in the 15-significant-digit form of the value (0.25 gives 2).
int FormulaDecimalPlaces(double value);

// The value rounded to the given decimal places (none when negative), then to 15 significant digits.
double FormulaRoundDecimal(double value, int decimalPlaces);

} // namespace rz
