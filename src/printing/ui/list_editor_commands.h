#pragma once
// Plugs the list editors into the printing window's commands: the "…" beside 己方单位, beside
// 单据名称 and beside each list field.
namespace rz {

void InstallPrintingWindowListEditors();

} // namespace rz
