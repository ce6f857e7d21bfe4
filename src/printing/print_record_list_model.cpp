#include "printing/print_record_list_model.h"

#include "platform/app_error.h"
#include "platform/chinese_collation.h"
#include "platform/sql_connection.h"

#include <QMetaObject>

#include <algorithm>
#include <numeric>

namespace rz {

PrintRecordListModel::PrintRecordListModel(QObject *parent)
    : CheckableListModel({QStringLiteral("编号"), QStringLiteral("打印日期"), QStringLiteral("单据名称"),
                          QStringLiteral("单位名称"), QStringLiteral("联系人"), QStringLiteral("金额")},
                         {Qt::DisplayRole, Qt::ToolTipRole}, parent)
{
}

void PrintRecordListModel::clear()
{
    beginResetModel();
    numbers_.clear();
    setRows({});
    cells_.clear();
    fetched_.clear();
    endResetModel();
}

void PrintRecordListModel::load(const PrintRecordQuery &query)
{
    clear();
    query_ = query;
    failureShown_ = false;
    std::vector<qint64> numbers;
    try {
        SqlConnection &conn = file_.connection();
        EnsurePrintRecordListColumns(conn);
        numbers = ReadPrintRecordNumbers(conn, query);
    } catch (...) {
        file_.release(); // a failed file is opened afresh next time
        throw;
    }
    if (numbers.empty())
        return;
    std::vector<int> order(numbers.size());
    std::iota(order.begin(), order.end(), 0);
    // With sorting on the rows come in sorted, in the one reset.
    if (sortingOn())
        order = sortedOrder(numbers, std::move(order), sortColumn(), sortOrder());
    beginResetModel();
    numbers_ = std::move(numbers);
    setRows(std::move(order));
    cells_.assign(numbers_.size(), PrintRecordCells());
    fetched_.assign(numbers_.size(), 0);
    endResetModel();
}

void PrintRecordListModel::fetchAround(int row) const
{
    // The page of view rows around the row, so that scrolling reads a page per step.
    const int first = row - row % PageRows;
    const int last = std::min(rowCount(), first + PageRows);
    QList<qint64> wanted;
    std::vector<int> indexes;
    for (int r = first; r < last; ++r) {
        const int i = itemAt(r);
        if (!fetched_[static_cast<size_t>(i)]) {
            wanted << numbers_[static_cast<size_t>(i)];
            indexes.push_back(i);
        }
    }
    // A row is read once: one that is gone or that failed to read stays with its number only.
    for (int i : indexes)
        fetched_[static_cast<size_t>(i)] = 1;
    try {
        const QHash<qint64, PrintRecordCells> read = ReadPrintRecordCells(file_.connection(), wanted);
        for (int i : indexes) {
            const auto it = read.constFind(numbers_[static_cast<size_t>(i)]);
            if (it != read.constEnd())
                cells_[static_cast<size_t>(i)] = *it;
        }
    } catch (const AppError &e) {
        file_.release();
        if (failureShown_)
            return;
        failureShown_ = true;
        // Views ask for texts while they paint: the window hears of it afterwards.
        const Notice notice{FailureText(e.number(), e.description(), QStringLiteral("操作失败")),
                            QStringLiteral("提示"), MsgIcon::Information};
        QMetaObject::invokeMethod(
            const_cast<PrintRecordListModel *>(this), [this, notice] { emit readFailed(notice); },
            Qt::QueuedConnection);
    }
}

QString PrintRecordListModel::textAt(int row, int listColumn) const
{
    if (row < 0 || row >= rowCount() || listColumn < 1 || listColumn > ColumnCount)
        return {};
    const int i = itemAt(row);
    if (listColumn == 1)
        return QString::number(numbers_[static_cast<size_t>(i)]);
    if (!fetched_[static_cast<size_t>(i)])
        fetchAround(row);
    return cells_[static_cast<size_t>(i)][static_cast<size_t>(listColumn - 2)];
}

QList<qint64> PrintRecordListModel::tickedNumbers() const
{
    QList<qint64> out;
    for (int r : tickedRows())
        out << numberAt(r);
    return out;
}

std::vector<int> PrintRecordListModel::sortedOrder(const std::vector<qint64> &numbers, std::vector<int> order,
                                                   int column, Qt::SortOrder direction) const
{
    // The texts of the whole column: the list's own for the numbers, otherwise one read.
    std::vector<QString> texts(numbers.size());
    if (column == 0) {
        for (size_t i = 0; i < numbers.size(); ++i)
            texts[i] = QString::number(numbers[i]);
    } else {
        QHash<qint64, QString> read;
        try {
            read = ReadPrintRecordColumn(file_.connection(), query_, column + 1);
        } catch (...) {
            file_.release();
            throw;
        }
        for (size_t i = 0; i < numbers.size(); ++i)
            texts[i] = read.value(numbers[i]);
    }
    ChineseCollation &collation = ChineseCollation::instance();
    std::vector<const QCollatorSortKey *> keys(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        keys[i] = &collation.sortKey(texts[i]);
    // Sorting the previous order keeps equal texts in the order they were shown.
    auto key = [&keys](int i) { return keys[static_cast<size_t>(i)]; };
    if (direction == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a)->compare(*key(b)) < 0; });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a)->compare(*key(b)) > 0; });
    return order;
}

void PrintRecordListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    std::vector<int> sorted = numbers_.empty() ? viewOrder() : sortedOrder(numbers_, viewOrder(), column, order);
    keepSortedBy(column, order);
    if (numbers_.empty())
        return;
    reorderRows(std::move(sorted));
}

QString PrintRecordCountText(qint64 count)
{
    return QStringLiteral(" 共有 ") + QString::number(count) + QStringLiteral(" 条记录被找到！");
}

} // namespace rz
