/*
 * Parses date and time texts against a fixed set of regular-expression forms and writes dates by
 * its own pattern codes, independent of locale. ReadDateTimeText tries a date alone, then a time
 * alone, then a date and a time split at a blank; DateOfText and IsDateText keep only the date.
 * Formatting walks the pattern, taking the longest code at each position, with English month and
 * day names from the tables at the top.
 */
#include "shared/date_pattern.h"

#include <QRegularExpression>

namespace rz {

namespace {

const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char *const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Years below 100 are not dates to the platform either.
constexpr int kFirstYear = 100;

// Matches the full name or its first three letters in any case: "sep" and "SEPTEMBER" both give 9.
// Anything else gives 0, which dateAlone refuses.
int monthFromName(const QString &name)
{
    for (int m = 1; m <= 12; ++m) {
        const QString full = QString::fromLatin1(kMonthNames[m - 1]);
        if (name.compare(full, Qt::CaseInsensitive) == 0 || name.compare(full.left(3), Qt::CaseInsensitive) == 0)
            return m;
    }
    return 0;
}

// Only one- or two-figure years are widened: "29" gives 2029 and "30" gives 1930; longer years
// stand as written.
int fullYear(const QString &figures)
{
    const int y = figures.toInt();
    if (figures.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

std::optional<QTime> timeOfDay(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?\\s*(AM|PM|A|P|上午|下午)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int h = m.captured(1).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return std::nullopt;
        // With an AM/PM mark, hours 1..12 become h % 12, plus 12 for PM: 12 AM gives 0, 12 PM
        // gives 12 and 1 PM gives 13.
        const bool pm = ampm.startsWith(QLatin1Char('P')) || ampm == QStringLiteral("下午");
        h = h % 12 + (pm ? 12 : 0);
    }
    // QTime rejects an hour above 23 or a minute or second above 59, all of which the pattern lets
    // through.
    const QTime t(h, m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDate> dateAlone(const QString &text)
{
    static const QRegularExpression ymd(
        QStringLiteral("^([0-9]{4}|[0-9]{2})\\s*[-/.年]\\s*([0-9]{1,2})\\s*[-/.月]\\s*([0-9]{1,2})\\s*日?$"));
    static const QRegularExpression dmy(QStringLiteral("^([0-9]{1,2})[-/ ]([A-Za-z]{3,9})[-/ ,]+([0-9]{4}|[0-9]{2})$"));
    static const QRegularExpression mdy(
        QStringLiteral("^([A-Za-z]{3,9})[-/ ]+([0-9]{1,2}),?[-/ ]+([0-9]{4}|[0-9]{2})$"));
    static const QRegularExpression ym(QStringLiteral("^([0-9]{4})\\s*[-/.年]\\s*([0-9]{1,2})\\s*月?$"));
    int year = 0, month = 0, day = 0;
    QRegularExpressionMatch m;
    // Forms are tried in this order and the first match decides; the ymd form also takes
    // two-figure years, widened by fullYear.
    if ((m = ymd.match(text)).hasMatch()) {
        year = fullYear(m.captured(1));
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if ((m = dmy.match(text)).hasMatch()) {
        day = m.captured(1).toInt();
        month = monthFromName(m.captured(2));
        year = fullYear(m.captured(3));
    } else if ((m = mdy.match(text)).hasMatch()) {
        month = monthFromName(m.captured(1));
        day = m.captured(2).toInt();
        year = fullYear(m.captured(3));
    } else if ((m = ym.match(text)).hasMatch()) {
        // A four-figure year and a month alone read as the first of that month.
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = 1;
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    // Month 0 comes from an unknown month name, and QDate refuses days past the month's end, so
    // 2026-02-29 gives nothing.
    if (year < kFirstYear || month == 0 || !date.isValid())
        return std::nullopt;
    return date;
}

QString padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

std::optional<DateTimeText> ReadDateTimeText(const QString &text)
{
    const QString s = text.trimmed();
    if (const std::optional<QDate> d = dateAlone(s))
        return DateTimeText{d, std::nullopt};
    if (const std::optional<QTime> t = timeOfDay(s))
        return DateTimeText{std::nullopt, t};
    // A date and a time of day apart by blanks; the date may hold blanks itself ("Mar 5, 2026 9:07").
    // A time of day holds no blank except before its AM/PM mark, so only two places can part them:
    // the last blank, and the blank before the last word when that word is the mark. Trying only
    // those keeps the reading linear in the text's length.
    auto splitAt = [&s](qsizetype at) -> std::optional<DateTimeText> {
        // An index of -1 means no blank was found.
        if (at <= 0)
            return std::nullopt;
        if (const std::optional<QTime> t = timeOfDay(s.mid(at + 1).trimmed())) {
            if (const std::optional<QDate> d = dateAlone(s.left(at).trimmed()))
                return DateTimeText{d, t};
        }
        return std::nullopt;
    };
    // For "Mar 5, 2026 1:05 PM", the last blank leaves "PM" as the time, which fails. The blank
    // before "PM" is tried next, which gives "1:05 PM".
    const qsizetype last = s.lastIndexOf(QLatin1Char(' '));
    if (std::optional<DateTimeText> v = splitAt(last))
        return v;
    qsizetype wordEnd = last;
    // Steps back over the run of blanks before the last word, so the search that follows starts
    // inside the date part.
    while (wordEnd > 0 && s.at(wordEnd - 1).isSpace())
        --wordEnd;
    if (wordEnd > 0)
        return splitAt(s.lastIndexOf(QLatin1Char(' '), wordEnd - 1));
    return std::nullopt;
}

std::optional<QDate> DateOfText(const QString &text)
{
    const std::optional<DateTimeText> v = ReadDateTimeText(text);
    return v ? v->date : std::nullopt;
}

bool IsDateText(const QString &text) { return DateOfText(text).has_value(); }

namespace {

QString formatParts(const QDate &date, const QTime &clock, const QString &pattern)
{
    if (!date.isValid())
        return {};
    // An empty pattern uses kShortDatePattern, so 5 March 2026 gives 2026/3/5.
    const QString &codes = pattern.isEmpty() ? kShortDatePattern : pattern;
    QString out;
    qsizetype i = 0;
    while (i < codes.size()) {
        const QStringView rest = QStringView(codes).mid(i);
        auto starts = [&rest](const char *code) { return rest.startsWith(QLatin1String(code), Qt::CaseInsensitive); };
        // Longer codes are tested before shorter ones, so "mm" never reads as two "m" codes;
        // matching ignores case.
        if (starts("yyyy")) {
            out += padded(date.year(), 4);
            i += 4;
        } else if (starts("yy")) {
            out += padded(date.year() % 100, 2);
            i += 2;
        } else if (starts("mmmm")) {
            out += QLatin1String(kMonthNames[date.month() - 1]);
            i += 4;
        } else if (starts("mmm")) {
            out += QLatin1String(kMonthNames[date.month() - 1]).left(3);
            i += 3;
        } else if (starts("mm")) {
            out += padded(date.month(), 2);
            i += 2;
        } else if (starts("m")) {
            out += QString::number(date.month());
            i += 1;
        } else if (starts("dddd")) {
            out += QLatin1String(kDayNames[date.dayOfWeek() - 1]);
            i += 4;
        } else if (starts("ddd")) {
            out += QLatin1String(kDayNames[date.dayOfWeek() - 1]).left(3);
            i += 3;
        } else if (starts("dd")) {
            out += padded(date.day(), 2);
            i += 2;
        } else if (starts("d")) {
            out += QString::number(date.day());
            i += 1;
        } else if (starts("hh")) {
            out += padded(clock.hour(), 2);
            i += 2;
        } else if (starts("nn")) {
            out += padded(clock.minute(), 2);
            i += 2;
        } else {
            out += codes.at(i);
            i += 1;
        }
    }
    return out;
}

} // namespace

QString FormatDate(const QDateTime &when, const QString &pattern)
{
    return formatParts(when.date(), when.time(), pattern);
}

// The time is fixed at midnight, so hh and nn write 00.
QString FormatDate(const QDate &date, const QString &pattern) { return formatParts(date, QTime(0, 0), pattern); }

} // namespace rz
