#include "printing/field_value_rules.h"

#include "shared/capital_amounts.h"
#include "shared/capital_dates.h"
#include "shared/capital_digits.h"
#include "shared/date_pattern.h"
#include "shared/number_text.h"
#include "document/field_kinds.h"

#include <QHash>

#include <functional>

namespace rz {
namespace {

// Kind -> slot, for both sides; the short-name and account kinds have rules of their own.
const QHash<QString, int> &OwnSlots()
{
    static const QHash<QString, int> table = {
        {QStringLiteral("单位名称_己方"), 1}, {QStringLiteral("单位简称_己方"), 2}, {QStringLiteral("地址_己方"), 3},
        {QStringLiteral("邮编_己方"), 4},     {QStringLiteral("联系人_己方"), 5},   {QStringLiteral("手机_己方"), 6},
        {QStringLiteral("电话_己方"), 7},     {QStringLiteral("省份_己方"), 8},     {QStringLiteral("地市_己方"), 9},
        {QStringLiteral("开户行_己方"), 10},  {QStringLiteral("帐号_己方"), 11},    {QStringLiteral("国家_己方"), 12},
        {QStringLiteral("区镇_己方"), 13},    {QStringLiteral("传真_己方"), 14},
    };
    return table;
}

const QHash<QString, int> &counterpartySlotTable()
{
    static const QHash<QString, int> table = {
        {QStringLiteral("单位名称_对方"), 1}, {QStringLiteral("单位简称_对方"), 2}, {QStringLiteral("地址_对方"), 3},
        {QStringLiteral("邮编_对方"), 4},     {QStringLiteral("联系人_对方"), 5},   {QStringLiteral("手机_对方"), 6},
        {QStringLiteral("电话_对方"), 7},     {QStringLiteral("省份_对方"), 8},     {QStringLiteral("地市_对方"), 9},
        {QStringLiteral("开户行_对方"), 10},  {QStringLiteral("帐号_对方"), 11},    {QStringLiteral("国家_对方"), 12},
        {QStringLiteral("区镇_对方"), 13},    {QStringLiteral("传真_对方"), 14},    {QStringLiteral("备注"), 15},
    };
    return table;
}

// Slot 2 (short name) shows slot 1 while 简称同名称 is ticked; slot 11 (account) loses its blanks.
QString slotText(int slot, bool shortAsFull, const std::function<QString(int)> &at)
{
    if (slot == 2 && shortAsFull)
        return at(1);
    if (slot == 11)
        return RemoveSpaces(at(11));
    return at(slot);
}

// Money as the currency type holds it: four decimals, halves to even; nullopt beyond its range.
std::optional<DecimalNumber> currencyValue(const QString &text)
{
    const std::optional<DecimalNumber> n = ReadNumberText(text);
    if (!n)
        return std::nullopt;
    const std::optional<QString> tenThousandths =
        n->scaled(4).roundedWholeFigures(DecimalNumber::Rounding::HalfToEven, 19);
    if (!tenThousandths || tenThousandths->size() > 19
        || (tenThousandths->size() == 19 && *tenThousandths > QStringLiteral("9223372036854775807")))
        return std::nullopt;
    DecimalNumber c;
    c.negative = n->negative && *tenThousandths != QStringLiteral("0");
    c.digits = *tenThousandths == QStringLiteral("0") ? QString() : *tenThousandths;
    c.exponent = -4;
    return c;
}

bool isNumberZeroToThree(const QString &text, int &which)
{
    const double v = LeadingNumber(text);
    for (int i = 0; i <= 3; ++i) {
        if (v == i) {
            which = i;
            return true;
        }
    }
    return false;
}

} // namespace

const QStringList &HighestPlaceItems()
{
    static const QStringList items = {QStringLiteral("最高位 万"), QStringLiteral("最高位 仟"),
                                      QStringLiteral("最高位 拾万"), QStringLiteral("最高位 佰"),
                                      QStringLiteral("最高位 佰万")};
    return items;
}

std::optional<int> SealedPlaces(const QString &item)
{
    static const int places[] = {5, 4, 6, 3, 7};
    const qsizetype i = HighestPlaceItems().indexOf(item);
    if (i < 0)
        return std::nullopt;
    return places[i];
}

bool IsSpacedPitch(const QString &jj) { return LeadingNumber(jj) != 0; }

bool IsListKind(const QString &kind) { return kind == kinds::ChoiceList || kind == kinds::Purpose; }

QString AmountFigures(const QString &amount, bool withSign)
{
    const std::optional<DecimalNumber> c = currencyValue(amount);
    if (!c || c->isZero() || c->negative)
        return {};
    // "0.00": two decimals, halves away from zero, at least one whole figure.
    const std::optional<QString> fen =
        ReadNumberText(amount)->scaled(2).roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero);
    if (!fen)
        return {};
    QString f = fen->rightJustified(3, QLatin1Char('0'));
    f.insert(f.size() - 2, QLatin1Char('.'));
    return withSign ? QStringLiteral("￥") + f : f;
}

Outcome<std::optional<QString>> SealedFigures(const QString &amount, const QString &highestPlace)
{
    const std::optional<int> n = SealedPlaces(highestPlace);
    if (!n)
        return {};
    const std::optional<DecimalNumber> value = ReadNumberText(amount);
    const std::optional<QString> whole =
        value ? value->roundedWholeFigures(DecimalNumber::Rounding::HalfToEven) : std::nullopt;
    const Outcome<QString> figures = DigitsToCapitals(amount);
    const qsizetype l = whole ? whole->size() : *n;
    if (l < *n)
        return {QString(*n - l, QChar(0x00D7)) + figures.value, figures.refusal};
    return {figures.value, figures.refusal};
}

Outcome<std::optional<QString>> AmountCapitals(const QString &amount, const QString &moneyCap)
{
    int format = -1;
    if (!isNumberZeroToThree(moneyCap, format))
        return {};
    static Outcome<QString> (*const formats[])(const QString &) = {AmountToCapitalsFormat1, AmountToCapitalsFormat2,
                                                                   AmountToCapitalsFormat3, AmountToCapitalsFormat4};
    const Outcome<QString> capitals = formats[format](amount);
    return {capitals.value, capitals.refusal};
}

namespace {

// 金额_大写 from a numeric amount: capitals, or figures per box, sealed when asked.
Outcome<std::optional<QString>> capitalsField(const QString &amount, bool spaced, const AmountSettings &s)
{
    if (!spaced)
        return AmountCapitals(amount, s.moneyCap);
    const std::optional<DecimalNumber> value = ReadNumberText(amount);
    const bool above0 = value && !value->isZero() && !value->negative;
    if (s.sealing && above0)
        return SealedFigures(amount, s.highestPlace);
    const Outcome<QString> figures = DigitsToCapitals(amount);
    return {figures.value, figures.refusal};
}

} // namespace

AmountOutcome AmountFieldValue(const QString &kind, const QString &amount, bool spaced, const AmountSettings &s)
{
    const bool yuan = kind == kinds::AmountYuan;
    if (!yuan && kind != kinds::AmountFigures && kind != kinds::AmountCapitals)
        return {};
    if (!IsNumberText(amount))
        return {QString(), std::nullopt, std::nullopt};
    if (kind == kinds::AmountCapitals) {
        const Outcome<std::optional<QString>> capitals = capitalsField(amount, spaced, s);
        return {capitals.value, amount, capitals.refusal};
    }
    return {AmountFigures(amount, yuan), std::nullopt, std::nullopt};
}

AmountOutcome ImportedFieldValue(const QString &kind, const QString &v, bool spaced, const AmountSettings &s)
{
    if (IsDateKind(kind))
        return {};
    if (kind == kinds::Author)
        return {QString(), std::nullopt, std::nullopt};
    if (IsAmountKind(kind))
        return AmountFieldValue(kind, v, spaced, s);
    return {v, std::nullopt, std::nullopt};
}

std::optional<QString> OwnUnitFieldValue(const QString &kind, const OwnUnitRecord &unit, bool shortAsFull)
{
    const auto it = OwnSlots().constFind(kind);
    if (it == OwnSlots().constEnd())
        return std::nullopt;
    return slotText(*it, shortAsFull, [&unit](int slot) { return unit.at(static_cast<size_t>(slot)); });
}

std::optional<QString> CounterpartyFieldValue(const QString &kind, const CounterpartySlots &party, bool shortAsFull)
{
    const auto it = counterpartySlotTable().constFind(kind);
    if (it == counterpartySlotTable().constEnd())
        return std::nullopt;
    return slotText(*it, shortAsFull, [&party](int slot) { return party.slot(slot); });
}

std::optional<QString> DateFieldValue(const QString &kind, const QString &dateText, const QString &fieldFormat,
                                      const QString &dateCap)
{
    static const QHash<QString, QString> patterns = {
        {QStringLiteral("年-月-日_小写"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("日-月-年_英文"), QStringLiteral("d-mmm-yy")},
        {QStringLiteral("年_小写"), QStringLiteral("yyyy")},
        {QStringLiteral("月_小写"), QStringLiteral("mm")},
        {QStringLiteral("日_小写"), QStringLiteral("dd")},
    };
    if (kind == QStringLiteral("年_大写"))
        return YearToCapitals(dateText);
    if (kind == QStringLiteral("月_大写"))
        return LeadingNumber(dateCap) == 1 ? MonthToCapitalsFormat2(dateText) : MonthToCapitalsFormat1(dateText);
    if (kind == QStringLiteral("日_大写"))
        return DayToCapitals(dateText);
    const bool ownFormat = kind == QStringLiteral("日期");
    if (!ownFormat && !patterns.contains(kind))
        return std::nullopt;
    const std::optional<QDate> date = DateOfText(dateText);
    if (!date)
        return QString();
    return FormatDate(*date, ownFormat ? fieldFormat : patterns.value(kind));
}

std::optional<QString> ClockFieldValue(const QString &kind, const QTime &now)
{
    if (kind == kinds::Hour)
        return now.toString(QStringLiteral("HH"));
    if (kind == kinds::Minute)
        return now.toString(QStringLiteral("mm"));
    return std::nullopt;
}

QString SerialStartValue(const std::optional<QString> &initialize)
{
    if (!initialize || initialize->trimmed().isEmpty())
        return QStringLiteral("0");
    return *initialize;
}

} // namespace rz
