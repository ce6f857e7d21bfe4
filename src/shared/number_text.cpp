/*
 * Parses texts into DecimalNumber values, which keep the figures as a string and the scale as a
 * power of ten, and compares, rounds, scales and writes them without binary rounding. Both parsers
 * collect the whole and fractional figures into one string, count the fractional ones, and pass
 * exponent minus that count to makeNumber. makeNumber strips leading zeros, moves trailing zeros
 * into the exponent and caps it. Every DecimalNumber method relies on that form: digits are empty
 * for zero, and otherwise start and end with a non-zero figure.
 */
#include "shared/number_text.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>

namespace rz {

namespace {

// Exponents beyond this only ever mean "far too large" or "practically zero"; capping them keeps
// the arithmetic in range for texts such as "1e99999999999".
constexpr long long kExponentCap = 100000000;

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Example: figures "001200" with exponent -2 lose two leading zeros, and two trailing zeros move
// into the exponent, giving digits "12" and exponent 0, that is 12.00 = 12.
DecimalNumber makeNumber(bool negative, const QString &figures, long long exponent)
{
    DecimalNumber n;
    qsizetype first = 0;
    while (first < figures.size() && figures.at(first) == QLatin1Char('0'))
        ++first;
    qsizetype last = figures.size();
    while (last > first && figures.at(last - 1) == QLatin1Char('0')) {
        --last;
        ++exponent;
    }
    if (first == last)
        return n; // zero, whatever its sign
    n.negative = negative;
    n.digits = figures.mid(first, last - first);
    // The cap applies after the trailing-zero shift, so the exponent already counts the zeros that
    // were dropped.
    if (exponent > kExponentCap)
        exponent = kExponentCap;
    if (exponent < -kExponentCap)
        exponent = -kExponentCap;
    n.exponent = static_cast<int>(exponent);
    return n;
}

// Reads "e", optional sign, figures at pos; on success moves pos past them.
bool readExponent(const QString &s, qsizetype &pos, long long &value)
{
    qsizetype i = pos;
    if (i >= s.size() || (s.at(i) != QLatin1Char('e') && s.at(i) != QLatin1Char('E')))
        return false;
    ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= s.size() || !isAsciiDigit(s.at(i)))
        return false;
    long long v = 0;
    while (i < s.size() && isAsciiDigit(s.at(i))) {
        // Figures past the cap are still consumed so that pos ends after them, but v stops growing
        // once it reaches the cap; "1e99999999999" stays in range, and makeNumber caps it again.
        if (v < kExponentCap)
            v = v * 10 + (s.at(i).unicode() - '0');
        ++i;
    }
    value = negative ? -v : v;
    pos = i;
    return true;
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool isCurrencySign(QChar c) { return c == QChar(0x00A5) || c == QChar(0xFFE5); }

bool isSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

void skipBlanks(const QString &s, qsizetype &i)
{
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
}

// Appends the figures at i to figures and moves i past them; returns how many there were.
qsizetype readFigures(const QString &s, qsizetype &i, QString &figures)
{
    const qsizetype start = i;
    while (i < s.size() && isAsciiDigit(s.at(i)))
        figures.append(s.at(i++));
    return i - start;
}

// A decimal point at i and the figures after it, appended to figures; returns how many.
qsizetype readFraction(const QString &s, qsizetype &i, QString &figures)
{
    if (i >= s.size() || s.at(i) != QLatin1Char('.'))
        return 0;
    // A point with no figures after it is still passed over: "5." moves i past the point and
    // returns 0.
    ++i;
    return readFigures(s, i, figures);
}

} // namespace

int DecimalNumber::compare(const DecimalNumber &other) const
{
    // Signs decide first: any negative is below zero and zero is below any positive, whatever the
    // figures.
    const int mine = isZero() ? 0 : (negative ? -1 : 1);
    const int theirs = other.isZero() ? 0 : (other.negative ? -1 : 1);
    if (mine != theirs)
        return mine < theirs ? -1 : 1;
    if (mine == 0)
        return 0;
    int magnitude = 0;
    // Order of magnitude is the figure count plus the exponent: 12.5 (125e-1) has order 2 and 9
    // (9e0) has order 1, so 12.5 > 9 without looking at figures.
    const long long myOrder = digits.size() + static_cast<long long>(exponent);
    const long long theirOrder = other.digits.size() + static_cast<long long>(other.exponent);
    if (myOrder != theirOrder) {
        magnitude = myOrder < theirOrder ? -1 : 1;
    } else {
        // With equal orders the figures line up from the left; the shorter run is padded with
        // zeros, so "12" and "125" compare as 120 and 125.
        const qsizetype n = std::max(digits.size(), other.digits.size());
        for (qsizetype i = 0; i < n && magnitude == 0; ++i) {
            const QChar a = i < digits.size() ? digits.at(i) : QLatin1Char('0');
            const QChar b = i < other.digits.size() ? other.digits.at(i) : QLatin1Char('0');
            if (a != b)
                magnitude = a < b ? -1 : 1;
        }
    }
    // Comparisons above are of magnitudes; for two negatives the larger magnitude is the smaller
    // number.
    return mine > 0 ? magnitude : -magnitude;
}

std::optional<QString> DecimalNumber::roundedWholeFigures(Rounding rounding, int maxFigures) const
{
    if (isZero())
        return QStringLiteral("0");
    if (exponent >= 0) {
        // A whole number needs no rounding, only the figure-count check, done before the zero
        // padding is built.
        if (digits.size() + static_cast<long long>(exponent) > maxFigures)
            return std::nullopt;
        return digits + QString(exponent, QLatin1Char('0'));
    }
    // cut is how many figures lie after the decimal point.
    const long long cut = -static_cast<long long>(exponent);
    QString whole;
    QChar firstDropped = QLatin1Char('0');
    bool moreDropped = false; // any non-zero figure after the first dropped one
    // Example: digits "125" with exponent -1 (12.5) keep "12", and the first dropped figure is '5'
    // with nothing after it; half to even stays at 12, while half away from zero gives 13.
    if (cut <= digits.size()) {
        whole = digits.left(digits.size() - cut);
        firstDropped = digits.at(digits.size() - cut);
        moreDropped = cut > 1; // digits end in a non-zero figure
    } else {
        moreDropped = true; // only zeros before the figures: below a half
    }
    bool up = false;
    if (firstDropped > QLatin1Char('5')) {
        up = true;
    } else if (firstDropped == QLatin1Char('5')) {
        if (moreDropped || rounding == Rounding::HalfAwayFromZero)
            up = true;
        else
            up = !whole.isEmpty() && ((whole.back().unicode() - '0') % 2 == 1);
    }
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (up) {
        // The carry runs left through nines: "999" becomes "1000", and the length check below sees
        // the extra figure.
        qsizetype i = whole.size() - 1;
        while (i >= 0 && whole.at(i) == QLatin1Char('9')) {
            whole[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0)
            whole.prepend(QLatin1Char('1'));
        else
            whole[i] = QChar(whole.at(i).unicode() + 1);
    }
    if (whole.size() > maxFigures)
        return std::nullopt;
    return whole;
}

DecimalNumber DecimalNumber::scaled(int places) const
{
    if (isZero())
        return *this;
    // Goes through makeNumber so the exponent is capped again: 12.5 (125e-1) scaled by 2 gives
    // 125e1, that is 1250 fen.
    return makeNumber(negative, digits, static_cast<long long>(exponent) + places);
}

double DecimalNumber::toDouble() const
{
    if (isZero())
        return 0.0;
    // Figures and an exponent only: strtod reads that the same in every C locale.
    const QByteArray text =
        (negative ? QByteArray("-") : QByteArray()) + digits.toLatin1() + 'e' + QByteArray::number(exponent);
    return std::strtod(text.constData(), nullptr);
}

QString DecimalNumber::toPlainText() const
{
    if (isZero())
        return QStringLiteral("0");
    const QString sign = negative ? QStringLiteral("-") : QString();
    // Beyond 1000 places the figures are written with an E exponent, so a capped exponent never
    // yields a text of millions of zeros.
    if (exponent > 1000 || exponent < -1000)
        return sign + digits + QLatin1Char('E') + QString::number(exponent);
    if (exponent >= 0)
        return sign + digits + QString(exponent, QLatin1Char('0'));
    const qsizetype cut = -exponent;
    // Example: digits "3" with exponent -2 give cut 2 and one padding zero, "0.03"; digits "125"
    // with exponent -1 split into "12.5".
    if (cut >= digits.size())
        return sign + QStringLiteral("0.") + QString(cut - digits.size(), QLatin1Char('0')) + digits;
    return sign + digits.left(digits.size() - cut) + QLatin1Char('.') + digits.mid(digits.size() - cut);
}

DecimalNumber LeadingDecimal(const QString &text)
{
    QString s;
    s.reserve(text.size());
    // The blanks are removed before reading, so "1 2.5" reads as 12.5.
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s.append(c);
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && isSign(s.at(i))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    QString figures;
    readFigures(s, i, figures);
    const qsizetype fraction = readFraction(s, i, figures);
    // A text without figures before or after a point holds no number: "abc" and "." read as zero.
    if (figures.isEmpty())
        return {};
    long long exponent = 0;
    // A failed exponent read leaves i and exponent alone, so "3e" and "3e+" read as 3.
    readExponent(s, i, exponent);
    // Example: "-1.25e2" gives figures "125", fraction 2 and exponent 2, so 125e0 with the sign,
    // that is -125.
    return makeNumber(negative, figures, exponent - fraction);
}

double LeadingNumber(const QString &text) { return LeadingDecimal(text).toDouble(); }

std::optional<DecimalNumber> ReadNumberText(const QString &text)
{
    const QString &s = text;
    qsizetype i = 0;
    bool haveSign = false;
    bool haveCurrency = false;
    bool negative = false;

    // A currency sign and a sign, in either order, each at most once in the whole text.
    auto takeSignAndCurrency = [&] {
        // Two rounds let the sign and currency appear in either order, as in "-¥5" or "¥-5". The
        // have flags carry over to the call behind the number, so neither is taken twice.
        for (int round = 0; round < 2; ++round) {
            skipBlanks(s, i);
            if (i < s.size() && !haveSign && isSign(s.at(i))) {
                haveSign = true;
                negative = s.at(i) == QLatin1Char('-');
                ++i;
            } else if (i < s.size() && !haveCurrency && isCurrencySign(s.at(i))) {
                haveCurrency = true;
                ++i;
            }
        }
    };

    // In front.
    takeSignAndCurrency();
    skipBlanks(s, i);

    // The whole part, either plain figures or groups of three after a first group of one to three.
    QString figures;
    const qsizetype run = readFigures(s, i, figures);
    if (i < s.size() && s.at(i) == QLatin1Char(',')) {
        // A comma needs a first group of one to three figures without a leading zero: "1,234"
        // passes, while "1234,567" and "0,123" fail.
        if (run < 1 || run > 3 || figures.at(0) == QLatin1Char('0'))
            return std::nullopt;
        while (i < s.size() && s.at(i) == QLatin1Char(',')) {
            ++i;
            qsizetype group = 0;
            // The group stops at four figures, so "1,2345" shows up as a wrong group and is
            // refused.
            while (i < s.size() && isAsciiDigit(s.at(i)) && group < 4) {
                figures.append(s.at(i++));
                ++group;
            }
            if (group != 3)
                return std::nullopt;
        }
    }
    // The fraction follows the grouped figures: "1,234.5" gives figures "12345" and fraction 1.
    const qsizetype fraction = readFraction(s, i, figures);
    if (figures.isEmpty())
        return std::nullopt;
    long long exponent = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        // An "e" without a proper exponent makes the whole text no number, whereas the leading
        // reading would ignore it.
        if (!readExponent(s, i, exponent))
            return std::nullopt;
    }

    // Behind: whatever of the two was not used in front.
    takeSignAndCurrency();
    skipBlanks(s, i);
    if (i != s.size())
        return std::nullopt;
    return makeNumber(negative, figures, exponent - fraction);
}

bool IsNumberText(const QString &text) { return ReadNumberText(text).has_value(); }

} // namespace rz
