#pragma once
// Commands of the main unit list that act on data.mdb: deleting the ticked units and finding
// the logged-in user's own unit. Plain code; the main window asks, shows and refreshes.
#include "shared/session_state.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

// Deletes the khxx rows with these numbers (BH) in one transaction: a failure part way deletes
// none of them (DbError). Numbers without a row are passed over. Returns the rows deleted.
qint64 DeleteUnits(const QStringList &numbers, const QString &dbPath);

// The number (BH) of the first unit whose short name (DWJC) is shortName; nullopt when none.
std::optional<QString> FindUnitNumberByShortName(const QString &shortName, const QString &dbPath);

// 用户管理 is offered to administrators only; the window checks again when it opens.
inline bool IsUserManagementOffered(const CurrentUser &user) { return user.isAdministrator(); }

} // namespace rz
