#include "units/unit_list_model.h"

#include "platform/chinese_collation.h"

#include <algorithm>
#include <numeric>

namespace rz {

UnitListModel::UnitListModel(QObject *parent) : QAbstractTableModel(parent) {}

void UnitListModel::clear()
{
    beginResetModel();
    rows_.clear();
    order_.clear();
    ticked_.clear();
    endResetModel();
}

void UnitListModel::appendRows(std::vector<UnitRow> rows)
{
    if (rows.empty())
        return;
    if (rows_.empty()) {
        // The usual refill: take the rows over whole and show them in one reset.
        beginResetModel();
        rows_ = std::move(rows);
        order_.resize(rows_.size());
        std::iota(order_.begin(), order_.end(), 0);
        ticked_.assign(rows_.size(), 0);
        if (sortingOn())
            sortOrderVector();
        endResetModel();
        return;
    }
    const size_t first = rows_.size();
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + rows.size() - 1));
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    ticked_.resize(rows_.size(), 0);
    for (size_t i = first; i < rows_.size(); ++i)
        order_.push_back(static_cast<int>(i));
    endInsertRows();
    if (sortingOn())
        sort(sortColumn_, sortOrder_);
}

void UnitListModel::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= rowCount())
        return;
    char &t = ticked_[static_cast<size_t>(order_[static_cast<size_t>(row)])];
    if ((t != 0) == ticked)
        return;
    t = ticked ? 1 : 0;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void UnitListModel::setAllTicked(bool ticked)
{
    std::fill(ticked_.begin(), ticked_.end(), ticked ? 1 : 0);
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

QList<int> UnitListModel::tickedRows() const
{
    QList<int> out;
    for (size_t r = 0; r < order_.size(); ++r)
        if (ticked_[static_cast<size_t>(order_[r])])
            out << static_cast<int>(r);
    return out;
}

int UnitListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int UnitListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : UnitColumnCount; }

QVariant UnitListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return textAt(index.row(), index.column() + 1);
    if (role == Qt::CheckStateRole && index.column() == 0)
        return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool UnitListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return false;
    setTicked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags UnitListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant UnitListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < UnitColumnCount)
        return headers_[static_cast<size_t>(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool UnitListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= UnitColumnCount)
        return false;
    headers_[static_cast<size_t>(section)] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void UnitListModel::sortOrderVector()
{
    ChineseCollation &collation = ChineseCollation::instance();
    const size_t column = static_cast<size_t>(sortColumn_);
    std::vector<const QCollatorSortKey *> keys(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        keys[i] = &collation.sortKey(rows_[i][column]);
    // Sorting the previous order keeps equal texts in the order they were shown.
    if (sortOrder_ == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            return keys[static_cast<size_t>(a)]->compare(*keys[static_cast<size_t>(b)]) < 0;
        });
    else
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            return keys[static_cast<size_t>(a)]->compare(*keys[static_cast<size_t>(b)]) > 0;
        });
}

void UnitListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= UnitColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> unitsBefore;
    for (const QModelIndex &i : before)
        unitsBefore.push_back(order_[static_cast<size_t>(i.row())]);
    sortColumn_ = column;
    sortOrder_ = order;
    sortOrderVector();
    if (!before.isEmpty()) {
        std::vector<int> viewRowOf(rows_.size());
        for (size_t r = 0; r < order_.size(); ++r)
            viewRowOf[static_cast<size_t>(order_[r])] = static_cast<int>(r);
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after << index(viewRowOf[static_cast<size_t>(unitsBefore[static_cast<size_t>(i)])], before[i].column());
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace rz
