#include "shared/ui/window_helpers.h"

#include "shared/list_sort_marks.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>

namespace rz {

void SetFormTopmost(QWidget *form)
{
    if (!form)
        return;
    const bool visible = form->isVisible();
    const QRect geometry = form->geometry();
    // Changing window flags hides a shown window; show it again where it was.
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible) {
        form->setGeometry(geometry);
        form->show();
    }
}

void SortListViewByColumn(QTreeView *listView, int column, int columnCount)
{
    if (!listView || !listView->model())
        return;
    QAbstractItemModel *model = listView->model();
    const int sections = model->columnCount();
    if (column < 1 || column > sections)
        return;

    const QVariant stored = listView->property(ListViewSortOrderProperty);
    const auto previous = stored.isValid() ? static_cast<Qt::SortOrder>(stored.toInt()) : Qt::AscendingOrder;
    const Qt::SortOrder order = previous == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    listView->setProperty(ListViewSortOrderProperty, static_cast<int>(order));

    // The header's own sort arrow would double the caption mark; and its flip on a click is not
    // the order kept here, which sortByColumn sets last.
    listView->setSortingEnabled(true);
    listView->header()->setSortIndicatorShown(false);
    listView->sortByColumn(column - 1, order);

    const int last = std::min(columnCount, sections);
    for (int i = 1; i <= last; ++i) {
        const QString caption = model->headerData(i - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString updated = i == column ? CaptionWithSortMark(caption, order == Qt::AscendingOrder)
                                            : CaptionWithoutSortMark(caption);
        if (updated != caption)
            model->setHeaderData(i - 1, Qt::Horizontal, updated, Qt::DisplayRole);
    }
}

} // namespace rz
