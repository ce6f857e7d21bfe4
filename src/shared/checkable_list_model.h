#pragma once
// What the large ticked lists (the unit list, the print records) share: rows shown in a view
// order over the items the list holds, a tick box on the first column kept per item (so it
// follows the item through sorting), header captions, and the sorted order handed to the views
// with their selection kept. The list says what text a row shows.
#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace rz {

class CheckableListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    bool isTicked(int row) const { return ticked_[static_cast<size_t>(itemAt(row))] != 0; }
    void setTicked(int row, bool ticked);
    void setAllTicked(bool ticked);
    // View rows of the ticked items, top to bottom.
    QList<int> tickedRows() const;

    bool sortingOn() const { return sortColumn_ >= 0; }
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

protected:
    // `headers` gives the number of columns; `textRoles` the roles that show a cell's text.
    CheckableListModel(QStringList headers, QList<int> textRoles, QObject *parent);

    // The text of list column 1.. at a view row.
    virtual QString shownText(int row, int listColumn) const = 0;

    // The item shown at a view row.
    int itemAt(int row) const { return order_[static_cast<size_t>(row)]; }
    const std::vector<int> &viewOrder() const { return order_; }
    // Between beginResetModel and endResetModel: the rows shown, none ticked.
    void setRows(std::vector<int> order);
    // Between beginInsertRows and endInsertRows: items `first`.. shown below the others, not ticked.
    void appendItems(int first, int count);
    // Later refills come in sorted by this column and direction.
    void keepSortedBy(int column, Qt::SortOrder order);
    // Shows the rows in a new order of the same items; persistent indexes (the views'
    // selection and current row) follow their items.
    void reorderRows(std::vector<int> order);

private:
    QStringList headers_;
    QList<int> textRoles_;
    std::vector<int> order_;   // view row -> item
    std::vector<char> ticked_; // by item
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace rz
