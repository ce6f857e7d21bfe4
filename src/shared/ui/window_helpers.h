#pragma once
// Small window services several windows share: keeping a window on top, the window's cancel
// button and sorting a report list by a clicked column.
class QAbstractButton;
class QLineEdit;
class QTableView;
class QTreeView;
class QWidget;

namespace rz {

// Keeps the window above all others; it keeps its place and size.
void SetFormTopmost(QWidget *form);

// Makes `button` the window's cancel button: Esc pressed in the window presses it. Only a key the
// window itself receives counts, and not while a window of its own (a dialog, an editor) is open:
// one Esc closes one thing. A shortcut would not do: it acts whenever Qt counts the window as
// active, which without a window manager it still does while its dialog or a drop-down of the
// dialog has the keyboard, so one Esc closed the drop-down, the dialog and the window together.
void SetCancelButton(QWidget *window, QAbstractButton *button);

// A click into the box selects its whole text, so that what is typed next replaces it.
void SelectWholeTextOnClick(QLineEdit *box);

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
