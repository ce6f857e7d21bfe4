#include "startup/ui/program_start.h"

#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/registry_store.h"
#include "platform/ui_services.h"
#include "platform/ui/chinese_translations.h"
#include "platform/request_channel.h"
#include "platform/request_topics.h"
#include "shared/product.h"
#include "startup/launch_request.h"
#include "startup/shell_registration.h"
#include "startup/ui/login_window.h"
#include "startup/ui/request_reception.h"
#include "startup/ui/start_probe.h"
#include "units/ui/counterparty_choice.h"
#include "units/ui/unit_list_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace rz {

namespace {

// Half a second after the start: the installed path and version in the registry store, then the
// desktop's entries in a thread of its own, as the desktop's tools take a while and the login
// must not wait for them. The end of the program waits a moment for a run under way.
void scheduleShellRegistration()
{
    QTimer::singleShot(500, qApp, [] {
        RegisterInstalledProgram(QCoreApplication::applicationFilePath(), GetProductTitle());
        QFile iconFile(QStringLiteral(":/icons/app.png"));
        const QByteArray icon = iconFile.open(QIODevice::ReadOnly) ? iconFile.readAll() : QByteArray();
        QThread *worker = QThread::create([program = QCoreApplication::applicationFilePath(), title = GetProductTitle(),
                                           icon, places = ShellPlaces::current()] {
            RegisterWithDesktop(program, title, icon, places, ShellTools::system());
        });
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, worker, [worker] { worker->wait(3000); });
        worker->start(QThread::LowPriority);
    });
}

QPointer<UnitListWindow> &theMainWindow()
{
    static QPointer<UnitListWindow> main;
    return main;
}

void adoptMainWindow(UnitListWindow *main)
{
    theMainWindow() = main;
    // Closing the main window ends the program at once, whatever other windows are open.
    QObject::connect(main, &QObject::destroyed, [] { QCoreApplication::exit(0); });
}

} // namespace

void ConnectMainWindow(LoginWindow *login)
{
    QObject::connect(login, &LoginWindow::mainWindowOpened, qApp, &adoptMainWindow);
    InstallCounterpartyChoice([] {
        if (!theMainWindow())
            adoptMainWindow(OpenMainWindow());
        return theMainWindow().data();
    });
}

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
    // ends without showing anything; its status says whether the running instance took it.
    RequestChannel channel(RequestChannelPlaceFor(ProgramFolder::path()));
    if (channel.open() == RequestChannel::Role::Client)
        return HandRequestTextOver(channel.place().socketPath, RequestTopicOrder(),
                                   HandOverText(arguments, QDir::currentPath()))
                   ? 0
                   : 1;

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    InstallFontSubstitutions();
    InstallChineseLocale();
    InstallProgramUi();
    ProgramFolder::seedFromShipped();
    ShowRegistryNotice();
    InstallRequestTopicHandlers();

    auto *login = new LoginWindow;
    ConnectMainWindow(login);
    login->show();
    if (!login->load())
        return 1;
    ProbeLoginWindow(login);
    scheduleShellRegistration();
    if (!arguments.isEmpty()) {
        const QString text = HandOverText(arguments, QDir::currentPath());
        login->receiveRequest(ReadReceivedText(text, RequestSource::CommandLine, [] { return ui().clipboardText(); }));
    }
    return app.exec();
}

} // namespace rz
