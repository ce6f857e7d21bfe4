#include "startup/ui/program_start.h"

#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/registry_store.h"
#include "platform/ui_services.h"
#include "platform/ui/chinese_translations.h"
#include "platform/ui/qt_ui_services.h"
#include "printing/ui/list_editor_commands.h"
#include "printing/ui/printing_window_print.h"
#include "shared/product.h"
#include "startup/ui/login_window.h"
#include "units/ui/unit_list_window.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace rz {

namespace {

// Start-up measurement and the start-up test: with RARIZAVEZEV_STARTUP_PROBE set, the program
// prints one line once the login window is on the screen, and ends.
void probeLoginWindow(QWidget *login)
{
    QWindow *window = login->windowHandle();
    if (!window || !window->isExposed()) {
        QTimer::singleShot(1, login, [login] { probeLoginWindow(login); });
        return;
    }
    std::puts("login window shown");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

void ShowRegistryNotice()
{
    RegistryStore::checkFile();
    const QString notice = RegistryStore::takeSetAsideNotice();
    if (!notice.isEmpty())
        ui().message(notice, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Exclamation);
}

int RunProgram(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("RariZavezev"));
    QApplication::setApplicationDisplayName(GetProductTitle());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    InstallFontSubstitutions();
    InstallChineseTranslations();
    setUi(std::make_unique<QtUiServices>());
    ProgramFolder::seedFromShipped();
    ShowRegistryNotice();
    InstallPrintingWindowPrintCommands();
    InstallPrintingWindowListEditors();

    auto *login = new LoginWindow;
    // Closing the main window ends the program at once, whatever other windows are open.
    QObject::connect(login, &LoginWindow::mainWindowOpened, &app, [](UnitListWindow *main) {
        QObject::connect(main, &QObject::destroyed, [] { QCoreApplication::exit(0); });
    });
    login->show();
    if (!login->load())
        return 1;
    if (qEnvironmentVariableIsSet("RARIZAVEZEV_STARTUP_PROBE"))
        QTimer::singleShot(0, login, [login] { probeLoginWindow(login); });
    return app.exec();
}

} // namespace rz
