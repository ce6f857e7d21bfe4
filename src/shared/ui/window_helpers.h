#pragma once
// Small window services several windows share: keeping a window on top and sorting a report
// list by a clicked column.
class QTableView;
class QTreeView;
class QWidget;

namespace rz {

// Keeps the window above all others; it keeps its place and size.
void SetFormTopmost(QWidget *form);

// Name of the list's dynamic property holding its sort order (a Qt::SortOrder as int);
// a list without it counts as ascending.
inline constexpr char ListViewSortOrderProperty[] = "sortOrder";

// Sorts the list by the text of the clicked column (`column` 1-based), turning the sort order
// round on every click, and shows the new direction as "▲" or "▼" in front of that column's
// caption; the other captions among the first columnCount lose their mark.
void SortListViewByColumn(QTreeView *listView, int column, int columnCount);
// The same for a table list (large lists): the model sorts once per click.
void SortListViewByColumn(QTableView *listView, int column, int columnCount);

} // namespace rz
