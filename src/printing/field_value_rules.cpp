/*
 * Turns the printing window's inputs into field values. Each public rule first checks the field's
 * kind and answers nullopt, or an outcome with nothing set, for kinds it does not handle, so a
 * caller can try the rules in turn. Amount text is read by ReadNumberText and checked against the
 * currency range by currencyValue. It then becomes "0.00" figures, capitals in one of four
 * formats, or one capital per box with leading crosses when sealing is on. Unit details, dates and
 * clock times are looked up or formatted directly, and imported text goes to the amount rule or
 * through unchanged.
 */
#include "printing/field_value_rules.h"

#include "shared/capital_amounts.h"
#include "shared/capital_dates.h"
#include "shared/capital_digits.h"
#include "shared/date_pattern.h"
#include "shared/number_text.h"
#include "document/field_kinds.h"

#include <algorithm>

namespace rz {
namespace {

// The short name shows the name while 简称同名称 is ticked; the account loses its blanks.
QString unitDetailText(const UnitDetails &unit, UnitDetail detail, bool shortAsFull)
{
    if (detail == UnitDetail::ShortName && shortAsFull)
        return unit.name;
    if (detail == UnitDetail::Account)
        return RemoveSpaces(unit.account);
    // Every other detail, and the short name while shortAsFull is false, comes from the record as
    // stored.
    return unit[detail];
}

// Money as the currency type holds it: four decimals, halves to even; nullopt beyond its range.
std::optional<DecimalNumber> currencyValue(const QString &text)
{
    const std::optional<DecimalNumber> n = ReadNumberText(text);
    // Text that is not a number has no currency value.
    if (!n)
        return std::nullopt;
    const std::optional<QString> tenThousandths =
        n->scaled(4).roundedWholeFigures(DecimalNumber::Rounding::HalfToEven, 19);
    // Digit strings of equal length compare like the numbers they hold, so a 19-figure text above
    // the largest signed 64-bit value is out of range.
    if (!tenThousandths || tenThousandths->size() > 19
        || (tenThousandths->size() == 19 && *tenThousandths > QStringLiteral("9223372036854775807")))
        return std::nullopt;
    DecimalNumber c;
    // A value that rounds to zero loses its sign, so "-0.00001" gives plain zero.
    c.negative = n->negative && *tenThousandths != QStringLiteral("0");
    c.digits = *tenThousandths == QStringLiteral("0") ? QString() : *tenThousandths;
    // The value is digits × 10^-4, so digits "123456" stand for 12.3456.
    c.exponent = -4;
    return c;
}

// Figures written after the decimal point of a number text; 0 for an exponent form, whose
// decimals say nothing of the cells it fills.
int writtenDecimals(const QString &text)
{
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return 0;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int n = 0;
    // Only the digits right after the point count: "1234.60" gives 2, "1234." gives 0.
    for (qsizetype i = point + 1; i < text.size() && text.at(i).isDigit(); ++i)
        ++n;
    return n;
}

} // namespace

const QStringList &HighestPlaceItems()
{
    // The order must match the places table in SealedPlaces index for index.
    static const QStringList items = {QStringLiteral("最高位 万"), QStringLiteral("最高位 仟"),
                                      QStringLiteral("最高位 拾万"), QStringLiteral("最高位 佰"),
                                      QStringLiteral("最高位 佰万")};
    return items;
}

std::optional<int> SealedPlaces(const QString &item)
{
    static const int places[] = {5, 4, 6, 3, 7};
    // Only an exact match of one of the five texts is found.
    const qsizetype i = HighestPlaceItems().indexOf(item);
    if (i < 0)
        return std::nullopt;
    return places[i];
}

QString AmountFigures(const QString &amount, bool withSign)
{
    const std::optional<DecimalNumber> c = currencyValue(amount);
    // currencyValue serves only as a gate here: zero, negative or out-of-range amounts give "".
    if (!c || c->isZero() || c->negative)
        return {};
    // "0.00": two decimals, halves away from zero, at least one whole figure.
    const std::optional<QString> fen =
        ReadNumberText(amount)->scaled(2).roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero);
    if (!fen)
        return {};
    // Padding to three figures keeps one whole figure: "5" becomes "005" and then "0.05".
    QString f = fen->rightJustified(3, QLatin1Char('0'));
    f.insert(f.size() - 2, QLatin1Char('.'));
    return withSign ? QStringLiteral("￥") + f : f;
}

std::optional<QString> AmountBoxTextAfterEdit(const QString &fieldText, const QString &boxText)
{
    const std::optional<DecimalNumber> field = currencyValue(fieldText);
    // A text with no currency value goes to the box as written, unless the box already holds
    // exactly that text.
    if (!field) {
        if (fieldText == boxText)
            return std::nullopt;
        return fieldText;
    }
    const std::optional<DecimalNumber> box = currencyValue(boxText);
    // Values are compared, not texts, so a box holding "1234.6" keeps its text when the field
    // reads "1234.60".
    if (box && box->compare(*field) == 0)
        return std::nullopt;
    DecimalNumber plain = *field;
    // Dropping trailing zeros into the exponent gives the shortest plain text: digits "12346000"
    // at -4 become "12346" at -1, that is "1234.6".
    while (plain.digits.endsWith(QLatin1Char('0'))) {
        plain.digits.chop(1);
        ++plain.exponent;
    }
    QString text = plain.toPlainText();
    // At most four decimals, since the currency value holds no more.
    const int places = std::min(writtenDecimals(fieldText), 4);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype shown = point < 0 ? 0 : text.size() - point - 1;
    // The decimals the user wrote are put back: "1234.60" gives "1234.6", one shown decimal
    // against two written, so one "0" is appended.
    if (shown < places) {
        if (point < 0)
            text += QLatin1Char('.');
        text += QString(places - shown, QLatin1Char('0'));
    }
    return text;
}

Outcome<std::optional<QString>> SealedFigures(const QString &amount, const QString &highestPlace)
{
    const std::optional<int> n = SealedPlaces(highestPlace);
    // An unknown highest-place item gives an outcome with nothing set.
    if (!n)
        return {};
    const std::optional<DecimalNumber> value = ReadNumberText(amount);
    const std::optional<QString> whole =
        value ? value->roundedWholeFigures(DecimalNumber::Rounding::HalfToEven) : std::nullopt;
    const Outcome<QString> figures = DigitsToCapitals(amount);
    // An unreadable amount takes L = N, so it gets no crosses.
    const qsizetype l = whole ? whole->size() : *n;
    // With 万 (N = 5) and "1234.5", one "×" goes in front of the per-figure capitals.
    if (l < *n)
        return {QString(*n - l, QChar(0x00D7)) + figures.value, figures.refusal};
    return {figures.value, figures.refusal};
}

Outcome<std::optional<QString>> AmountCapitals(const QString &amount, AmountCapitalsFormat format)
{
    if (format == AmountCapitalsFormat::None)
        return {};
    // Each format's integer value picks its entry, so the enum order and this table must agree.
    static Outcome<QString> (*const formats[])(const QString &) = {AmountToCapitalsFormat1, AmountToCapitalsFormat2,
                                                                   AmountToCapitalsFormat3, AmountToCapitalsFormat4};
    const Outcome<QString> capitals = formats[static_cast<int>(format)](amount);
    return {capitals.value, capitals.refusal};
}

namespace {

// 金额_大写 from a numeric amount: capitals, or figures per box, sealed when asked.
Outcome<std::optional<QString>> capitalsField(const QString &amount, bool spaced, const AmountSettings &s)
{
    if (!spaced)
        return AmountCapitals(amount, s.moneyCap);
    const std::optional<DecimalNumber> value = ReadNumberText(amount);
    // Sealing applies only to a readable amount above zero; zero, negative and unreadable amounts
    // get plain per-figure capitals.
    const bool above0 = value && !value->isZero() && !value->negative;
    if (s.sealing && above0)
        return SealedFigures(amount, s.highestPlace);
    const Outcome<QString> figures = DigitsToCapitals(amount);
    return {figures.value, figures.refusal};
}

} // namespace

AmountOutcome AmountFieldValue(const FieldKind &kind, const QString &amount, bool spaced, const AmountSettings &s)
{
    if (!kind.isAmount())
        return {};
    // A text that is not a number empties the field instead of leaving its value.
    if (!IsNumberText(amount))
        return {QString(), std::nullopt, std::nullopt};
    const bool yuan = kind == FieldKindId::AmountYuan;
    if (kind == FieldKindId::AmountCapitals) {
        const Outcome<std::optional<QString>> capitals = capitalsField(amount, spaced, s);
        // The capitals field also stores the amount text it was made from.
        return {capitals.value, amount, capitals.refusal};
    }
    // Both figure kinds use the "0.00" form; only AmountYuan gets the "￥" sign.
    return {AmountFigures(amount, yuan), std::nullopt, std::nullopt};
}

AmountOutcome ImportedFieldValue(const FieldKind &kind, const QString &v, bool spaced, const AmountSettings &s)
{
    if (kind.isDate())
        return {};
    if (kind == FieldKindId::Author)
        return {QString(), std::nullopt, std::nullopt};
    if (kind.isAmount())
        return AmountFieldValue(kind, v, spaced, s);
    return {v, std::nullopt, std::nullopt};
}

std::optional<QString> OwnUnitFieldValue(const FieldKind &kind, const UnitDetails &unit, bool shortAsFull)
{
    if (!kind.isOwnSide())
        return std::nullopt;
    // Relies on every own-side kind carrying a unit detail.
    return unitDetailText(unit, *kind.unitDetail(), shortAsFull);
}

std::optional<QString> CounterpartyFieldValue(const FieldKind &kind, const UnitDetails &party, bool shortAsFull)
{
    if (!kind.isCounterparty())
        return std::nullopt;
    return unitDetailText(party, *kind.unitDetail(), shortAsFull);
}

std::optional<QString> DateFieldValue(const FieldKind &kind, const QString &dateText, const QString &fieldFormat,
                                      MonthCapitalsFormat dateCap)
{
    QString pattern;
    switch (kind.id()) {
    // The capitals kinds take the date text straight to their converters, without reading it as a
    // date first.
    case FieldKindId::YearCapitals: return YearToCapitals(dateText);
    case FieldKindId::MonthCapitals:
        return dateCap == MonthCapitalsFormat::Format2 ? MonthToCapitalsFormat2(dateText)
                                                       : MonthToCapitalsFormat1(dateText);
    case FieldKindId::DayCapitals: return DayToCapitals(dateText);
    case FieldKindId::DateFigures: pattern = QStringLiteral("yyyy-mm-dd"); break;
    case FieldKindId::DateEnglish: pattern = QStringLiteral("d-mmm-yy"); break;
    case FieldKindId::YearFigures: pattern = QStringLiteral("yyyy"); break;
    case FieldKindId::MonthFigures: pattern = QStringLiteral("mm"); break;
    case FieldKindId::DayFigures: pattern = QStringLiteral("dd"); break;
    // A plain date field uses its own stored format.
    case FieldKindId::Date: pattern = fieldFormat; break;
    default: return std::nullopt;
    }
    const std::optional<QDate> date = DateOfText(dateText);
    // A date box with no readable date empties the field.
    if (!date)
        return QString();
    return FormatDate(*date, pattern);
}

std::optional<QString> ClockFieldValue(const FieldKind &kind, const QTime &now)
{
    // Qt's "HH" is the 24-hour hour and "mm" is the minute, both with two figures.
    if (kind == FieldKindId::Hour)
        return now.toString(QStringLiteral("HH"));
    if (kind == FieldKindId::Minute)
        return now.toString(QStringLiteral("mm"));
    return std::nullopt;
}

QString SerialStartValue(const std::optional<QString> &initialize)
{
    // Only a missing or blank value starts at "0"; any other text is returned untrimmed.
    if (!initialize || initialize->trimmed().isEmpty())
        return QStringLiteral("0");
    return *initialize;
}

} // namespace rz
