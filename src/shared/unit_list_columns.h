#pragma once
// The unit list's 21 columns as columns of table khxx, in list order, and the pinyin initials
// that the pinyin search reads. Column names reach SQL only from here.
#include <QString>

namespace rz {

inline constexpr int UnitColumnCount = 21;
// Not a list column: the pinyin initials the pinyin box searches.
inline constexpr int PinyinColumn = 22;

// khxx column of list column k (1..21), or "PYM" for PinyinColumn; "" for any other number.
QString UnitColumnField(int k);

} // namespace rz
