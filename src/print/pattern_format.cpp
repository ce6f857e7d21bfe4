/*
 * Formats a field value with a platform-style pattern. A named pattern is first replaced by its
 * pattern text, which is then split into ';' sections. The value is read as a number or, failing
 * that, as a date and time; text that is neither is returned unchanged. The first section's
 * letters decide whether it formats as a date, as text or as a number. Dates and numbers convert
 * into each other through day serials counted from kDayZero, and only the number path looks at the
 * other sections, for negative and zero values.
 */
#include "print/pattern_format.h"

#include "shared/date_pattern.h"
#include "shared/number_text.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace rz {

namespace {

// Day serial 0. Serial 1 is the following day, and negative serials run back before it.
const QDate kDayZero(1899, 12, 30);

// Indexed by month minus one; the short form is the first three letters.
const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char *const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

QString monthName(int month, bool shortForm)
{
    const QString n = QString::fromLatin1(kMonthNames[month - 1]);
    return shortForm ? n.left(3) : n;
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, the order of QDate::dayOfWeek.
QString dayName(int dayOfWeek, bool shortForm)
{
    const QString n = QString::fromLatin1(kDayNames[dayOfWeek - 1]);
    return shortForm ? n.left(3) : n;
}

// Named patterns of the platform's formatting.
QString namedPattern(const QString &pattern)
{
    // Looked up trimmed and lower-cased, so " Fixed" finds "0.00". Any other pattern comes back
    // unchanged and untrimmed.
    static const QHash<QString, QString> named = {
        {QStringLiteral("general number"), QStringLiteral("0.##############")},
        {QStringLiteral("currency"), QStringLiteral("￥#,##0.00;￥-#,##0.00")},
        {QStringLiteral("fixed"), QStringLiteral("0.00")},
        {QStringLiteral("standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("percent"), QStringLiteral("0.00%")},
        {QStringLiteral("scientific"), QStringLiteral("0.00E+00")},
        {QStringLiteral("general date"), QStringLiteral("c")},
        {QStringLiteral("long date"), QStringLiteral("dddddd")},
        {QStringLiteral("medium date"), QStringLiteral("yy-mmm-dd")},
        {QStringLiteral("short date"), QStringLiteral("ddddd")},
        {QStringLiteral("long time"), QStringLiteral("ttttt")},
        {QStringLiteral("medium time"), QStringLiteral("hh:nn AMPM")},
        {QStringLiteral("short time"), QStringLiteral("hh:nn")},
    };
    return named.value(pattern.trimmed().toLower(), pattern);
}

// ---- pattern sections -------------------------------------------------------------------------

// Splits at ";" outside quotes and escapes.
QStringList splitSections(const QString &pattern)
{
    // Quote characters stay in the sections, and an escape keeps its following character, so "\;"
    // does not split. The last piece is always appended: an empty pattern gives one empty section,
    // and "0;;0" gives an empty middle one.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern.at(++i);
            continue;
        } else if (!quoted && c == QLatin1Char(';')) {
            out.append(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    out.append(cur);
    return out;
}

enum class SectionKind { Number, Date, Text };

// The test is case-insensitive. Any of these letters outside quotes makes a section a date
// section.
bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 'n':
    case 's':
    case 'w':
    case 'q':
    case 'c':
    case 't': return true;
    default: return false;
    }
}

// Scans outside quotes and escapes. A date letter or AM/PM marker returns Date at once, even after
// digit placeholders, so "0.00 d" is a date. Otherwise a section is Text only when it has "@",
// "&", "<" or ">" and no "0" or "#". Everything else, including pure literal text, is Number.
SectionKind classify(const QString &section)
{
    bool number = false, text = false;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (isDateLetter(c))
            return SectionKind::Date;
        if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0
            || section.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0)
            return SectionKind::Date;
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            number = true;
        if (c == QLatin1Char('@') || c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            text = true;
    }
    if (!number && text)
        return SectionKind::Text;
    return SectionKind::Number;
}

// ---- numbers ----------------------------------------------------------------------------------

struct NumToken {
    // An Exponent token's text is the letter followed by its sign, such as "E+"; scientificFigures
    // reads both characters.
    enum Kind { Zero, Hash, Point, Comma, Percent, Exponent, Literal } kind;
    QString text;     // literal text; exponent: "+" or "-"
    int expZeros = 0; // exponent: minimum digits
};

// Adjacent plain characters merge into one Literal; quoted text up to the next quote (or the end)
// and an escaped character each start a Literal of their own. An "E" or "e" is an exponent only
// when a sign follows it. The run of "0" and "#" after the sign is consumed, with only the zeros
// counted as minimum digits.
QList<NumToken> tokenizeNumber(const QString &section)
{
    QList<NumToken> out;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            out.append(NumToken{NumToken::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size())
                out.append(NumToken{NumToken::Literal, QString(section.at(++i))});
        } else if (c == QLatin1Char('0')) {
            out.append(NumToken{NumToken::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            out.append(NumToken{NumToken::Hash, {}});
        } else if (c == QLatin1Char('.')) {
            out.append(NumToken{NumToken::Point, {}});
        } else if (c == QLatin1Char(',')) {
            out.append(NumToken{NumToken::Comma, {}});
        } else if (c == QLatin1Char('%')) {
            out.append(NumToken{NumToken::Percent, {}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size()
                   && (section.at(i + 1) == QLatin1Char('+') || section.at(i + 1) == QLatin1Char('-'))) {
            NumToken t{NumToken::Exponent, QString(section.at(i + 1))};
            t.text.prepend(c);
            i += 2;
            while (i < section.size() && (section.at(i) == QLatin1Char('0') || section.at(i) == QLatin1Char('#'))) {
                if (section.at(i) == QLatin1Char('0'))
                    ++t.expZeros;
                ++i;
            }
            // Steps back one so that the loop's increment lands on the first character after the
            // exponent digits.
            --i;
            out.append(t);
        } else {
            if (!out.isEmpty() && out.last().kind == NumToken::Literal)
                out.last().text += c;
            else
                out.append(NumToken{NumToken::Literal, QString(c)});
        }
    }
    return out;
}

// Inserts a comma wherever a multiple of three figures remains to the right: "1234567" becomes
// "1,234,567".
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// Rounds |value| to `places` decimals (halves away from zero) and gives whole and fraction figures.
void roundedFigures(const DecimalNumber &value, int places, QString &whole, QString &fraction)
{
    // Works on the magnitude; the caller adds any sign.
    DecimalNumber mag = value;
    mag.negative = false;
    QString figs = mag.scaled(places)
                       .roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero, 400)
                       .value_or(QStringLiteral("0"));
    // Pads with zeros so that at least one whole figure stays. At two places, figures "5" become
    // "005", giving whole "0" and fraction "05".
    if (figs.size() <= places)
        figs = QString(places - figs.size() + 1, QLatin1Char('0')) + figs;
    whole = figs.left(figs.size() - places);
    fraction = figs.right(places);
    // Leading zeros are removed, and a lone "0" becomes empty, so only "0" placeholders supply a
    // zero in the whole part.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole == QLatin1String("0"))
        whole.clear();
}

bool isPlaceholder(const NumToken &t) { return t.kind == NumToken::Zero || t.kind == NumToken::Hash; }

// Where a number section's parts are, and what its commas and % ask of the value.
struct NumberLayout {
    // Token indexes of the first point and the first exponent, or -1 when absent.
    qsizetype pointAt = -1, expAt = -1;
    // End of the whole part (the point, the exponent or the end) and of the fraction (the exponent
    // or the end).
    qsizetype intEnd = 0, fracEnd = 0;
    bool percent = false;
    int intPlaces = 0;
    // grouping is set by a comma placed before the last whole placeholder. Each comma after that
    // placeholder, counted in scaleCommas, divides the value by a thousand.
    bool grouping = false;
    int scaleCommas = 0;
    int fracPlaces = 0;
};

// Example "#,##0,": the comma between placeholders sets grouping and the trailing one counts as a
// scaling comma, so 1234567 prints as "1,235".
NumberLayout layoutOf(const QList<NumToken> &toks)
{
    NumberLayout l;
    for (qsizetype i = 0; i < toks.size(); ++i) {
        if (toks[i].kind == NumToken::Point && l.pointAt < 0)
            l.pointAt = i;
        if (toks[i].kind == NumToken::Exponent && l.expAt < 0)
            l.expAt = i;
        if (toks[i].kind == NumToken::Percent)
            l.percent = true;
    }
    l.intEnd = l.pointAt >= 0 ? l.pointAt : (l.expAt >= 0 ? l.expAt : toks.size());
    l.fracEnd = l.expAt >= 0 ? l.expAt : toks.size();

    // Integer placeholders, grouping and scaling commas.
    qsizetype lastIntDigit = -1;
    for (qsizetype i = 0; i < l.intEnd; ++i)
        if (isPlaceholder(toks[i])) {
            ++l.intPlaces;
            lastIntDigit = i;
        }
    for (qsizetype i = 0; i < l.intEnd; ++i) {
        if (toks[i].kind != NumToken::Comma)
            continue;
        if (i < lastIntDigit)
            l.grouping = true;
        else
            ++l.scaleCommas;
    }
    // The loop condition also requires a point, so a pattern without one has no fraction places.
    for (qsizetype i = l.pointAt + 1; l.pointAt >= 0 && i < l.fracEnd; ++i)
        if (isPlaceholder(toks[i]))
            ++l.fracPlaces;
    return l;
}

// Scientific: as many whole figures as the pattern has whole places (at least one). Returns the
// exponent's text.
QString scientificFigures(const DecimalNumber &value, const NumberLayout &l, const NumToken &et, QString &whole,
                          QString &fraction)
{
    // lead is the number of whole figures wanted before the point.
    const int lead = std::max(l.intPlaces, 1);
    int e10 = 0;
    if (!value.isZero()) {
        // Digits "12345" with exponent -2 give magnitude 2. Under "0.00E+00" lead is 1, so e10 is
        // 2 and the value prints as 1.23E+02.
        const int magnitude = int(value.digits.size()) + value.exponent - 1;
        e10 = magnitude - (lead - 1);
    }
    // A second pass covers rounding that adds a figure: 9.996 under "0.00E+00" rounds to 10.00, so
    // e10 rises by one and the retry gives 1.00E+01.
    for (int attempt = 0; attempt < 2; ++attempt) {
        roundedFigures(value.scaled(-e10), l.fracPlaces, whole, fraction);
        if (whole.size() <= lead)
            break;
        ++e10; // 9.99 rounded up to 10.0
    }
    QString digits = QString::number(std::abs(e10));
    // The exponent is padded to the pattern's count of "0" digits. A "-" appears for negative
    // exponents and a "+" only when the pattern asks for it; the letter keeps the pattern's own
    // case.
    if (digits.size() < et.expZeros)
        digits = QString(et.expZeros - digits.size(), QLatin1Char('0')) + digits;
    const QChar sign = e10 < 0 ? QLatin1Char('-') : (et.text.endsWith(QLatin1Char('+')) ? QLatin1Char('+') : QChar());
    return QString(et.text.at(0)) + (sign.isNull() ? QString() : QString(sign)) + digits;
}

// Whole part with thousands grouping: all figures at the first placeholder.
QString groupedWholePart(const QList<NumToken> &toks, qsizetype intEnd, const QString &whole)
{
    // Zero placeholders set the minimum figure count, so "#,##0" prints an empty whole part as
    // "0". All figures go at the first placeholder and later placeholders print nothing. Comma
    // tokens print nothing either, since the grouping comes from groupThousands.
    int zeros = 0;
    for (qsizetype i = 0; i < intEnd; ++i)
        if (toks[i].kind == NumToken::Zero)
            ++zeros;
    QString figs = whole;
    if (figs.size() < zeros)
        figs = QString(zeros - figs.size(), QLatin1Char('0')) + figs;
    QString out;
    bool placed = false;
    for (qsizetype i = 0; i < intEnd; ++i) {
        const NumToken &t = toks[i];
        if (t.kind == NumToken::Literal)
            out += t.text;
        else if (t.kind == NumToken::Percent)
            out += QLatin1Char('%');
        else if (isPlaceholder(t) && !placed) {
            out += groupThousands(figs);
            placed = true;
        }
    }
    return out;
}

// Whole part: figures fill the placeholders from the right; extra figures go to the first.
QString placedWholePart(const QList<NumToken> &toks, qsizetype intEnd, const QString &whole)
{
    // Example "00-00" with whole "123": filling from the right gives "3", "2", the literal "-",
    // "1" and a padding "0", so "01-23". Comma tokens leave empty cells. Leftover figures, as with
    // "0" and "123", are prepended to the leftmost placeholder, or appended at the end when the
    // section has no placeholder.
    QStringList cells(intEnd);
    qsizetype next = whole.size() - 1;
    qsizetype firstDigit = -1;
    for (qsizetype i = intEnd - 1; i >= 0; --i) {
        const NumToken &t = toks[i];
        if (isPlaceholder(t)) {
            firstDigit = i;
            if (next >= 0)
                cells[i] = whole.at(next--);
            else if (t.kind == NumToken::Zero)
                cells[i] = QStringLiteral("0");
        } else if (t.kind == NumToken::Literal) {
            cells[i] = t.text;
        } else if (t.kind == NumToken::Percent) {
            cells[i] = QStringLiteral("%");
        }
    }
    if (next >= 0) {
        const QString extra = whole.left(next + 1);
        if (firstDigit >= 0)
            cells[firstDigit].prepend(extra);
        else
            cells.append(extra);
    }
    return cells.join(QString());
}

// The point and what follows it up to the exponent. Optional (#) places drop trailing zeros;
// required (0) places keep them.
QString fractionPart(const QList<NumToken> &toks, const NumberLayout &l, const QString &fraction)
{
    QString out(QLatin1Char('.'));
    // required is the position of the last "0" placeholder, and trailing zeros are dropped only
    // beyond it. Under "0.0#", fraction "50" prints ".5" and "00" prints ".0". The point is always
    // written, even when no figure follows it.
    int required = 0, seen = 0;
    for (qsizetype i = l.pointAt + 1; i < l.fracEnd; ++i) {
        if (isPlaceholder(toks[i])) {
            ++seen;
            if (toks[i].kind == NumToken::Zero)
                required = seen;
        }
    }
    int keep = int(fraction.size());
    while (keep > required && fraction.at(keep - 1) == QLatin1Char('0'))
        --keep;
    int place = 0;
    for (qsizetype i = l.pointAt + 1; i < l.fracEnd; ++i) {
        const NumToken &t = toks[i];
        if (isPlaceholder(t)) {
            if (place < keep)
                out += fraction.at(place);
            ++place;
        } else if (t.kind == NumToken::Literal) {
            out += t.text;
        } else if (t.kind == NumToken::Percent) {
            out += QLatin1Char('%');
        }
    }
    return out;
}

// Formats the magnitude of `value` with one number section; `isZero` reports whether every
// printed figure is 0 (so that no "-0.00" appears).
QString formatNumberSection(const DecimalNumber &valueIn, const QString &section, bool *isZero)
{
    const QList<NumToken> toks = tokenizeNumber(section);
    const NumberLayout l = layoutOf(toks);

    // The sign is dropped here and restored by formatNumber.
    DecimalNumber value = valueIn;
    value.negative = false;
    // A "%" multiplies the value by 100 before rounding, so 0.125 under "0.0%" gives "12.5%".
    if (l.percent)
        value = value.scaled(2);
    if (l.scaleCommas > 0)
        value = value.scaled(-3 * l.scaleCommas);

    QString whole, fraction;
    QString expText;
    if (l.expAt >= 0)
        expText = scientificFigures(value, l, toks[l.expAt], whole, fraction);
    else
        roundedFigures(value, l.fracPlaces, whole, fraction);
    *isZero = !whole.contains(QRegularExpression(QStringLiteral("[1-9]")))
              && !fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));

    QString out = l.grouping ? groupedWholePart(toks, l.intEnd, whole) : placedWholePart(toks, l.intEnd, whole);
    if (l.pointAt >= 0)
        out += fractionPart(toks, l, fraction);
    if (l.expAt >= 0) {
        out += expText;
        for (qsizetype i = l.expAt + 1; i < toks.size(); ++i) {
            if (toks[i].kind == NumToken::Literal)
                out += toks[i].text;
            else if (toks[i].kind == NumToken::Percent)
                out += QLatin1Char('%');
        }
    }
    return out;
}

QString formatNumber(const DecimalNumber &value, const QStringList &sections)
{
    bool zero = false;
    const QString first = sections.value(0);
    // The zero section is chosen on the unrounded value, so a small value that rounds to zero
    // still uses the first or the negative section.
    if (value.isZero() && sections.size() >= 3 && !sections.at(2).isEmpty())
        return formatNumberSection(value, sections.at(2), &zero);
    // A negative section supplies its own text, so no minus sign is added: -5 under "0;(0)" prints
    // "(5)".
    if (value.negative && sections.size() >= 2 && !sections.at(1).isEmpty())
        return formatNumberSection(value, sections.at(1), &zero);
    const QString body = formatNumberSection(value, first, &zero);
    return value.negative && !zero ? QLatin1Char('-') + body : body;
}

// ---- dates ------------------------------------------------------------------------------------

std::optional<double> daySerial(const DateTimeValue &v)
{
    if (!v.date.isValid())
        return std::nullopt;
    const double days = double(kDayZero.daysTo(v.date));
    // The time adds its share of a day, so 12:00 is 0.5, and 1899-12-29 at 12:00 gives -1.5.
    const double frac = v.time.isValid() ? v.time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Before day zero the time still counts forward from midnight, as the platform does.
    return days < 0 ? days - frac : days + frac;
}

// A NaN fails the range test, because every comparison with it is false.
std::optional<DateTimeValue> fromSerial(double serial)
{
    // Years 100 to 9999, the range the platform's dates cover.
    if (!(serial >= -657434.0 && serial < 2958466.0))
        return std::nullopt;
    // trunc and abs mirror daySerial: -1.5 is 1899-12-29 at 12:00, not an earlier day.
    const double whole = std::trunc(serial);
    const double frac = std::abs(serial - whole);
    DateTimeValue v;
    v.date = kDayZero.addDays(qint64(whole));
    // The time is rounded to whole seconds and capped at 23:59:59, so a fraction just under 1
    // stays on the same day.
    const int ms = int(std::llround(frac * 86400000.0 / 1000.0) * 1000);
    v.time = QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399000));
    return v;
}

// Gives Sunday 1 through Saturday 7, from QDate's Monday 1 to Sunday 7.
int weekdaySundayFirst(const QDate &d) { return d.dayOfWeek() % 7 + 1; }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString formatDateSection(const DateTimeValue &v, const QString &section);

// Fixed forms used by "ddddd", "dddddd", "c" and "ttttt". They contain no run that leads back
// here.
QString shortDate(const DateTimeValue &v) { return formatDateSection(v, QStringLiteral("yyyy/m/d")); }
QString longDate(const DateTimeValue &v) { return formatDateSection(v, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")); }
QString longTime(const DateTimeValue &v) { return formatDateSection(v, QStringLiteral("h:nn:ss")); }

// Quoted text, an escaped character, the AM/PM markers and any other character that is not a
// date letter: added to `out`, and `i` moved past. False at a date letter.
bool takeDateLiteral(const QString &section, qsizetype &i, const QTime &t, QString &out)
{
    // AM/PM and A/P print in the case of their first letter, so "am/pm" gives "am"; AMPM is always
    // upper case. An unclosed quote takes the rest of the section.
    const QChar c = section.at(i);
    if (c == QLatin1Char('"')) {
        const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
        const qsizetype stop = end < 0 ? section.size() : end;
        out += section.mid(i + 1, stop - i - 1);
        i = stop + 1;
        return true;
    }
    if (c == QLatin1Char('\\')) {
        if (i + 1 < section.size())
            out += section.at(i + 1);
        i += 2;
        return true;
    }
    if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
        const QString s = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        out += c.isLower() ? s.toLower() : s;
        i += 5;
        return true;
    }
    if (section.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
        const QString s = t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
        out += c.isLower() ? s.toLower() : s;
        i += 3;
        return true;
    }
    if (section.mid(i, 4).compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
        out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        i += 4;
        return true;
    }
    if (!isDateLetter(c)) {
        out += c;
        ++i;
        return true;
    }
    return false;
}

// A run of `run` equal date letters `c`; "m" right after an hour shows minutes.
QString dateLetterRun(const DateTimeValue &v, const QTime &t, QChar c, qsizetype run, bool twelveHour, bool afterHour)
{
    // For 'd': one or two figures, then the short and the full day name, then the short date for
    // five and the long date for six or more.
    const QDate &d = v.date;
    switch (c.toLower().unicode()) {
    case 'd':
        if (run == 1)
            return QString::number(d.day());
        if (run == 2)
            return twoDigits(d.day());
        if (run == 3)
            return dayName(d.dayOfWeek(), true);
        if (run == 4)
            return dayName(d.dayOfWeek(), false);
        if (run == 5)
            return shortDate(v);
        return longDate(v);
    case 'm':
        // An 'm' run of one or two right after an hour means minutes. Three gives the short month
        // name and four or more the full one.
        if (afterHour && run <= 2)
            return run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
        if (run == 1)
            return QString::number(d.month());
        if (run == 2)
            return twoDigits(d.month());
        return monthName(d.month(), run == 3);
    case 'y':
        // A single 'y' is the day of the year; three or more give the four-figure year.
        if (run == 1)
            return QString::number(d.dayOfYear());
        if (run == 2)
            return twoDigits(d.year() % 100);
        return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    case 'h': {
        // Hours 0 and 12 both show as 12 on the twelve-hour clock.
        const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        const int h = twelveHour ? hour12 : t.hour();
        return run == 1 ? QString::number(h) : twoDigits(h);
    }
    case 'n': return run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
    case 's': return run == 1 ? QString::number(t.second()) : twoDigits(t.second());
    case 'w': {
        if (run == 1)
            return QString::number(weekdaySundayFirst(d));
        const QDate jan1(d.year(), 1, 1);
        // Week of the year, with weeks starting on Sunday and January 1 in week 1. When January 1
        // is a Saturday, January 2 is already in week 2.
        const int week = (d.dayOfYear() - 1 + weekdaySundayFirst(jan1) - 1) / 7 + 1;
        return QString::number(week);
    }
    case 'q': return QString::number((d.month() - 1) / 3 + 1);
    case 'c':
        // 'c' ignores its run length and adds the time only when it is not midnight.
        if (t != QTime(0, 0))
            return shortDate(v) + QLatin1Char(' ') + longTime(v);
        return shortDate(v);
    case 't':
        // Fewer than five 't' letters print as the letters themselves.
        if (run >= 5)
            return longTime(v);
        return QString(run, c);
    default: return QString();
    }
}

QString formatDateSection(const DateTimeValue &v, const QString &section)
{
    // A value without a valid time formats as midnight.
    const QTime t = v.time.isValid() ? v.time : QTime(0, 0);
    // A marker anywhere in the section switches every hour in it to the twelve-hour clock.
    const bool twelveHour = section.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
                            || section.contains(QLatin1String("A/P"), Qt::CaseInsensitive)
                            || section.contains(QLatin1String("AMPM"), Qt::CaseInsensitive);
    QString out;
    bool afterHour = false; // "m" right after an hour shows minutes
    for (qsizetype i = 0; i < section.size();) {
        if (takeDateLiteral(section, i, t, out))
            continue;
        const QChar c = section.at(i);
        qsizetype run = 1;
        while (i + run < section.size() && section.at(i + run).toLower() == c.toLower())
            ++run;
        i += run;
        out += dateLetterRun(v, t, c, run, twelveHour, afterHour);
        // Separators between an hour and its minutes keep the minute reading.
        afterHour = c.toLower() == QLatin1Char('h');
        while (afterHour && i < section.size()
               && (section.at(i) == QLatin1Char(':') || section.at(i) == QLatin1Char(' '))) {
            out += section.at(i);
            ++i;
        }
    }
    return out;
}

// ---- text patterns ----------------------------------------------------------------------------

QString formatTextSection(const QString &text, const QString &section)
{
    // '<' lower-cases the whole text and wins over '>'.
    int places = 0;
    bool lower = false, upper = false;
    for (const QChar c : section) {
        if (c == QLatin1Char('@') || c == QLatin1Char('&'))
            ++places;
        else if (c == QLatin1Char('<'))
            lower = true;
        else if (c == QLatin1Char('>'))
            upper = true;
    }
    QString body = lower ? text.toLower() : upper ? text.toUpper() : text;
    if (places == 0)
        return body;
    // "@" pads with blanks on the left; "&" pads with nothing.
    QString out;
    // Example: "@@@@" with "ab" gives "  ab", and "&&&&" gives "ab". Other characters stay in
    // place as literals.
    qsizetype next = body.size() - 1;
    QStringList cells(section.size());
    for (qsizetype i = section.size() - 1; i >= 0; --i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('@'))
            cells[i] = next >= 0 ? QString(body.at(next--)) : QStringLiteral(" ");
        else if (c == QLatin1Char('&'))
            cells[i] = next >= 0 ? QString(body.at(next--)) : QString();
        else if (c != QLatin1Char('<') && c != QLatin1Char('>'))
            cells[i] = QString(c);
    }
    // Text longer than the placeholders is prepended whole to the first of them: "(@@)" with
    // "abcd" gives "(abcd)".
    if (next >= 0) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QChar c = section.at(i);
            if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
                cells[i].prepend(body.left(next + 1));
                break;
            }
        }
    }
    return cells.join(QString());
}

// ---- reading dates ----------------------------------------------------------------------------

} // namespace

std::optional<DateTimeValue> ReadDateText(const QString &text)
{
    // Text that reads as neither a date nor a time has no value.
    const std::optional<DateTimeText> v = ReadDateTimeText(text);
    if (!v)
        return std::nullopt;
    // A time alone is a time on day zero, as date serials count them.
    return DateTimeValue{v->date.value_or(kDayZero), v->time.value_or(QTime(0, 0))};
}

QString FormatWithPattern(const QString &text, const QString &patternIn)
{
    // An empty pattern leaves the text as it is.
    if (patternIn.isEmpty())
        return text;
    const QString pattern = namedPattern(patternIn);
    const QStringList sections = splitSections(pattern);

    // The number reading is tried first, so text that reads as a number is treated as one even
    // under a date pattern.
    std::optional<DecimalNumber> number = ReadNumberText(text);
    std::optional<DateTimeValue> date;
    if (!number) {
        date = ReadDateText(text);
        if (!date)
            return text;
    }

    const QString &first = sections.value(0);
    switch (classify(first)) {
    case SectionKind::Date: {
        if (!date) {
            // A number under a date pattern is taken as a day serial, so 1.5 is 1899-12-31 at
            // 12:00. A serial outside the supported years returns the text unchanged.
            date = fromSerial(number->toDouble());
            if (!date)
                return text;
        }
        return formatDateSection(*date, first);
    }
    // Text sections format the original text, whether it read as a number or as a date.
    case SectionKind::Text: return formatTextSection(text, first);
    case SectionKind::Number: break;
    }
    if (!number) {
        // A date under a number pattern becomes its day serial, written with 15 significant
        // figures and read back as a number, so 1899-12-31 12:00 formats as 1.5.
        const std::optional<double> serial = daySerial(*date);
        if (!serial)
            return text;
        number = ReadNumberText(QString::number(*serial, 'g', 15));
        if (!number)
            return text;
    }
    return formatNumber(*number, sections);
}

} // namespace rz
