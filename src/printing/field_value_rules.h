#pragma once
// Which value each field kind takes in the printing window: from the own unit, the
// counterparty, the date box, the clock and the amount box (figures, capitals, one
// capital figure per box with the sealing crosses), and from an imported or requested value.
// Every rule answers std::nullopt where the field keeps the value it has.
#include "document/field_kinds.h"
#include "platform/notice.h"
#include "print/print_options.h"
#include "printing/printing_hand_over.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace rz {

// The five highest places of the sealing (Combo1), in list order.
const QStringList &HighestPlaceItems();
inline const QString DefaultHighestPlace = QStringLiteral("最高位 万");
// Integer places an item seals up to: 万 5, 仟 4, 拾万 6, 佰 3, 佰万 7; nullopt for other texts.
std::optional<int> SealedPlaces(const QString &item);

// What the amount kinds read besides the amount itself.
struct AmountSettings {
    AmountCapitalsFormat moneyCap = AmountCapitalsFormat::Format1; // MoneyCAP
    bool sealing = false;                                          // Check2 金额大写封位
    QString highestPlace = DefaultHighestPlace;                    // Combo1
};

// A field's new value and, for 金额_大写, the amount it was made from (Check1 Tag).
struct AmountOutcome {
    std::optional<QString> value;
    std::optional<QString> storedAmount;
    std::optional<Notice> refusal; // the capitals refused the amount (the value is then "")
};

// The amount box rule for one amount field (￥金额_小写, 金额_小写, 金额_大写); nothing for
// other kinds. `spaced` is true when the field prints one figure per box (JJ not 0).
AmountOutcome AmountFieldValue(const FieldKind &kind, const QString &amount, bool spaced, const AmountSettings &s);

// "0.00" form of a numeric text whose value is above 0, "" otherwise (also for amounts too
// large to be money). `withSign` puts "￥" in front.
QString AmountFigures(const QString &amount, bool withSign);
// The amount box's text once an amount field's edit has moved its amount there (金额一致).
// nullopt when the field's amount equals the box's: the box keeps its text as typed. Otherwise
// the field's amount as a plain number that keeps the decimals it was written with, up to four,
// so that "1234.60" stays "1234.60" and the spaced capitals keep their 角 and 分 cells. An amount
// beyond the money range is taken as written; the amount fields then show it as refused.
std::optional<QString> AmountBoxTextAfterEdit(const QString &fieldText, const QString &boxText);
// One capital per figure with the sealing crosses: N − L "×" in front when the amount rounded to
// a whole number (halves to even) has L < N figures; nullopt when the item is none of the five.
// A refused amount gives its refusal with the crosses alone.
Outcome<std::optional<QString>> SealedFigures(const QString &amount, const QString &highestPlace);
// The capitals of an amount in a format; nullopt for None.
Outcome<std::optional<QString>> AmountCapitals(const QString &amount, AmountCapitalsFormat format);

// Own-unit kinds (_己方) from the record; 单位简称_己方 takes the name when shortAsFull,
// 帐号_己方 loses its blanks.
std::optional<QString> OwnUnitFieldValue(const FieldKind &kind, const UnitDetails &unit, bool shortAsFull);
// Counterparty kinds (_对方 and 备注) from the unit handed over, the same way.
std::optional<QString> CounterpartyFieldValue(const FieldKind &kind, const UnitDetails &party, bool shortAsFull);
// Date kinds from the date box: "" when the box holds no date. 时_小写 and 分_小写 are not date kinds here.
std::optional<QString> DateFieldValue(const FieldKind &kind, const QString &dateText, const QString &fieldFormat,
                                      MonthCapitalsFormat dateCap);
// 时_小写 (hour "HH") and 分_小写 (minute "NN").
std::optional<QString> ClockFieldValue(const FieldKind &kind, const QTime &now);

// A value imported from a sheet row or handed in by a request, applied by the field's kind:
// dates and clock keep theirs, 作者网址 empties, the amount kinds are formatted, every other kind
// takes the text as it is.
AmountOutcome ImportedFieldValue(const FieldKind &kind, const QString &v, bool spaced, const AmountSettings &s);

// The text a 连续编号 field starts with: its remembered number as stored ("0" when none). The
// print job keeps the next number there, so showing it as stored never issues one twice.
QString SerialStartValue(const std::optional<QString> &initialize);

} // namespace rz
