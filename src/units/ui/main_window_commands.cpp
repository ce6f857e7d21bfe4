/*
 * Runs main-window commands: the designer, the deletion of ticked units, help and the online
 * upgrade. Each reports through ui() message boxes titled 提示. The deletion shows an hourglass
 * through BusyPointer, which restores the cursor when it leaves scope, also on an exception.
 */
#include "units/ui/main_window_commands.h"

#include "designer/ui/designer_window.h"
#include "platform/program_folder.h"
#include "platform/ui/desktop_file.h"
#include "platform/ui_services.h"
#include "shared/unit_table.h"
#include "units/help_and_upgrade.h"
#include "units/status_picture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QWidget>

namespace rz {

namespace {

const QString kNoticeTitle = QStringLiteral("提示");

// The hourglass over the window for the length of a command.
class BusyPointer {
public:
    explicit BusyPointer(QWidget *window) : window_(window)
    {
        if (window_)
            window_->setCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (window_)
            window_->unsetCursor();
    }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    QWidget *window_;
};

} // namespace

void OpenDesignerWindow()
{
    // A new designer window at each call, created without a parent and shown without waiting.
    auto *designer = new DesignerWindow;
    designer->show();
}

void DeleteTickedUnits(QWidget *mainWindow, const QStringList &numbers, const std::function<void()> &refreshList)
{
    if (ui().message(QStringLiteral("确定将所有选中的单位信息删除吗？"), kNoticeTitle, MsgButtons::OkCancel,
                     MsgIcon::Information)
        != MsgResult::Ok)
        return;
    {
        // Scoped so the hourglass is gone before the closing message appears.
        BusyPointer busy(mainWindow);
        try {
            DeleteUnits(numbers);
        } catch (const AppError &e) {
            showFailure(e, QStringLiteral("操作失败！"));
            return;
        }
        if (refreshList)
            refreshList();
    }
    ui().message(QStringLiteral("操作完成!"), kNoticeTitle, MsgButtons::Ok, MsgIcon::Information);
}

void ShowHelp()
{
    if (QFileInfo::exists(HelpFilePath())) {
        OpenFileOrTell(HelpFilePath(),
                       {QStringLiteral("没有可以打开帮助文件的程序：\n") + QDir::toNativeSeparators(HelpFilePath()),
                        kNoticeTitle, MsgIcon::Exclamation});
        return;
    }
    // Without the help file, the maker's home page opens instead when it is an http or https
    // address.
    ui().message(QStringLiteral("无法找到帮助文件"), kNoticeTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    const QUrl home(MakerContact::fromInstallSettings().homePage.trimmed(), QUrl::StrictMode);
    if (IsOpenableMakerLink(home))
        QDesktopServices::openUrl(home);
}

bool StartOnlineUpgrade()
{
    const QString passPhrase = UpdaterPassPhrase();
    // The result is not checked: with no pass phrase nothing is written, and the token below is
    // nullopt as well.
    WriteUpdaterVersion(passPhrase);
    const std::optional<QString> token = UpdaterToken(QDate::currentDate(), passPhrase);
    const QFileInfo updater(UpdaterProgramPath());
    // A missing token, a missing or non-executable updater and a failed start all end in the same
    // message. The updater runs detached, with its own folder as the working directory.
    if (token && updater.isFile() && updater.isExecutable()
        && QProcess::startDetached(updater.absoluteFilePath(), {*token}, updater.absolutePath()))
        return true;
    ui().message(QStringLiteral("未找到升级服务程序!"), kNoticeTitle, MsgButtons::Ok, MsgIcon::Information);
    return false;
}

} // namespace rz
