#include "units/unit_list_model.h"

#include <algorithm>
#include <optional>
#include <numeric>

namespace rz {

namespace {

// More than any column shows. A longer text (stored before such texts were refused) is handed
// to the views cut here and marked, so that they lay it out and elide it at the cost of what
// they show, not of a text of a million characters; textAt() still gives it whole.
constexpr qsizetype kLongestShownText = 1000;

QString shownPart(QStringView text)
{
    if (text.size() <= kLongestShownText)
        return text.toString();
    return LeadingPart(text, kLongestShownText).toString() + QChar(0x2026); // …
}

UnitTexts::Slot addRow(UnitTexts &texts, const UnitRow &row)
{
    const UnitTexts::Slot slot = texts.beginUnit(texts.size());
    for (int k : UnitTexts::kStoredOrder) {
        if (k == PinyinColumn)
            texts.addNull(); // no pinyin initials
        else
            texts.addText(row[static_cast<size_t>(k - 1)]);
    }
    return slot;
}

// The same units among every unit's texts, known by their rowids; none when one is not there.
std::optional<std::vector<UnitTexts::Slot>> slotsAmong(const UnitTexts &all, const UnitTexts &part,
                                                       const std::vector<UnitTexts::Slot> &units)
{
    std::vector<UnitTexts::Slot> among;
    among.reserve(units.size());
    for (UnitTexts::Slot s : units) {
        const std::optional<UnitTexts::Slot> at = all.slotOfRowId(part.rowId(s));
        if (!at)
            return std::nullopt;
        among.push_back(*at);
    }
    return among;
}

} // namespace

UnitListModel::UnitListModel(QObject *parent)
    : CheckableListModel(QStringList(UnitColumnCount), {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole}, parent)
{
}

void UnitListModel::clear()
{
    beginResetModel();
    texts_.reset();
    ownTexts_.reset();
    allTexts_ = {};
    units_.clear();
    setRows({});
    endResetModel();
}

void UnitListModel::takeOver(FoundUnits found)
{
    // The usual refill: take the units over whole and show them in one reset.
    beginResetModel();
    texts_ = std::move(found.texts);
    units_ = std::move(found.units);
    allTexts_ = std::move(found.allTexts);
    if (sortingOn())
        adoptAllTexts(); // sorting reads the column's texts of every unit
    std::vector<int> order(units_.size());
    std::iota(order.begin(), order.end(), 0);
    setRows(sortingOn() ? sortedOrder(order) : std::move(order));
    endResetModel();
}

void UnitListModel::appendUnits(FoundUnits found)
{
    if (found.units.empty())
        return;
    if (units_.empty()) {
        ownTexts_.reset();
        takeOver(std::move(found));
        return;
    }
    // Units added to a list: both with every unit's texts.
    completeTexts();
    if (found.allTexts) {
        std::shared_ptr<const UnitTexts> all = found.allTexts();
        if (std::optional<std::vector<UnitTexts::Slot>> among = slotsAmong(*all, *found.texts, found.units)) {
            found.texts = std::move(all);
            found.units = std::move(*among);
        }
        found.allTexts = {};
    }
    if (found.texts == texts_) {
        append(std::move(found.units));
        return;
    }
    // Units of two tables: the list keeps copies of both in one of its own.
    keepOwnCopy();
    std::vector<UnitTexts::Slot> copies;
    copies.reserve(found.units.size());
    for (UnitTexts::Slot s : found.units)
        copies.push_back(ownTexts_->appendCopy(*found.texts, s));
    append(std::move(copies));
}

void UnitListModel::appendRows(std::vector<UnitRow> rows)
{
    if (rows.empty())
        return;
    if (units_.empty()) {
        auto own = std::make_shared<UnitTexts>();
        std::vector<UnitTexts::Slot> added;
        added.reserve(rows.size());
        for (const UnitRow &row : rows)
            added.push_back(addRow(*own, row));
        ownTexts_ = own;
        takeOver({std::move(own), std::move(added), {}});
        return;
    }
    keepOwnCopy();
    std::vector<UnitTexts::Slot> added;
    added.reserve(rows.size());
    for (const UnitRow &row : rows)
        added.push_back(addRow(*ownTexts_, row));
    append(std::move(added));
}

void UnitListModel::keepOwnCopy()
{
    completeTexts();
    if (ownTexts_ && texts_ == ownTexts_)
        return;
    ownTexts_ = texts_->copyOf(units_);
    texts_ = ownTexts_;
    std::iota(units_.begin(), units_.end(), 0);
}

void UnitListModel::append(std::vector<UnitTexts::Slot> more)
{
    const size_t first = units_.size();
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + more.size() - 1));
    units_.insert(units_.end(), more.begin(), more.end());
    appendItems(static_cast<int>(first), static_cast<int>(more.size()));
    endInsertRows();
    if (sortingOn())
        sort(sortColumn(), sortOrder());
}

QString UnitListModel::textAt(int row, int listColumn) const
{
    if (allTexts_) {
        const std::shared_ptr<const UnitTexts> all = allTexts_();
        if (const std::optional<UnitTexts::Slot> at = all->slotOfRowId(texts_->rowId(slotAt(row))))
            return all->text(*at, listColumn).toString();
    }
    return texts_->text(slotAt(row), listColumn).toString();
}

QString UnitListModel::shownText(int row, int listColumn) const
{
    return shownPart(texts_->text(slotAt(row), listColumn));
}

bool UnitListModel::adoptAllTexts()
{
    if (!allTexts_)
        return true;
    std::shared_ptr<const UnitTexts> all = allTexts_();
    std::optional<std::vector<UnitTexts::Slot>> among = slotsAmong(*all, *texts_, units_);
    if (!among)
        return false;
    texts_ = std::move(all);
    units_ = std::move(*among);
    allTexts_ = {};
    return true;
}

bool UnitListModel::completeTexts()
{
    if (!allTexts_)
        return true;
    if (!adoptAllTexts())
        return false;
    if (!units_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
    return true;
}

std::vector<int> UnitListModel::sortedOrder(const std::vector<int> &order) const
{
    if (!texts_ || order.empty())
        return order;
    // A counting sort over the column's ranks: stable, so equal texts keep the order they were
    // shown in, and linear in the rows shown.
    const UnitTexts::Ranks &ranks = texts_->ranks(sortColumn() + 1);
    const auto rankOf = [&](int i) { return ranks.ofSlot[units_[static_cast<size_t>(i)]]; };
    std::vector<size_t> next(ranks.distinct, 0);
    for (int i : order)
        ++next[rankOf(i)];
    size_t at = 0;
    const auto place = [&](size_t bucket) {
        const size_t count = next[bucket];
        next[bucket] = at;
        at += count;
    };
    if (sortOrder() == Qt::AscendingOrder)
        for (size_t b = 0; b < next.size(); ++b)
            place(b);
    else
        for (size_t b = next.size(); b-- > 0;)
            place(b);
    std::vector<int> sorted(order.size());
    for (int i : order)
        sorted[next[rankOf(i)]++] = i;
    return sorted;
}

void UnitListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= UnitColumnCount)
        return;
    completeTexts();
    keepSortedBy(column, order);
    reorderRows(sortedOrder(viewOrder()));
}

} // namespace rz
