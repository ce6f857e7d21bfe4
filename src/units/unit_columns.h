#pragma once
// The unit list's fixed table: the captions of its 21 columns and the nine search categories.
#include "shared/unit_list_columns.h"

#include <QString>
#include <QStringList>

#include <array>

namespace rz {

// The column's own caption ("编号", "联系地址", "是否客户" ...), as the visible-columns editor
// labels its tick boxes and as ColumnCaptions falls back to.
QString DefaultColumnCaption(int k);
// True for the columns whose caption the user may rename (Listitems keys 4..11, 13, 16..19).
bool CaptionIsCustom(int k);
// Caption of list header k: a fixed text for 1..3, 12, 14, 15, 20, 21, else captions[k].
template <typename Captions>
QString ListHeaderCaption(int k, const Captions &captions);
QString FixedHeaderCaption(int k); // "" for the columns whose caption comes from ColumnCaptions

// The nine search categories in their fixed order (单位简称, 联系人, ...).
const QStringList &SearchCategories();
// List column searched by a category text; 0 for a text that is none of the nine.
int CategoryColumn(const QString &category);

template <typename Captions>
QString ListHeaderCaption(int k, const Captions &captions)
{
    const QString fixed = FixedHeaderCaption(k);
    return fixed.isEmpty() ? captions.at(k) : fixed;
}

} // namespace rz
