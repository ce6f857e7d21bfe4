#pragma once
// The main window's commands that move unit data in and out: 单位信息导出到EXCEL,
// 从EXCEL导入单位信息, 数据备份 and 数据恢复. They ask through the ui() layer and show what
// happened; the work is done by the plain code in unit_sheets.h and data_backup.h.

namespace rz {

class UnitListWindow;

// Writes the units the search boxes select to a workbook the user names and opens it with the
// desktop's program for it.
void ExportUnitsCommand(UnitListWindow *window);
// Reads units from a workbook or CSV file into the list, and on OK saves them as new units.
void ImportUnitsCommand(UnitListWindow *window);
// Backs up data.mdb and, if the user wants, Record.mdb to files the user names.
void BackupCommand(UnitListWindow *window);
// Restores the units, documents, purposes and own units from a data backup, then, if the user
// wants, the print records; refreshes the list.
void RestoreCommand(UnitListWindow *window);

} // namespace rz
