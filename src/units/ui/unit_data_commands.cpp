/*
 * Runs the four data commands as dialogs around the plain functions of unit_sheets.h and
 * data_backup.h. Each database or file step runs inside a BusyCursor, and the long ones also
 * inside a ProgressHolder. The holder's step callback moves the bar and keeps the window painting.
 * Both undo themselves when their scope ends, including when an AppError leaves it. Every AppError
 * is caught in the command and shown through showFailure, and every cancelled dialog ends the
 * command without a message.
 */
#include "units/ui/unit_data_commands.h"

#include "platform/program_folder.h"
#include "platform/sheet_cell.h"
#include "platform/ui/desktop_file.h"
#include "platform/ui_services.h"
#include "units/data_backup.h"
#include "units/unit_sheets.h"
#include "units/ui/unit_list_window.h"
#include "units/user_accounts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>

namespace rz {

namespace {

const QString kTitle = QStringLiteral("提示");
const QString kBackupTitle = QStringLiteral("岚木打印助手备份数据文件");
const QString kBackupFilter = QStringLiteral("岚木打印助手备份数据文件 (*.bak)");

// The hourglass for the length of a command.
class BusyCursor {
public:
    // The destructor restores the cursor on every exit from the scope, an AppError included.
    explicit BusyCursor(QWidget *window) : window_(window) { window_->setCursor(Qt::WaitCursor); }
    ~BusyCursor() { window_->unsetCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    QWidget *window_;
};

// The progress holder picLOAD with its bar ProgressBar1, shown in the status bar while a long
// step runs; paints go on, typing and clicks wait.
class ProgressHolder {
public:
    explicit ProgressHolder(UnitListWindow *window) : holder_(new QFrame(window))
    {
        holder_->setObjectName(QStringLiteral("picLOAD"));
        auto *layout = new QHBoxLayout(holder_);
        layout->setContentsMargins(0, 0, 0, 0);
        bar_ = new QProgressBar(holder_);
        bar_->setObjectName(QStringLiteral("ProgressBar1"));
        bar_->setRange(0, 100);
        layout->addWidget(bar_);
        window->statusBar()->addPermanentWidget(holder_);
        holder_->show();
    }
    // Deleting the frame also removes it from the status bar, so a later command adds a fresh one.
    ~ProgressHolder() { delete holder_; }
    ProgressHolder(const ProgressHolder &) = delete;
    ProgressHolder &operator=(const ProgressHolder &) = delete;

    // The callback holds this, so it may only be called while the holder lives.
    PercentDone step()
    {
        return [this](int percent) {
            bar_->setValue(percent);
            // Paint and timer events run between steps, while clicks and keys are held back until
            // the step ends.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    QFrame *holder_;
    QProgressBar *bar_ = nullptr;
};

// The cursor and the bar are gone before the failure message shows, since both die when the try
// block is left.
bool saveImported(UnitListWindow *window, ImportedUnits &units)
{
    try {
        BusyCursor busy(window);
        ProgressHolder progress(window);
        SaveImportedUnits(units, MainDatabasePath(), progress.step());
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败"), MsgIcon::Information);
        return false;
    }
    return true;
}

} // namespace

void ExportUnitsCommand(UnitListWindow *window)
{
    try {
        const UnitSelection selection =
            UnitExportSelection(window->categoryBox()->currentText(), window->searchBox()->text());
        qint64 count = 0;
        {
            // The count has its own scope, so the hourglass ends before the message or the file
            // dialog appears.
            BusyCursor busy(window);
            count = CountUnitsToExport(selection, MainDatabasePath());
        }
        if (count == 0) {
            ui().message(QStringLiteral("没有可以导出的记录！"), QStringLiteral("错误提示"), MsgButtons::Ok,
                         MsgIcon::Exclamation);
            return;
        }
        std::optional<QString> path =
            ui().saveFile({QStringLiteral("单位信息导出到EXCEL"), QStringLiteral("Excel 工作簿 (*.xlsx)"), QString(),
                           QStringLiteral("单位信息.xlsx")});
        if (!path)
            return;
        // A name without a suffix gets one: 单位信息 becomes 单位信息.xlsx, while a.xls is kept as typed.
        if (QFileInfo(*path).suffix().isEmpty())
            *path += QStringLiteral(".xlsx");
        {
            BusyCursor busy(window);
            ProgressHolder progress(window);
            ExportUnitsToSheet(selection, MainDatabasePath(), *path, progress.step());
        }
        OpenFileOrTell(*path, {QStringLiteral("单位信息已导出到:\n") + *path, kTitle, MsgIcon::Information});
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败"), MsgIcon::Information);
    }
}

// The file dialog comes first, and nothing in the list changes until the file has been read.
void ImportUnitsCommand(UnitListWindow *window)
{
    const std::optional<QString> path =
        ui().openFile({QStringLiteral("选择单位信息数据文件"), QStringLiteral("单位信息数据文件 (*.xls *.xlsx *.csv)"),
                       QString(), QString()});
    if (!path)
        return;
    // This is optional because the units are built inside the try but used after it.
    std::optional<ImportedUnits> units;
    try {
        BusyCursor busy(window);
        units.emplace(ReadUnitSheet(*path, MainDatabasePath()));
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败"), MsgIcon::Information);
        return;
    }
    // The list shows the units read, without numbers, while the user decides.
    window->model()->clear();
    window->model()->appendUnits(units->shownUnits());
    const bool save =
        ui().message(QStringLiteral("保存导入的单位资料吗？"), kTitle, MsgButtons::OkCancel, MsgIcon::Information)
        == MsgResult::Ok;
    // A failed save returns before reloadUnits, which leaves the read units in the list. On
    // Cancel, reloadUnits puts the stored units back without a message.
    if (save && !saveImported(window, *units))
        return; // nothing was saved; the list shows what was read
    window->reloadUnits();
    if (save)
        ui().message(QStringLiteral("保存成功！"), QStringLiteral("操作成功"), MsgButtons::Ok, MsgIcon::Information);
}

void BackupCommand(UnitListWindow *window)
{
    if (ui().message(QStringLiteral("确定备份系统数据吗？"), kTitle, MsgButtons::OkCancel, MsgIcon::Information)
        != MsgResult::Ok)
        return;
    try {
        // The stamp is written before the save dialog, so a cancelled dialog still leaves it in
        // place.
        StampBackupVersion(MainDatabasePath());
        const std::optional<QString> dataBackup =
            ui().saveFile({kBackupTitle, kBackupFilter, QString(), kDataBackupName});
        if (!dataBackup)
            return;
        {
            BusyCursor busy(window);
            BackUpDatabase(MainDatabasePath(), *dataBackup);
        }
        ui().message(QStringLiteral("系统数据已经备份到:\n") + *dataBackup, kTitle, MsgButtons::Ok,
                     MsgIcon::Exclamation);
        if (ui().message(QStringLiteral("需要备份打印记录吗？"), kTitle, MsgButtons::OkCancel, MsgIcon::Information)
            == MsgResult::Ok) {
            const std::optional<QString> recordBackup = ui().saveFile(
                {QStringLiteral("岚木打印助手打印记录备份数据文件"),
                 QStringLiteral("岚木打印助手打印记录备份数据文件 (*.bak)"), QString(), kRecordBackupName});
            // Cancelling here also skips the template reminder below; the data backup is already
            // written.
            if (!recordBackup)
                return;
            {
                BusyCursor busy(window);
                BackUpDatabase(RecordDatabasePath(), *recordBackup);
            }
            ui().message(QStringLiteral("打印记录数据已经备份到:\n") + *recordBackup, kTitle, MsgButtons::Ok,
                         MsgIcon::Exclamation);
        }
        ui().message(QStringLiteral("模板格式请在设计器内备份!"), kTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (const AppError &e) {
        // A failure at any step ends the command, and backups written before it stay.
        showFailure(e, QStringLiteral("备份操作失败"), MsgIcon::Information);
    }
}

// Nothing is touched until the user confirms and picks a file whose name passes IsDataBackupPath.
void RestoreCommand(UnitListWindow *window)
{
    if (ui().message(QStringLiteral("将删除所有数据,并从备份文件内恢复,确定吗？"), kTitle, MsgButtons::OkCancel,
                     MsgIcon::Information)
        != MsgResult::Ok)
        return;
    const std::optional<QString> dataBackup = ui().openFile({kBackupTitle, kBackupFilter, QString(), kDataBackupName});
    if (!dataBackup)
        return;
    if (!IsDataBackupPath(*dataBackup)) {
        ui().message(QStringLiteral("文件选择错误!请选择系统默认的备份文件名!"), kTitle, MsgButtons::Ok,
                     MsgIcon::Exclamation);
        return;
    }
    try {
        BusyCursor busy(window);
        RestoreDataBackup(*dataBackup, MainDatabasePath(), RestoreStagingPath());
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("恢复操作失败"), MsgIcon::Information);
        return;
    }
    // The units are restored from here on: a failed records restore still shows them in the list.
    // A cancelled records dialog ends the command silently, as every cancelled dialog does.
    bool recordsFailed = false;
    if (ui().message(QStringLiteral("数据恢复成功!需要恢复打印记录数据吗？"), kTitle, MsgButtons::OkCancel,
                     MsgIcon::Information)
        == MsgResult::Ok) {
        const std::optional<QString> recordBackup =
            ui().openFile({kBackupTitle, kBackupFilter, QString(), kRecordBackupName});
        if (!recordBackup)
            return; // a cancelled dialog ends the command silently
        if (IsRecordBackupPath(*recordBackup)) {
            try {
                BusyCursor busy(window);
                RestoreRecordBackup(*recordBackup, RecordDatabasePath());
                ui().message(QStringLiteral("打印记录数据恢复成功!"), kTitle, MsgButtons::Ok, MsgIcon::Exclamation);
            } catch (const AppError &e) {
                showFailure(e, QStringLiteral("恢复操作失败"), MsgIcon::Information);
                recordsFailed = true;
            }
        } else {
            // A wrong records file name is reported, but the command still ends with the data
            // success message and a reload.
            ui().message(QStringLiteral("打印记录数据恢复失败!因未选择系统默认的打印记录备份文件名!"), kTitle,
                         MsgButtons::Ok, MsgIcon::Exclamation);
        }
    }
    // recordsFailed only holds back this final message; the list is reloaded either way.
    if (!recordsFailed)
        ui().message(QStringLiteral("数据恢复成功!\n用户列表需手动重新编辑!"), kTitle, MsgButtons::Ok,
                     MsgIcon::Exclamation);
    window->reloadUnits();
}

} // namespace rz
