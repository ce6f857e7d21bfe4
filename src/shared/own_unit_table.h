#pragma once
// The own units: table ZJDW of data/data.mdb, the one place that reads and writes it. An own
// unit is a short name; its details are the unit of that short name in khxx, and the users who
// belong to it name it in xtyh. Names compare as the tables compare them, letters without case.
// Failures are DbError exceptions.
#include "platform/program_folder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

// The own units' short names, in table order.
QStringList ReadOwnUnitNames(const QString &dbPath = MainDatabasePath());
// "*", then each name followed by "*": the session's list of own units.
QString OwnUnitListText(const QStringList &names);

// Adds an own unit; false, and nothing added, when one has that name already.
bool AddOwnUnit(const QString &name, const QString &dbPath = MainDatabasePath());

enum class OwnUnitRemoval {
    Removed,
    NoneChosen, // no name given: nothing deleted
    LastOne,    // the table holds one own unit or none: it stays, whatever was chosen
};
// Deletes the first own unit named `name`.
OwnUnitRemoval RemoveOwnUnit(const std::optional<QString> &name, const QString &dbPath = MainDatabasePath());

enum class OwnUnitRename {
    Renamed,           // the unit rows and users took the new name as well
    RenamedInListOnly, // another own unit keeps the old name, and with it its rows and users
    NotFound,          // no own unit has the old name: nothing changed
    NameExists,        // another own unit has the new name: nothing changed
    UnitExists,        // a unit other than the renamed one has the new short name: nothing changed
};

// Renames the first own unit named `from` (in table order) to `to`, together with the unit rows
// that hold its details (khxx.DWJC) and the users who belong to it (xtyh.DYDW), in one
// transaction: a failure part way leaves every table as it was. A change of letter case alone is
// a rename.
OwnUnitRename RenameOwnUnit(const QString &from, const QString &to, const QString &dbPath = MainDatabasePath());

} // namespace rz
