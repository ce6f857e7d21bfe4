#pragma once
// Renaming an own unit where every table names it: the own-unit list (ZJDW), the unit rows that
// hold its details (khxx.DWJC) and the users who belong to it (xtyh.DYDW).
#include <QString>

namespace rz {

enum class OwnUnitRename {
    Renamed,           // the unit rows and users took the new name as well
    RenamedInListOnly, // another own unit keeps the old name, and with it its rows and users
    NotFound,          // no own unit has the old name: nothing changed
    NameExists,        // another own unit has the new name: nothing changed
    UnitExists,        // a unit other than the renamed one has the new short name: nothing changed
};

// Renames the first own unit named `from` (in table order) to `to` in data.mdb, in one
// transaction: a failure part way leaves every table as it was. Names compare as the tables
// do, without regard to case, so a change of case alone is a rename.
OwnUnitRename RenameOwnUnit(const QString &from, const QString &to);

} // namespace rz
