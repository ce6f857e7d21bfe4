#pragma once
// 选择对方单位 of the printing window: the unit list comes to the front, and its next double click
// hands the unit over into the open document's counterparty fields.
#include <functional>

namespace rz {

class UnitListWindow;

// The printing window's command shows the unit list `mainWindow` gives: the open one, or one it
// opens (a session a request started has none). A failure to open it raises AppError.
void InstallCounterpartyChoice(std::function<UnitListWindow *()> mainWindow);

} // namespace rz
