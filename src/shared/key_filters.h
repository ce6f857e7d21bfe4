#pragma once
// What a typed character does in the boxes that take only some: the pinyin boxes and the amount
// boxes of the printing window. The windows ask here and do what the answer says.
#include <QChar>
#include <QString>

#include <optional>

namespace rz {

// What a typed character becomes in the pinyin box: letters in upper case, "?", Backspace and
// Delete (which comes as the character U+007F) as they are; anything else is refused
// (std::nullopt) and the box beeps.
std::optional<QChar> FilterPinyinKey(QChar typed);

// What an amount box does with a typed character (the first of a key's text).
enum class AmountKey {
    Take,                    // the box takes the key as usual
    Swallow,                 // dropped without a sound
    Refuse,                  // dropped with a beep
    RefuseDeletingSelection, // a blank: the selection is deleted, then dropped with a beep
};

// The 金额 box of the printing window (`text` is the box's text): figures, one ".", Enter,
// Backspace, Tab and Delete go in; a blank deletes the selection. Pastes are the window's.
AmountKey FilterAmountBoxKey(QChar typed, const QString &text);
// An amount field of the printing page, the same but Enter is swallowed: it would start a
// second line, which no amount can hold.
AmountKey FilterAmountFieldKey(QChar typed, const QString &text);

} // namespace rz
