#include "shared/ui/window_helpers.h"

#include "shared/list_sort_marks.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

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

// A dialog or editor window of the window's own is open over it; its menus and drop-downs are
// popups, not windows.
bool ownWindowOpen(const QWidget *window)
{
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    return std::any_of(children.cbegin(), children.cend(), [](const QWidget *w) {
        return w->isWindow() && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
    });
}

// Sees every key press of the program before its receiver (whose own key rules may refuse Esc as
// a typed character) and takes the Esc that is delivered into the window.
class CancelKey : public QObject {
public:
    CancelKey(QWidget *window, QAbstractButton *button) : QObject(window), window_(window), button_(button)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const auto *widget = qobject_cast<const QWidget *>(receiver);
        if (!widget || widget->window() != window_)
            return false;
        // A held key repeats into whatever comes to the front next.
        if (!key->isAutoRepeat() && button_ && !ownWindowOpen(window_))
            button_->click();
        return true;
    }

private:
    QWidget *window_;
    QPointer<QAbstractButton> button_;
};

class WholeTextOnClick : public QObject {
public:
    explicit WholeTextOnClick(QLineEdit *box) : QObject(box), box_(box) { box->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // On the release: the press has placed the caret by then.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton)
            box_->selectAll();
        return false;
    }

private:
    QLineEdit *box_;
};

} // namespace

void SetCancelButton(QWidget *window, QAbstractButton *button) { new CancelKey(window, button); }

void SelectWholeTextOnClick(QLineEdit *box) { new WholeTextOnClick(box); }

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

// The header's own sort arrow would double the caption mark, so it stays hidden. `viewSorts`
// leaves the view's sorting on: a tree list then keeps its items in order itself (and its flip
// on a click is not the order kept here, which sortByColumn sets last). A table list sorts its
// model exactly once per click with the view's sorting off; the model keeps later refills in
// that order.
template <typename View>
void sortByClickedColumn(View *listView, QHeaderView *header, bool viewSorts, int column, int columnCount)
{
    if (!listView || !listView->model())
        return;
    QAbstractItemModel *model = listView->model();
    if (column < 1 || column > model->columnCount())
        return;
    const Qt::SortOrder order = nextSortOrder(listView);
    listView->setSortingEnabled(viewSorts);
    header->setSortIndicatorShown(false);
    listView->sortByColumn(column - 1, order);
    moveSortMark(model, column, columnCount, order);
}

} // namespace

void SortListViewByColumn(QTreeView *listView, int column, int columnCount)
{
    sortByClickedColumn(listView, listView ? listView->header() : nullptr, true, column, columnCount);
}

void SortListViewByColumn(QTableView *listView, int column, int columnCount)
{
    sortByClickedColumn(listView, listView ? listView->horizontalHeader() : nullptr, false, column, columnCount);
}

} // namespace rz
