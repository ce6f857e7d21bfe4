#include "rz_test.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>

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
}

int runTests(QObject &tests, int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const qsizetype at = args.indexOf(QStringLiteral("-except"));
    if (at < 1 || at + 1 >= args.size())
        return QTest::qExec(&tests, argc, argv);
    const QStringList except = args.at(at + 1).split(u',');
    args.remove(at, 2);
    // Qt Test's own functions around the cases run by themselves.
    const QStringList around{QStringLiteral("initTestCase"), QStringLiteral("initTestCase_data"),
                             QStringLiteral("cleanupTestCase"), QStringLiteral("init"), QStringLiteral("cleanup")};
    const QMetaObject *meta = tests.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && !name.endsWith(QStringLiteral("_data")) && !around.contains(name)
            && !except.contains(name))
            args << name;
    }
    return QTest::qExec(&tests, args);
}

TempProgramFolder::TempProgramFolder()
{
    ProgramFolder::setOverride(dir_.path());
    ProgramFolder::seedFromShipped();
}

TempProgramFolder::~TempProgramFolder() { ProgramFolder::setOverride(QString()); }

} // namespace rz::test
