#pragma once
// 选择对方单位 of the printing window: the unit list comes to the front, and its next double click
// hands the unit over into the open document's counterparty fields.
namespace rz {

class UnitListWindow;

// The printing window's command shows `list`, while it lives.
void InstallCounterpartyChoice(UnitListWindow *list);

} // namespace rz
