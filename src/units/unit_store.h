#pragma once
// Reading, adding, changing and deleting one unit of khxx (data/data.mdb). Each change runs in
// one write transaction: it is stored whole or not at all.
#include "units/unit_record.h"

#include <QString>

#include <optional>

namespace rz {

// Which row the editor's next save writes: a new unit, or the unit it loaded or last saved.
// The unit is known by its number and by what it held then: a number can come back on another
// unit when the last unit is deleted and a new one added meanwhile.
struct UnitEditTarget {
    std::optional<QString> editingNumber; // none: the next save adds a unit
    UnitRecord stored;                    // the unit as loaded or last saved
    bool isNew() const { return !editingNumber.has_value(); }
    static UnitEditTarget newUnit() { return {}; }
    static UnitEditTarget unit(const UnitRecord &stored) { return {stored.number, stored}; }
};

// Jet's number for a row changed by someone else since it was read.
inline constexpr int kUnitChangedElsewhere = 3197;

struct UnitSaveOutcome {
    bool saved = false;
    QString number;      // the number stored (a new unit's is allocated by the save)
    UnitRecord stored;   // the row as stored, the target of the next save
    int errorNumber = 0; // for the standard failure message when not saved
    QString reason;
};

// The row whose BH equals number; none when there is no such row. Empty columns read as "".
// Database errors are DbError.
std::optional<UnitRecord> LoadUnit(const QString &number);

// The number a new unit would get now.
QString ProposeCustomerNumber();

// Adds the unit under a number allocated inside the transaction (record.number is ignored), or
// changes the row of target's number and no other, and only while it still holds what the
// target stored. A row that is no longer there or no longer the same, or any database failure,
// leaves the table as it was and gives the reason.
UnitSaveOutcome SaveUnit(const UnitRecord &record, const UnitEditTarget &target);

// Deletes the unit with this number; false when there was none. Database errors are DbError.
bool DeleteUnit(const QString &number);

} // namespace rz
