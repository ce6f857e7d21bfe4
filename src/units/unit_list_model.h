#pragma once
// The rows of the unit list (ListView1): 21 text columns, a tick box on the first, and the
// headers with their captions. The model holds the found units as slots of the unit texts and
// makes the texts of the rows the view asks for, so a list of any length costs what its first
// screen costs; a text longer than any column shows is handed to the views cut (textAt gives
// it whole). Sorting is off until the first header click; from then on every refill comes
// in sorted by the clicked column, as the list keeps itself sorted. Sorting goes by cached
// collation ranks of the column, never by comparing texts.
#include "shared/checkable_list_model.h"
#include "shared/unit_list_source.h"

#include <functional>
#include <memory>
#include <vector>

namespace rz {

class UnitListModel : public CheckableListModel {
    Q_OBJECT
public:
    explicit UnitListModel(QObject *parent = nullptr);

    // Empties the list (ticks are lost with the rows).
    void clear();
    // Appends found units after those held (sorted in when sorting is on).
    void appendUnits(FoundUnits found);
    // Appends rows of texts, as the spreadsheet import shows its rows before saving them.
    void appendRows(std::vector<UnitRow> rows);
    qint64 unitCount() const { return static_cast<qint64>(units_.size()); }
    // The whole text of a row's column; from every unit's texts, waiting for them, when the list
    // holds part of them.
    QString textAt(int row, int listColumn) const;

    // Whether the list holds part of its units' texts.
    bool partial() const { return static_cast<bool>(allTexts_); }
    // Takes every unit's texts in place of the part held, waiting for them; rows, order and ticks
    // stay. False when a unit listed is not among them (the table changed meanwhile): the list
    // then keeps what it has and wants filling again.
    bool completeTexts();

    // Stable sort of the shown rows by the column's text; turns sorting on for later refills.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString shownText(int row, int listColumn) const override;
    bool adoptAllTexts();
    UnitTexts::Slot slotAt(int row) const { return units_[static_cast<size_t>(itemAt(row))]; }
    void takeOver(FoundUnits found);
    void append(std::vector<UnitTexts::Slot> more);
    void keepOwnCopy();
    // The view order sorted by the kept sort column, equal texts keeping their place in `order`.
    std::vector<int> sortedOrder(const std::vector<int> &order) const;

    std::shared_ptr<const UnitTexts> texts_;
    std::shared_ptr<UnitTexts> ownTexts_;                        // texts_ when the rows were handed over as texts
    std::function<std::shared_ptr<const UnitTexts>()> allTexts_; // while texts_ hold part of them
    std::vector<UnitTexts::Slot> units_;                         // the list's items, in the order they came
};

} // namespace rz
