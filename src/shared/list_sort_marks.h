#pragma once
// The sort direction mark of a list's column caption: "▲" ascending, "▼" descending, always
// as the caption's first character and only on the column the list is sorted by.
#include <QString>

namespace rz {

inline constexpr char16_t SortMarkAscending = u'▲';
inline constexpr char16_t SortMarkDescending = u'▼';

// The caption without a leading mark; a mark elsewhere in the caption is plain text and stays.
QString CaptionWithoutSortMark(const QString &caption);
// The caption carrying the mark of the given direction in place of any leading mark.
QString CaptionWithSortMark(const QString &caption, bool ascending);

} // namespace rz
