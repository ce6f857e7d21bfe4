#pragma once
// The two ways the program reads numbers out of texts, both exact (no binary floating point):
//   - the leading number: what stands at the start of a text, the rest ignored;
//   - the whole-text reading: does the whole text denote a number, and which.
// Amounts are money, so the readings keep every decimal figure the text holds.
#include <QString>

#include <optional>

namespace rz {

// An exact decimal number: (negative ? -1 : 1) × digits × 10^exponent.
// digits has no leading zeros; the empty text stands for zero.
struct DecimalNumber {
    bool negative = false;
    QString digits;
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
    enum class Rounding { HalfAwayFromZero, HalfToEven };

    // -1, 0 or 1 as this number is below, equal to or above other; -0 equals 0.
    int compare(const DecimalNumber &other) const;
    // The magnitude rounded to a whole number, written as plain figures without sign or leading
    // zeros ("0" for zero); std::nullopt when it would need more than maxFigures figures.
    std::optional<QString> roundedWholeFigures(Rounding rounding, int maxFigures = 40) const;
    // The exact value times 10^places (places 2 turns yuan into fen).
    DecimalNumber scaled(int places) const;
    // The nearest double, for callers that measure rather than count money.
    double toDouble() const;
    // Plain decimal writing ("-12.5", "0.03", "0"); only beyond 10^±1000 it keeps an "E".
    QString toPlainText() const;
};

// The leading number: blanks (space, tab, line feed, carriage return) are ignored anywhere;
// then an optional sign, digits, an optional "." with more digits and an optional exponent
// ("e" or "E", optional sign, digits) are read up to the first other character. A group
// separator or a currency sign stops the reading. A text that does not begin with a number reads as 0.
DecimalNumber LeadingDecimal(const QString &text);
// The leading number as a double (positions, sizes and other measures read from texts).
double LeadingNumber(const QString &text);

// The whole-text number reading, with the program's fixed zh-CN conventions: blanks around the
// parts, one sign in front or behind ("5-" is -5), one currency sign "¥" or "￥" in front or behind,
// figures grouped by "," in threes in the whole part ("1,234"; "12,34" is no number), "." as the
// decimal separator, and an exponent. std::nullopt when the text (the empty text too) is no number.
std::optional<DecimalNumber> ReadNumberText(const QString &text);
// True when the whole text reads as a number by ReadNumberText.
bool IsNumberText(const QString &text);

} // namespace rz
