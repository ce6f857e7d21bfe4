#include "startup/ui/program_start.h"

#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/registry_store.h"
#include "platform/ui_services.h"
#include "platform/ui/chinese_translations.h"
#include "platform/request_channel.h"
#include "platform/request_topics.h"
#include "printing/ui/printing_window_print.h"
#include "shared/product.h"
#include "startup/launch_request.h"
#include "startup/ui/login_window.h"
#include "startup/ui/request_reception.h"
#include "startup/ui/start_probe.h"
#include "units/ui/unit_list_window.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

namespace rz {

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
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    // One instance per user and program folder: a later start hands its command line over and
    // ends without showing anything.
    RequestChannel channel(RequestChannelPlaceFor(ProgramFolder::path()));
    if (channel.open() == RequestChannel::Role::Client) {
        HandRequestTextOver(channel.place().socketPath, RequestTopicOrder(),
                            HandOverText(arguments, QDir::currentPath()));
        return 0;
    }

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    InstallFontSubstitutions();
    InstallChineseTranslations();
    InstallProgramUi();
    ProgramFolder::seedFromShipped();
    ShowRegistryNotice();
    InstallPrintingWindowPrintCommands();
    InstallRequestTopicHandlers();

    auto *login = new LoginWindow;
    // Closing the main window ends the program at once, whatever other windows are open.
    QObject::connect(login, &LoginWindow::mainWindowOpened, &app, [](UnitListWindow *main) {
        QObject::connect(main, &QObject::destroyed, [] { QCoreApplication::exit(0); });
    });
    login->show();
    if (!login->load())
        return 1;
    ProbeLoginWindow(login);
    if (!arguments.isEmpty()) {
        const QString text = HandOverText(arguments, QDir::currentPath());
        login->receiveRequest(ReadReceivedText(text, RequestSource::CommandLine, [] { return ui().clipboardText(); }));
    }
    return app.exec();
}

} // namespace rz
