// The real program binary, started as a user starts it, reaches the login window and registers
// its installed path and version.
#include "program_instance.h"
#include "rz_test.h"

#include "shared/product.h"
#include "shared/registry_access.h"

#include <QFileInfo>
#include <QProcess>

using namespace rz;

class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void startsAtTheLoginWindow()
    {
        // The binary is looked for beside the test executable. The check fails with the path in
        // its message when the file is missing or cannot be executed.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/RariZavezev");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QTemporaryDir home;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RARIZAVEZEV_HOME", home.path());
        // The home variable points the program at the temporary folder, so no real installation is
        // touched. With the probe variable set, the test expects the process to end by itself with
        // code 0 after printing exactly one line. The offscreen platform lets it run where no
        // display exists.
        env.insert("RARIZAVEZEV_STARTUP_PROBE", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(program, {});
        QVERIFY(process.waitForFinished(60000)); // seconds; far longer only when hung
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput().trimmed(), QByteArray("login window shown"));
        // The start-up steps ran on the program folder it was given.
        QVERIFY(QFileInfo(home.filePath("data/data.mdb")).isFile());
        QVERIFY(QFileInfo(home.filePath("Temp")).isDir());
    }

    void startRegistersTheInstalledProgram()
    {
        QTemporaryDir home;
        test::ProgramInstance program(home.path());
        program.start();
        // The registry values may appear after "ready", so each comparison below is retried for up
        // to 30 s.
        QVERIFY(!program.waitForLine(QStringLiteral("ready"), 30000).isEmpty());
        auto stored = [](const QString &name) {
            return ReadRegistryString(RegistryRoot::LocalMachine, QStringLiteral("Software\\RariZavezev"), name)
                .value_or(QString());
        };
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("Path")),
                                  QFileInfo(test::ProgramInstance::program()).canonicalFilePath(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("Version")), GetProductTitle(), 30000);
    }
};

RZ_TEST_MAIN(TestProgramStart)
#include "tst_program_start.moc"
