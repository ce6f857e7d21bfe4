// The ticked list under the unit list and the print records: ticks and the views' selection stay
// with their items when the rows are sorted or more are appended, and only the first column
// carries a tick box.
#include "rz_test.h"

#include "shared/checkable_list_model.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <algorithm>
#include <numeric>

namespace {

// Items are texts; column 1 shows the text, column 2 its length. Sorted by the text.
class TextList : public rz::CheckableListModel {
public:
    // The two captions make two columns; with Qt::DisplayRole as the only text role, a tooltip
    // query returns nothing.
    TextList() : CheckableListModel({QStringLiteral("名称"), QStringLiteral("长度")}, {Qt::DisplayRole}, nullptr) {}

    // Rows are set inside the reset in item order 0 to n-1; a refill drops every tick.
    void fill(const QStringList &texts)
    {
        beginResetModel();
        texts_ = texts;
        std::vector<int> order(static_cast<size_t>(texts.size()));
        std::iota(order.begin(), order.end(), 0);
        setRows(std::move(order));
        endResetModel();
    }
    // New items get the indexes after the existing ones and are added as unticked rows at the
    // bottom, between beginInsertRows and endInsertRows.
    void append(const QStringList &more)
    {
        const int first = static_cast<int>(texts_.size());
        beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
        texts_ += more;
        appendItems(first, static_cast<int>(more.size()));
        endInsertRows();
    }
    // Sorts the current row order of item indexes by text; keepSortedBy records column and order
    // for sortingOn and sortOrder, and reorderRows moves the rows so ticks and persistent indexes
    // follow their items.
    void sort(int column, Qt::SortOrder order) override
    {
        std::vector<int> sorted = viewOrder();
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            // Descending swaps the operands, so equal texts still compare false and stable_sort
            // keeps their order.
            return order == Qt::AscendingOrder ? texts_[a] < texts_[b] : texts_[b] < texts_[a];
        });
        keepSortedBy(column, order);
        reorderRows(std::move(sorted));
    }
    QStringList shown() const
    {
        QStringList out;
        for (int r = 0; r < rowCount(); ++r)
            out << data(index(r, 0)).toString();
        return out;
    }

private:
    // listColumn counts from 1: column 1 is the text, any other its length, e.g. "ab" shows "2";
    // itemAt maps the view row to the item index.
    QString shownText(int row, int listColumn) const override
    {
        const QString &text = texts_[itemAt(row)];
        return listColumn == 1 ? text : QString::number(text.size());
    }

    // Indexed by item index and never reordered; sorting changes only which row shows which item.
    QStringList texts_;
};

} // namespace

class TestCheckableListModel : public QObject {
    Q_OBJECT
private slots:
    void ticksAndSelectionFollowTheirItems()
    {
        TextList list;
        // Ticks rows 0 (c) and 3 (ab); after an ascending sort the rows read a, ab, b, c, so the
        // ticks move to rows 1 and 3 and the current cell on ab's length moves to row 1 and still
        // reads "2".
        list.fill({"c", "a", "b", "ab"});
        list.setTicked(0, true); // c
        list.setTicked(3, true); // ab
        // A view's selection and current cell are persistent indexes.
        const QPersistentModelIndex current(list.index(3, 1));
        list.sort(0, Qt::AscendingOrder);
        QCOMPARE(list.shown(), (QStringList{"a", "ab", "b", "c"}));
        QCOMPARE(list.tickedRows(), (QList<int>{1, 3}));
        QCOMPARE(current.row(), 1);
        QCOMPARE(current.column(), 1);
        QCOMPARE(current.data().toString(), QStringLiteral("2"));
        QVERIFY(list.sortingOn());

        // Descending gives c, b, ab, a: the ticks are now rows 0 and 2, and ab's cell is on row 2.
        list.sort(0, Qt::DescendingOrder);
        QCOMPARE(list.shown(), (QStringList{"c", "b", "ab", "a"}));
        QCOMPARE(list.tickedRows(), (QList<int>{0, 2}));
        QCOMPARE(current.row(), 2);
        QCOMPARE(list.sortOrder(), Qt::DescendingOrder);

        // Appended items come unticked below the others; the ticked keep theirs.
        list.append({"d"});
        QCOMPARE(list.shown().last(), QStringLiteral("d"));
        QCOMPARE(list.tickedRows(), (QList<int>{0, 2}));
        // setAllTicked also reaches the appended row, giving five ticked rows.
        list.setAllTicked(true);
        QCOMPARE(list.tickedRows(), (QList<int>{0, 1, 2, 3, 4}));
        // A refill starts with no ticks.
        list.fill({"甲"});
        QCOMPARE(list.tickedRows(), QList<int>());
        QVERIFY(!list.isTicked(0));
    }

    void tickBoxOnTheFirstColumnOnly()
    {
        TextList list;
        list.fill({"甲", "乙"});
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QVERIFY(list.flags(list.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!list.flags(list.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
        // A check state on the second column and an edit on the first are both refused, change
        // nothing and send no dataChanged.
        QVERIFY(!list.setData(list.index(1, 1), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!list.setData(list.index(1, 0), Qt::Checked, Qt::EditRole));
        QVERIFY(!list.isTicked(1));
        QVERIFY(!list.data(list.index(1, 1), Qt::CheckStateRole).isValid());
        QCOMPARE(changed.size(), 0);

        QVERIFY(list.setData(list.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(list.isTicked(1));
        QCOMPARE(list.data(list.index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QCOMPARE(changed.size(), 1);
        // The third argument of dataChanged is the list of changed roles; a tick reports only the
        // check state.
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{Qt::CheckStateRole});
        list.setTicked(1, true); // no change, no signal
        list.setTicked(5, true); // no such row
        QCOMPARE(changed.size(), 1);

        // Only the list's text roles show text.
        QCOMPARE(list.data(list.index(1, 0)).toString(), QStringLiteral("乙"));
        QVERIFY(!list.data(list.index(1, 0), Qt::ToolTipRole).isValid());
        // Row 2 is past the two rows, so the query returns an invalid value.
        QVERIFY(!list.data(list.index(2, 0)).isValid());
    }

    void headerCaptions()
    {
        TextList list;
        QCOMPARE(list.columnCount(), 2);
        QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("长度"));
        QSignalSpy changed(&list, &QAbstractItemModel::headerDataChanged);
        // Only horizontal sections inside the column count accept a caption, so only the first
        // call changes anything and one headerDataChanged is sent.
        QVERIFY(list.setHeaderData(0, Qt::Horizontal, QStringLiteral("单位")));
        QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("单位"));
        QVERIFY(!list.setHeaderData(2, Qt::Horizontal, QStringLiteral("多")));
        QVERIFY(!list.setHeaderData(-1, Qt::Horizontal, QStringLiteral("少")));
        QVERIFY(!list.setHeaderData(0, Qt::Vertical, QStringLiteral("行")));
        QCOMPARE(changed.size(), 1);
    }
};

RZ_TEST_MAIN(TestCheckableListModel)
#include "tst_checkable_list_model.moc"
