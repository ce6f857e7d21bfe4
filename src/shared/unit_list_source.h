#pragma once
// The units a CustomerListQuery finds in a data file, answered from the texts kept beside the
// unit table (see UnitTableStore) instead of a statement per search: the same units in the same
// order as a statement on khxx would give, at a fraction of its cost. The texts follow every
// change made through the unit table, and are read again after any other change.
#include "shared/unit_list_columns.h"
#include "shared/unit_texts.h"

#include <QFuture>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace rz {

// One unit as the list shows it: list columns 1..21 at index 0..20; NULL reads as "".
using UnitRow = std::array<QString, UnitColumnCount>;

// Found units: slots of the texts, in the query's order.
struct FoundUnits {
    std::shared_ptr<const UnitTexts> texts;
    std::vector<UnitTexts::Slot> units;
    // Set while `texts` hold only part of the units' texts (UnitListSource::findAtOnce): gives
    // every unit's texts, the same units known by the same rowids, waiting for them.
    std::function<std::shared_ptr<const UnitTexts>()> allTexts;
};

class UnitListSource {
public:
    // Failures (missing, foreign or damaged file) are DbError exceptions. Waits for texts being
    // read on their own thread.
    FoundUnits find(const QString &dbPath, const CustomerListQuery &query);
    // The same units at once: when every unit's texts are not read yet, they are read on a thread
    // of their own, and the units come with texts of the query's columns, every column for the
    // first `fullUnits` of them (allTexts set).
    FoundUnits findAtOnce(const QString &dbPath, const CustomerListQuery &query, int fullUnits);
    // Finishes when every unit's texts are read (at once when none are being read).
    QFuture<void> allTextsRead(const QString &dbPath);
    // The same units as rows of texts.
    std::vector<UnitRow> load(const QString &dbPath, const CustomerListQuery &query);
};

} // namespace rz
