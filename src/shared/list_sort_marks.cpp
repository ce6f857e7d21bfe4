/*
 * Adds and strips the one-character sort mark at a caption's start. Adding strips any leading mark
 * first, so switching direction never stacks two marks.
 */
#include "shared/list_sort_marks.h"

namespace rz {

QString CaptionWithoutSortMark(const QString &caption)
{
    if (!caption.isEmpty()
        && (caption.front() == QChar(SortMarkAscending) || caption.front() == QChar(SortMarkDescending)))
        return caption.mid(1);
    return caption;
}

QString CaptionWithSortMark(const QString &caption, bool ascending)
{
    return QChar(ascending ? SortMarkAscending : SortMarkDescending) + CaptionWithoutSortMark(caption);
}

} // namespace rz
