#pragma once
// The rows of the print records browser (ListView1): six text columns (编号, 打印日期, 单据名称,
// 单位名称, 联系人, 金额) and a tick box on the first. A refill reads only the numbers of the
// query's records; the other texts of a row are read when a view first shows it, a page of rows
// at a time, so the list opens on any number of records at once. Sorting is off until the first
// header click; from then on every refill comes in sorted by the clicked column.
#include "platform/notice.h"
#include "printing/print_record_query.h"
#include "printing/print_record_store.h"

#include <QAbstractTableModel>

#include <array>
#include <vector>

namespace rz {

class PrintRecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 6;
    static constexpr int PageRows = 128; // rows read together when one of them is first shown

    explicit PrintRecordListModel(QObject *parent = nullptr);

    // LoadPrintRecordList: empties the list, adds JE to an old file that lacks it, and lists the
    // query's records (sorted when sorting is on). A failure (DbError) leaves the list empty.
    void load(const PrintRecordQuery &query);
    void clear();
    const PrintRecordQuery &query() const { return query_; }

    qint64 numberAt(int row) const { return numbers_[static_cast<size_t>(indexAt(row))]; }
    // The text of list column 1..6 at a view row, read from the file when not yet read.
    QString textAt(int row, int listColumn) const;

    bool isTicked(int row) const { return ticked_[static_cast<size_t>(indexAt(row))] != 0; }
    void setTicked(int row, bool ticked);
    void setAllTicked(bool ticked);
    // Numbers of the ticked records, top to bottom.
    QList<qint64> tickedNumbers() const;

    bool sortingOn() const { return sortColumn_ >= 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    // Stable sort of the shown rows by the column's text; turns sorting on for later refills.
    // Reads that column of every listed record (DbError on a failure; the order stays).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // Reading the texts of shown rows failed; those rows show their number only.
    void readFailed(const rz::Notice &notice) const;

private:
    int indexAt(int row) const { return order_[static_cast<size_t>(row)]; }
    void fetchAround(int row) const;
    // The view order sorted by a column's text, equal texts keeping their place in `order`.
    std::vector<int> sortedOrder(const std::vector<qint64> &numbers, std::vector<int> order, int column,
                                 Qt::SortOrder direction) const;

    mutable PrintRecordFile file_;
    PrintRecordQuery query_;
    std::vector<qint64> numbers_; // in the query's order
    std::vector<int> order_;      // view row -> index into numbers_
    std::vector<char> ticked_;
    mutable std::vector<PrintRecordCells> cells_;
    mutable std::vector<char> fetched_;
    mutable bool failureShown_ = false;
    std::array<QString, ColumnCount> headers_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// The status text " 共有 n 条记录被找到！".
QString PrintRecordCountText(qint64 count);

} // namespace rz
