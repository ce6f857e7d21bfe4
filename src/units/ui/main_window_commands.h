#pragma once
// The commands of the main unit list's menus that act on their own (the windows they open have
// their own openers): the designer, deleting the ticked units, help and the online upgrade.
#include <QStringList>

#include <functional>

class QWidget;

namespace rz {

// 单据设计器: a new designer window; it deletes itself when closed.
void OpenDesignerWindow();

// 删除选中单位: asks, deletes the ticked units (numbers) in one transaction, refreshes the
// list through refreshList (全部) and reports "操作完成!". A database failure deletes none.
void DeleteTickedUnits(QWidget *mainWindow, const QStringList &numbers, const std::function<void()> &refreshList);

// 使用帮助: the help file through the desktop, or a message when the desktop has nothing to
// open it with; without the file a message and the maker's home page.
void ShowHelp();

// 在线升级: writes the version for the updater and starts it with today's token. True when the
// updater runs and the main window is to close; otherwise "未找到升级服务程序!" was shown.
bool StartOnlineUpgrade();

} // namespace rz
