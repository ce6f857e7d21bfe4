#include "platform/sheet_cell.h"

#include <QDate>
#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace rz {

namespace {

bool isSheetBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool isAsciiFigure(QChar c) { return c >= u'0' && c <= u'9'; }

// The leading number of a text (blanks ignored anywhere) is above 0: no minus sign and a figure
// other than 0 before the first character that is not part of it. The exponent changes neither.
bool leadingNumberAboveZero(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isSheetBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    bool point = false, nonZero = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (isSheetBlank(c))
            continue;
        if (isAsciiFigure(c))
            nonZero = nonZero || c != u'0';
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    return nonZero && !negative;
}

// The whole text, blanks around it aside, is a sign, figures with at most one point and an exponent.
bool isPlainNumber(const QString &text, double *value)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (isAsciiFigure(t.at(i)))
            digits = true;
        else if (t.at(i) == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return false;
    if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        if (i < n && (t.at(i) == u'-' || t.at(i) == u'+'))
            ++i;
        bool expDigits = false;
        while (i < n && isAsciiFigure(t.at(i))) {
            ++i;
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v == 0 ? 0.0 : v; // no "-0"
    return true;
}

// Serial day numbers of 0001-01-01 and of the day after 9999-12-31: dates with four-digit years.
constexpr double kFirstDateSerial = -693593;
constexpr double kPastLastDateSerial = 2958466;
// The day the spreadsheet application counts between 1900-02-28 and 1900-03-01; serials before
// it, from 1 on, are one day short of the days since 1899-12-30.
constexpr qint64 kLeapDay1900Serial = 60;
const QDate kSerialDayZero(1899, 12, 30);

QString dateTimeText(double serial)
{
    // A date cell whose value is no such date (1E+308, a damaged file) is handed over as its number.
    if (!(serial >= kFirstDateSerial && serial < kPastLastDateSerial))
        return SheetNumberText(serial);
    double whole = 0;
    const double fraction = std::modf(serial, &whole);
    auto days = static_cast<qint64>(whole);
    qint64 seconds = std::llround(std::fabs(fraction) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += serial < 0 ? -1 : 1;
    }
    // The last second of 9999-12-31 may round into a day past it.
    if (double(days) >= kPastLastDateSerial)
        return SheetNumberText(serial);
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (days == 0)
        return time;
    QString dateText;
    if (days == kLeapDay1900Serial)
        dateText = QStringLiteral("1900-02-29");
    else
        dateText = kSerialDayZero.addDays(days > 0 && days < kLeapDay1900Serial ? days + 1 : days)
                       .toString(QStringLiteral("yyyy-MM-dd"));
    return seconds == 0 ? dateText : dateText + QLatin1Char(' ') + time;
}

} // namespace

QString SheetNumberText(double value)
{
    // Not a number or infinite: as C writes them, which a workbook's number text may be.
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits in scientific form, then laid out plain or with an exponent.
    std::array<char, 64> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buf.data(), res.ptr);
    const auto ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits.push_back(sci[i]);
    const int exponent = std::stoi(sci.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    if (exponent >= 15 || exponent < -15) {
        out.push_back(digits[0]);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        const auto intLen = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= intLen) {
            out += digits + std::string(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen) + "." + digits.substr(intLen);
        }
    } else {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString CellText(const SheetCell &cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty: return QString();
    case SheetCell::Kind::Text:
    case SheetCell::Kind::Error: return cell.text;
    case SheetCell::Kind::Number: return SheetNumberText(cell.value);
    case SheetCell::Kind::Boolean: return cell.value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case SheetCell::Kind::DateTime: return dateTimeText(cell.value);
    }
    return QString();
}

SheetCell CellForStoredText(const QString &text)
{
    if (text.isEmpty())
        return SheetCell::empty();
    if (leadingNumberAboveZero(text)) {
        SheetCell cell = SheetCell::textCell(text);
        cell.textFormat = true;
        return cell;
    }
    double value = 0;
    if (isPlainNumber(text, &value))
        return SheetCell::numberCell(value);
    return SheetCell::textCell(text);
}

double SheetSerial(int year, int month, int day, int secondsOfDay)
{
    qint64 days = kLeapDay1900Serial;
    if (year != 1900 || month != 2 || day != 29) {
        days = kSerialDayZero.daysTo(QDate(year, month, day));
        if (days > 0 && days <= kLeapDay1900Serial)
            --days;
    }
    return static_cast<double>(days) + secondsOfDay / 86400.0;
}

} // namespace rz
