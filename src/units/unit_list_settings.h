#pragma once
// What the unit list keeps in data/Data.ini: column captions (section Listitems), column widths
// in twips (section ListView) and the last sort column and direction (keys Sort and SortMode of
// the unnamed section). Readers turn missing or bad values into their defaults.
#include "shared/session_state.h"

#include <QString>

#include <array>

namespace rz {

// ColumnCaptions as the main window fills it at its load: entries 4..21 from Listitems (only the
// renameable columns) or their defaults; entries 1..3 stay empty.
ColumnCaptionTable ReadColumnCaptions(const QString &iniPath);

// Column widths in twips, index k-1 for list column k; 0 hides the column.
using ColumnWidths = std::array<int, 21>;
ColumnWidths ReadColumnWidths(const QString &iniPath);
void WriteColumnWidths(const QString &iniPath, const ColumnWidths &widths);
// Twips of a ListView value: its leading number, 0 when none or not above 0.
int ColumnWidthOfText(const QString &text);

struct ListSort {
    int column = 3; // list column 1..21
    bool descending = false;
    bool operator==(const ListSort &) const = default;
};
// Sort must be a whole number 1..21, else column 3 (单位简称); any SortMode other than 0 is descending.
ListSort ListSortOfTexts(const QString &sortText, const QString &sortModeText);
ListSort ReadListSort(const QString &iniPath);
void WriteListSort(const QString &iniPath, const ListSort &sort);

// The status text " 共有 n 条记录被找到！".
QString FoundRowsText(qint64 count);

} // namespace rz
