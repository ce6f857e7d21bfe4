#include "shared/ui/window_helpers.h"

#include "shared/list_sort_marks.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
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

namespace {

// The new order of a list for a click, remembered on the list.
Qt::SortOrder nextSortOrder(QWidget *listView)
{
    const QVariant stored = listView->property(ListViewSortOrderProperty);
    const auto previous = stored.isValid() ? static_cast<Qt::SortOrder>(stored.toInt()) : Qt::AscendingOrder;
    const Qt::SortOrder order = previous == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    listView->setProperty(ListViewSortOrderProperty, static_cast<int>(order));
    return order;
}

void moveSortMark(QAbstractItemModel *model, int column, int columnCount, Qt::SortOrder order)
{
    const int last = std::min(columnCount, model->columnCount());
    for (int i = 1; i <= last; ++i) {
        const QString caption = model->headerData(i - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString updated =
            i == column ? CaptionWithSortMark(caption, order == Qt::AscendingOrder) : CaptionWithoutSortMark(caption);
        if (updated != caption)
            model->setHeaderData(i - 1, Qt::Horizontal, updated, Qt::DisplayRole);
    }
}

} // namespace

void SortListViewByColumn(QTreeView *listView, int column, int columnCount)
{
    if (!listView || !listView->model())
        return;
    QAbstractItemModel *model = listView->model();
    if (column < 1 || column > model->columnCount())
        return;
    const Qt::SortOrder order = nextSortOrder(listView);

    // The header's own sort arrow would double the caption mark; and its flip on a click is not
    // the order kept here, which sortByColumn sets last.
    listView->setSortingEnabled(true);
    listView->header()->setSortIndicatorShown(false);
    listView->sortByColumn(column - 1, order);
    moveSortMark(model, column, columnCount, order);
}

void SortListViewByColumn(QTableView *listView, int column, int columnCount)
{
    if (!listView || !listView->model())
        return;
    QAbstractItemModel *model = listView->model();
    if (column < 1 || column > model->columnCount())
        return;
    const Qt::SortOrder order = nextSortOrder(listView);
    // With the view's own sorting off, a click sorts nothing by itself and sortByColumn sorts
    // the model exactly once; the model keeps later refills in that order.
    listView->setSortingEnabled(false);
    listView->horizontalHeader()->setSortIndicatorShown(false);
    listView->sortByColumn(column - 1, order);
    moveSortMark(model, column, columnCount, order);
}

} // namespace rz
