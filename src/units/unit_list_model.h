#pragma once
// The rows of the unit list (ListView1): 21 text columns, a tick box on the first, and the
// headers with their captions. Sorting is off until the first header click; from then on every
// refill comes in sorted by the clicked column, as the list keeps itself sorted. Sorting
// compares cached ICU sort keys of the Chinese collation, never the texts themselves.
#include "shared/unit_list_source.h"

#include <QAbstractTableModel>

#include <vector>

namespace rz {

class UnitListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit UnitListModel(QObject *parent = nullptr);

    // Empties the list (ticks are lost with the rows).
    void clear();
    // Appends rows after those held (sorted in when sorting is on).
    void appendRows(std::vector<UnitRow> rows);
    qint64 unitCount() const { return static_cast<qint64>(rows_.size()); }
    // The unit shown at a view row.
    const UnitRow &unitAt(int row) const { return rows_[static_cast<size_t>(order_[static_cast<size_t>(row)])]; }
    QString textAt(int row, int listColumn) const { return unitAt(row)[static_cast<size_t>(listColumn - 1)]; }

    bool isTicked(int row) const { return ticked_[static_cast<size_t>(order_[static_cast<size_t>(row)])] != 0; }
    void setTicked(int row, bool ticked);
    void setAllTicked(bool ticked);
    // View rows of the ticked units, top to bottom.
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
    // Stable sort of the shown rows by the column's text; turns sorting on for later refills.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void sortOrderVector();

    std::vector<UnitRow> rows_;
    std::vector<int> order_; // view row -> index into rows_
    std::vector<char> ticked_;
    std::array<QString, UnitColumnCount> headers_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace rz
