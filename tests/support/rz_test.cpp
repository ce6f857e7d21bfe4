#include "rz_test.h"

#include "platform/desktop_opener.h"

#include <QDir>
#include <QFile>

namespace rz::test {

QString shippedFolder()
{
    const QByteArray env = qgetenv("RARIZAVEZEV_SHIPPED");
    return env.isEmpty() ? QString::fromUtf8(RZ_SHIPPED_DIR) : QString::fromLocal8Bit(env);
}

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RARIZAVEZEV_SHIPPED", shippedFolder().toLocal8Bit());
    // Keep the per-user registry store and XDG entries of tests away from the real home.
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    // The request channel's socket too: a program a test starts never meets another test's.
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // Files are never handed to the machine's desktop: as on the offscreen platform, no program
    // opens them. A test that wants an opener puts its own stand-in.
    rz::DesktopFileOpener() = [](const QString &, const rz::OpenedReport &report) { report(false); };
}

TempProgramFolder::TempProgramFolder()
{
    ProgramFolder::setOverride(dir_.path());
    ProgramFolder::seedFromShipped();
}

TempProgramFolder::~TempProgramFolder() { ProgramFolder::setOverride(QString()); }

} // namespace rz::test
