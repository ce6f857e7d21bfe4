/*
 * Converts between doubles and the decimal texts of the formula language. decompose prints a value
 * in scientific form with 15 significant digits and splits it into a digit string and an exponent.
 * plainParts lays those digits out as integer and fraction parts, and the text writers and
 * FormulaDecimalPlaces build on these two. Rounding also goes through text: FormulaRoundDecimal
 * prints in fixed form with the wanted places and parses the result back, then round15 trims it to
 * 15 significant digits.
 */
#include "document/formula_number.h"

#include "shared/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace rz {

namespace {

// |value| as d.ddd x 10^exponent with at most 15 significant digits, trailing zeros dropped.
struct Decimal15 {
    std::string digits; // at least one digit; "0" for zero
    int exponent = 0;
};

Decimal15 decompose(double value)
{
    Decimal15 d;
    std::array<char, 64> buf{};
    // Fourteen digits after the point give 15 significant digits. 0.1 prints as
    // 1.00000000000000e-01, which leaves digits "1" and exponent -1 once the trailing zeros go.
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific, 14);
    const std::string text(buf.data(), res.ptr);
    const auto ePos = text.find('e');
    for (std::size_t i = 0; i < ePos; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    d.exponent = std::stoi(text.substr(ePos + 1));
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    // The exponent of zero is forced to 0 so that plainParts lays it out as "0".
    if (d.digits == "0")
        d.exponent = 0;
    return d;
}

// Plain layout of a decomposed value: integer digits and fraction digits, no sign.
void plainParts(const Decimal15 &d, std::string &intPart, std::string &fraction)
{
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= 0) {
        // Digits "125" with exponent 1 give "12" and "5" (12.5); digits "3" with exponent 2 give
        // "300".
        const int intLen = d.exponent + 1;
        if (n <= intLen) {
            intPart = d.digits + std::string(static_cast<std::size_t>(intLen - n), '0');
            fraction.clear();
        } else {
            intPart = d.digits.substr(0, static_cast<std::size_t>(intLen));
            fraction = d.digits.substr(static_cast<std::size_t>(intLen));
        }
    } else {
        intPart = "0";
        // Digits "25" with exponent -2 give one leading zero, so the fraction is "025" (0.025).
        fraction = std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
}

// A decimal text back to a double. Rounding to 15 digits can carry a value just below the largest
// double past it: that is an overflow (infinity, which callers report), never 0.
double reparse(const char *first, const char *last)
{
    double v = 0;
    const auto res = std::from_chars(first, last, v);
    if (res.ec == std::errc::result_out_of_range) {
        const std::string_view text(first, static_cast<std::size_t>(last - first));
        const auto e = text.find_first_of("eE");
        // An out-of-range read with a negative exponent is an underflow and becomes 0; any other
        // is too large and becomes infinity, with the sign of the text.
        const bool tooSmall = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        const bool negative = !text.empty() && text.front() == '-';
        v = tooSmall ? 0.0 : HUGE_VAL;
        return negative ? -v : v;
    }
    return v;
}

double round15(double value)
{
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific, 14);
    return reparse(buf.data(), res.ptr);
}

} // namespace

std::optional<double> FormulaLeadingNumber(const QString &text)
{
    const double value = LeadingDecimal(text).toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

QString FormulaNumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    const Decimal15 d = decompose(value);
    std::string out = value < 0 ? "-" : "";
    // Exponent form always has at least two exponent digits: 1.5e20 gives "1.5E+20". 1e-15 still
    // takes the plain form, "0.000000000000001".
    if (d.exponent >= 15 || d.exponent < -15) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1)
            out += "." + d.digits.substr(1);
        const int absExp = std::abs(d.exponent);
        out += d.exponent < 0 ? "E-" : "E+";
        if (absExp < 10)
            out.push_back('0');
        out += std::to_string(absExp);
    } else {
        std::string intPart, fraction;
        plainParts(d, intPart, fraction);
        out += intPart;
        if (!fraction.empty())
            out += "." + fraction;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString FormulaNegativeText(double value)
{
    if (!std::isfinite(value))
        return QString();
    std::string intPart, fraction;
    plainParts(decompose(value), intPart, fraction);
    std::string digits = intPart;
    // The digits are the integer digits plus the first fraction digit; the second fraction digit
    // decides rounding. For -0.26, "02" rounds to "03", giving "-0.3". For -9.96, "99" carries
    // through to "100", giving "-10.0".
    digits.push_back(fraction.empty() ? '0' : fraction[0]);
    if (fraction.size() > 1 && fraction[1] >= '5') {
        int k = static_cast<int>(digits.size()) - 1;
        while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9')
            digits[static_cast<std::size_t>(k--)] = '0';
        if (k < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(k)];
    }
    std::string whole = digits.substr(0, digits.size() - 1);
    const char tenth = digits.back();
    const auto firstNonZero = whole.find_first_not_of('0');
    // Leading zeros go, but one "0" is kept for a value below 1.
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    // A value that rounds to nothing prints without a sign: "-0.0" is no amount.
    const bool zero = whole == "0" && tenth == '0';
    const std::string out = (zero || value >= 0 ? "" : "-") + whole + "." + tenth;
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

int FormulaDecimalPlaces(double value)
{
    if (!std::isfinite(value) || value == 0)
        return 0;
    const Decimal15 d = decompose(value);
    // 0.25 has digits "25" and exponent -1, giving 2. 1200 has digits "12" and exponent 3, which
    // clamps to 0.
    return std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exponent);
}

double FormulaRoundDecimal(double value, int decimalPlaces)
{
    if (!std::isfinite(value))
        return value;
    // Past this many places a double has no digits left to round.
    if (decimalPlaces >= 0 && decimalPlaces <= 340) {
        // 340 places plus the up to 309 integer digits of the largest double fit in this buffer.
        std::array<char, 1100> buf{};
        const auto res =
            std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimalPlaces);
        // If the print fails, the decimal-place step is skipped and only round15 applies.
        if (res.ec == std::errc())
            value = reparse(buf.data(), res.ptr);
    }
    return round15(value);
}

} // namespace rz
