#pragma once
// The rows of the print records browser (ListView1): six text columns (编号, 打印日期, 单据名称,
// 单位名称, 联系人, 金额) and a tick box on the first. A refill reads only the numbers of the
// query's records; the other texts of a row are read when a view first shows it, a page of rows
// at a time, so the list opens on any number of records at once. Sorting is off until the first
// header click; from then on every refill comes in sorted by the clicked column.
#include "platform/notice.h"
#include "printing/print_record_query.h"
#include "printing/print_record_store.h"
#include "shared/checkable_list_model.h"

#include <vector>

namespace rz {

class PrintRecordListModel : public CheckableListModel {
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

    qint64 numberAt(int row) const { return numbers_[static_cast<size_t>(itemAt(row))]; }
    // The text of list column 1..6 at a view row, read from the file when not yet read.
    QString textAt(int row, int listColumn) const;

    // Numbers of the ticked records, top to bottom.
    QList<qint64> tickedNumbers() const;

    // Stable sort of the shown rows by the column's text; turns sorting on for later refills.
    // Reads that column of every listed record (DbError on a failure; the order stays).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // Reading the texts of shown rows failed; those rows show their number only.
    void readFailed(const rz::Notice &notice) const;

private:
    QString shownText(int row, int listColumn) const override { return textAt(row, listColumn); }
    void fetchAround(int row) const;
    // The view order sorted by a column's text, equal texts keeping their place in `order`.
    std::vector<int> sortedOrder(const std::vector<qint64> &numbers, std::vector<int> order, int column,
                                 Qt::SortOrder direction) const;

    mutable PrintRecordFile file_;
    PrintRecordQuery query_;
    std::vector<qint64> numbers_; // the list's items, in the query's order
    mutable std::vector<PrintRecordCells> cells_;
    mutable std::vector<char> fetched_;
    mutable bool failureShown_ = false;
};

// The status text " 共有 n 条记录被找到！".
QString PrintRecordCountText(qint64 count);

} // namespace rz
