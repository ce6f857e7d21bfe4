#pragma once
// Millimetre values in the designer's dialog boxes: the key filter of the boxes, and the
// conversion between twips and the texts the boxes show (56.7 twips per millimetre).
#include "platform/lengths.h"

#include <QChar>
#include <QString>

#include <optional>

namespace rz {

enum class MillimetreKey {
    Pass,
    Refuse,                   // dropped with a beep
    RefuseAndDeleteSelection, // a blank: dropped with a beep, and the selected text goes
};

// Enter, Backspace and the digits pass; "." only while the box holds none; everything else,
// the minus sign too, is refused. `key` is the typed character ('\r' Enter, '\b' Backspace).
MillimetreKey FilterMillimetreKey(QChar key, const QString &boxText);

// Plain decimal text with at most 15 significant figures, "." as the point, no trailing zeros
// ("17.64", "5", "-0.5").
QString MillimetreText(Millimetres length);

// A twips value as a box shows it: twips / 56.7 rounded half to even to 2 decimals.
QString TwipsAsMillimetreText(Twips length);

// A box text read strictly: the whole text must be a number; nullopt otherwise (empty too).
std::optional<Millimetres> ReadMillimetreText(const QString &text);

// Millimetres to whole twips, rounded half to even (18.64 mm gives 1057).
Twips MillimetresToTwips(Millimetres length);

} // namespace rz
