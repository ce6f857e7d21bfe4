#pragma once
// Rules of the main unit list's commands. Plain code; the main window asks, shows and refreshes
// (the units themselves are read and deleted through the unit table, shared/unit_table.h).
#include "shared/session_state.h"

namespace rz {

// 用户管理 is offered to administrators only; the window checks again when it opens.
inline bool IsUserManagementOffered(const CurrentUser &user) { return user.isAdministrator(); }

} // namespace rz
