// The main window's commands: what each menu item, the 新增 button and a double click on the
// list open or do. The windows they open check their own access and state.
#include "units/ui/unit_list_window.h"

#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/session_state.h"
#include "shared/ui/banner_strip.h"
#include "shared/unit_record.h"
#include "shared/unit_table.h"
#include "units/ui/about_box.h"
#include "units/ui/main_window_commands.h"
#include "units/ui/password_window.h"
#include "units/ui/printing_hand_over.h"
#include "units/ui/unit_data_commands.h"
#include "units/ui/unit_editor_window.h"
#include "units/ui/users_window.h"
#include "units/unit_columns.h"
#include "printing/ui/print_records_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace rz {

namespace {

// The items of the installable commands, with the entry behind each.
struct InstalledCommandItem {
    // Member pointers pair a menu action with its command slot, so one table drives both enabling
    // and connecting.
    QAction *UnitListMenus::*action;
    std::function<void(UnitListWindow &)> UnitListCommands::*command;
};
// Any of these commands may be left empty; its menu item is usable only while a function is
// installed.
constexpr InstalledCommandItem kInstalledCommandItems[] = {
    {&UnitListMenus::printRecords, &UnitListCommands::printRecords},
    {&UnitListMenus::backup, &UnitListCommands::backup},
    {&UnitListMenus::restore, &UnitListCommands::restore},
    {&UnitListMenus::importUnits, &UnitListCommands::importUnits},
    {&UnitListMenus::exportUnits, &UnitListCommands::exportUnits},
};

// The list column that shows a khxx column, 0 when none does.
int listColumnOf(const QString &field)
{
    // List columns run from 1 to UnitColumnCount; a field shown in column 3 gives 3, and 0 tells
    // the caller the field is not listed.
    for (int k = 1; k <= UnitColumnCount; ++k)
        if (UnitColumnField(k) == field)
            return k;
    return 0;
}

HandedUnit handedUnitAt(const UnitListModel *model, int row)
{
    // Column 1 holds the unit number; fields not shown in the list are handed over as empty
    // strings.
    return HandedUnitFromColumns(model->textAt(row, 1), [model, row](const QString &field) {
        const int k = listColumnOf(field);
        return k > 0 ? model->textAt(row, k) : QString();
    });
}

HandedUnit handedUnitOf(const UnitRecord &unit)
{
    // Takes every field from the record through kUnitColumns, so a unit from the editor is handed
    // over with fields the list may not show; an unknown field gives an empty string.
    return HandedUnitFromColumns(unit.number, [&unit](const QString &field) {
        for (const UnitColumn &c : kUnitColumns)
            if (field == QLatin1String(c.column))
                return unit.*c.member;
        return QString();
    });
}

} // namespace

// A function-local static built on the first call; an entry can be replaced or emptied later, and
// callers read it each time they use it.
UnitListCommands &UnitListWindowCommands()
{
    // Built commands are in place from the start.
    static UnitListCommands commands{
        .printRecords = [](UnitListWindow &) { ShowPrintRecordsBrowser(); },
        .backup = [](UnitListWindow &w) { BackupCommand(&w); },
        .restore = [](UnitListWindow &w) { RestoreCommand(&w); },
        .importUnits = [](UnitListWindow &w) { ImportUnitsCommand(&w); },
        .exportUnits = [](UnitListWindow &w) { ExportUnitsCommand(&w); },
    };
    return commands;
}

void UnitListWindow::enableInstalledCommands()
{
    // Enables each item exactly when its command holds a function; it also runs when the system
    // menu is about to show, so the state is current each time the menu opens.
    for (const InstalledCommandItem &item : kInstalledCommandItems)
        (menus_.*item.action)->setEnabled(static_cast<bool>(UnitListWindowCommands().*item.command));
}

void UnitListWindow::connectCommands()
{
    const UnitListMenus &m = menus_;
    for (const InstalledCommandItem &item : kInstalledCommandItems)
        connect(menus_.*item.action, &QAction::triggered, this, Guarded(this, [this, command = item.command] {
                    // Looked up when used: a command installed after the window was built counts.
                    if (const auto &run = UnitListWindowCommands().*command)
                        run(*this);
                }));
    connect(m.system, &QMenu::aboutToShow, this, &UnitListWindow::enableInstalledCommands);
    enableInstalledCommands();
    // Every command reaches the data files or opens a window that loads from them.
    auto command = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, Guarded(this, std::move(handler)));
    };
    command(m.ownUnitSettings, &UnitListWindow::editOwnUnit);
    command(m.designer, [] { OpenDesignerWindow(); });
    command(m.editUnit, &UnitListWindow::editCurrentUnit);
    command(m.printTicked, &UnitListWindow::handOverTicked);
    command(m.tickAll, [this] {
        // The override cursor is set before, and restored after, the whole model update.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        model_->setAllTicked(true);
        QApplication::restoreOverrideCursor();
    });
    command(m.untickAll, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        model_->setAllTicked(false);
        QApplication::restoreOverrideCursor();
    });
    command(m.deleteTicked, &UnitListWindow::deleteTicked);
    command(m.changePassword, [this] { OpenPasswordWindow(this); });
    command(m.userManagement, [this] { OpenUsersWindow(this); });
    command(m.helpContents, [] { ShowHelp(); });
    command(m.onlineUpgrade, [this] {
        // The main window closes only when StartOnlineUpgrade returns true.
        if (StartOnlineUpgrade())
            close();
    });
    command(m.about, [this] { OpenAboutBox(this); });
    connect(newButton_, &QPushButton::clicked, this, Guarded(this, &UnitListWindow::newUnit));
    connect(listView_, &QTableView::doubleClicked, this, Guarded(this, [this](const QModelIndex &index) {
                // A double click outside any row gives an invalid index and does nothing.
                if (index.isValid())
                    handOverRow(index.row());
            }));
}

void UnitListWindow::watchEditor(UnitEditorWindow *editor)
{
    if (!editor)
        return;
    // UniqueConnection stops an editor that is brought forward again from being connected twice,
    // which would reload the list or hand over twice per signal.
    connect(editor, &UnitEditorWindow::unitsChanged, this, &UnitListWindow::reloadUnits, Qt::UniqueConnection);
    connect(editor, &UnitEditorWindow::printRequested, this, &UnitListWindow::guardedHandOverEditorUnit,
            Qt::UniqueConnection);
}

void UnitListWindow::newUnit()
{
    BannerRefreshGuard(banner_);
    watchEditor(UnitEditorWindow::openForNewUnit(this));
}

void UnitListWindow::editCurrentUnit()
{
    // With an empty list nothing opens; with no current row the first row is used. The unit number
    // is read from column 1.
    if (model_->rowCount() == 0)
        return;
    const QModelIndex current = listView_->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    watchEditor(UnitEditorWindow::openForUnit(model_->textAt(row, 1), this));
}

void UnitListWindow::editOwnUnit()
{
    const QString ownUnit = Session().user.ownUnit;
    std::optional<QString> number;
    try {
        number = FindUnitNumberByShortName(ownUnit);
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败！"));
        return;
    }
    // A found own unit opens as an existing unit, which load then locks. Otherwise the user is
    // told, and a new editor gets the short name filled in, unless an editor is already open.
    if (number) {
        watchEditor(UnitEditorWindow::openForUnit(*number, this));
        return;
    }
    ui().message(QStringLiteral("没有找到自己单位信息!\n请新建单位信息并将单位简称命名为 '") + ownUnit
                     + QStringLiteral("'!"),
                 QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
    watchEditor(UnitEditorWindow::openForNewUnit(this, ownUnit));
}

void UnitListWindow::handOverRow(int row)
{
    // Ignores a row that is out of range.
    if (row < 0 || row >= model_->rowCount())
        return;
    HandOverUnitToPrinting(handedUnitAt(model_, row), HandOverSource::ListDoubleClick);
}

void UnitListWindow::handOverTicked()
{
    QList<HandedUnit> units;
    for (int row : model_->tickedRows())
        units << handedUnitAt(model_, row);
    HandOverTickedUnitsToPrinting(this, units);
}

void UnitListWindow::deleteTicked()
{
    QStringList numbers;
    for (int row : model_->tickedRows())
        numbers << model_->textAt(row, 1);
    // showAllUnits is passed for DeleteTickedUnits to call.
    DeleteTickedUnits(this, numbers, [this] { showAllUnits(); });
}

void UnitListWindow::guardedHandOverEditorUnit()
{
    // The editor's printRequested is connected without Guarded, so the guard is applied here.
    RunGuarded([this] { handOverEditorUnit(); });
}

void UnitListWindow::handOverEditorUnit()
{
    UnitEditorWindow *editor = UnitEditorWindow::openEditor();
    // The editor may have been closed since the signal; then nothing is handed over.
    if (!editor)
        return;
    // A refused save shows its own message and does not stop the hand-over.
    if (editor->saveBeforePrint())
        editor->save();
    // The boxes are read after any save, so a new unit is handed over with the number the save put
    // in the number box. They are also read before the close, while the editor still exists.
    HandOverUnitToPrinting(handedUnitOf(editor->unitInBoxes()), HandOverSource::UnitEditor);
    if (editor->closeAfterPrint())
        editor->close();
}

} // namespace rz
