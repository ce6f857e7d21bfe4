#pragma once
#include <QChar>

#include <optional>

namespace rz {

// What a typed character becomes in the pinyin box: letters in upper case, "?", Backspace and
// Delete (which comes as the character U+007F) as they are; anything else is refused
// (std::nullopt) and the box beeps.
std::optional<QChar> FilterPinyinKey(QChar typed);

} // namespace rz
