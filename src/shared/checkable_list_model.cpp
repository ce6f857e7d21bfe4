/*
 * A table model whose view rows map through order_ to items, with tick state stored per item in
 * ticked_, so a tick stays with its item when rows are reordered. Subclasses supply cell text
 * through shownText and fill the rows with setRows inside a model reset and appendItems inside a
 * row insert. reorderRows swaps in a new order of the same items and moves persistent indexes
 * along with them. Only column 0 carries a check box; setData goes through setTicked, and
 * horizontal header captions can be edited.
 */
#include "shared/checkable_list_model.h"

#include <algorithm>

namespace rz {

CheckableListModel::CheckableListModel(QStringList headers, QList<int> textRoles, QObject *parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), textRoles_(std::move(textRoles))
{
}

void CheckableListModel::setRows(std::vector<int> order)
{
    order_ = std::move(order);
    // ticked_ is indexed by item, so the order given must hold only items below its own length;
    // every tick starts cleared.
    ticked_.assign(order_.size(), 0);
}

void CheckableListModel::appendItems(int first, int count)
{
    // ticked_ grows to first + count with new entries unticked, and the new items become the last
    // view rows: first 5, count 2 adds items 5 and 6.
    ticked_.resize(static_cast<size_t>(first + count), 0);
    for (int i = first; i < first + count; ++i)
        order_.push_back(i);
}

void CheckableListModel::keepSortedBy(int column, Qt::SortOrder order)
{
    // Only stores the column and direction; nothing in this model reorders rows because of them.
    sortColumn_ = column;
    sortOrder_ = order;
}

void CheckableListModel::reorderRows(std::vector<int> order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The item under each persistent index is read through the old order before order_ is
    // replaced, since afterwards the row numbers mean other items.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> itemsBefore;
    itemsBefore.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex &i : before)
        itemsBefore.push_back(itemAt(i.row()));
    order_ = std::move(order);
    if (!before.isEmpty()) {
        // viewRowOf inverts the new order: with order_ {2,0,1}, item 2 maps to row 0, item 0 to
        // row 1 and item 1 to row 2. It is sized by ticked_ because item numbers index it.
        std::vector<int> viewRowOf(ticked_.size());
        for (size_t r = 0; r < order_.size(); ++r)
            viewRowOf[static_cast<size_t>(order_[r])] = static_cast<int>(r);
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after << index(viewRowOf[static_cast<size_t>(itemsBefore[static_cast<size_t>(i)])], before[i].column());
        // Each index keeps its column; only its row moves to where its item now sits.
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CheckableListModel::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= rowCount())
        return;
    char &t = ticked_[static_cast<size_t>(itemAt(row))];
    // Nothing is emitted when the stored state already matches.
    if ((t != 0) == ticked)
        return;
    t = ticked ? 1 : 0;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void CheckableListModel::setAllTicked(bool ticked)
{
    // Every item in ticked_ is set, whether or not it is in the current view order.
    std::fill(ticked_.begin(), ticked_.end(), ticked ? 1 : 0);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

QList<int> CheckableListModel::tickedRows() const
{
    QList<int> out;
    // Walks the view order, so the rows come out top to bottom.
    for (size_t r = 0; r < order_.size(); ++r)
        if (ticked_[static_cast<size_t>(order_[r])])
            out << static_cast<int>(r);
    return out;
}

int CheckableListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int CheckableListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant CheckableListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Text roles map view column c to list column c + 1, so view column 0 asks for list column 1;
    // a role listed here is answered as text before the check-state test.
    if (textRoles_.contains(role))
        return shownText(index.row(), index.column() + 1);
    if (role == Qt::CheckStateRole && index.column() == 0)
        return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool CheckableListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return false;
    // Any value other than Checked unticks, PartiallyChecked included.
    setTicked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags CheckableListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CheckableListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions come from headers_; every other request falls back to the
    // base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool CheckableListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only horizontal captions of an existing section, set through the display or edit role, are
    // accepted; the number of columns never changes here.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= headers_.size())
        return false;
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace rz
