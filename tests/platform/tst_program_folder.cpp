/*
 * Checks where ProgramFolder places the user's folder and the shipped files, taking each case from
 * environment variables. It also checks that re-running the build's shipped-files step, followed
 * by reseeding, leaves a used folder unchanged. snapshot hashes every file so two states compare
 * by content. copyTree makes a private copy of the shipped files that the step can rewrite.
 * EnvSetting sets a variable for one scope and restores it, and each slot makes its settings
 * before asking ProgramFolder for a path.
 */
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>

using namespace rz;

namespace {

// Every file below a folder with its content hash, so two snapshots compare byte for byte.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keys are paths relative to the folder with a leading slash, such as "/data/data.mdb"; values
    // are SHA-256 hashes.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that can't be opened is left out of the snapshot.
        if (f.open(QIODevice::ReadOnly))
            files.insert(path.mid(folder.size()), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        // The parent folder is made first. The copy stops at the first failure and reports false.
        if (!QDir().mkpath(QFileInfo(dst).path()) || !QFile::copy(src, dst))
            return false;
    }
    return true;
}

// Sets or clears an environment variable for one scope.
class EnvSetting {
public:
    EnvSetting(const char *name, const QString &value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        // A null QString unsets the variable, while an empty non-null one sets it to empty.
        if (value.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, value.toLocal8Bit());
    }
    ~EnvSetting()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // Copying is deleted so that no two destructors restore the same variable.
    EnvSetting(const EnvSetting &) = delete;
    EnvSetting &operator=(const EnvSetting &) = delete;

private:
    const char *name_;
    QByteArray old_;
    bool had_;
};

} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void resolvesToTheUsersFolder_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("xdgData");
        QTest::addColumn<QString>("expected");
        // The trailing slash is dropped, so "/srv/rz/" yields "/srv/rz", and XDG_DATA_HOME is
        // ignored.
        QTest::newRow("RARIZAVEZEV_HOME wins") << "/srv/rz/" << "/x/share" << "/srv/rz";
        // Without RARIZAVEZEV_HOME, "rarizavezev" is appended to XDG_DATA_HOME.
        QTest::newRow("XDG data folder") << QString() << "/x/share" << "/x/share/rarizavezev";
        QTest::newRow("default data folder") << QString() << QString() << QDir::homePath() + "/.local/share/rarizavezev";
        // clang-format on
    }
    void resolvesToTheUsersFolder()
    {
        QFETCH(QString, home);
        QFETCH(QString, xdgData);
        QFETCH(QString, expected);
        EnvSetting homeVar("RARIZAVEZEV_HOME", home);
        EnvSetting xdgVar("XDG_DATA_HOME", xdgData);
        QCOMPARE(ProgramFolder::defaultPath(), expected);
    }

    void shippedFolderIsApartFromProgramAndData()
    {
        // Clearing both variables makes the shipped folder fall back to one found next to the
        // executable.
        EnvSetting shippedVar("RARIZAVEZEV_SHIPPED", QString());
        EnvSetting homeVar("RARIZAVEZEV_HOME", QString());
        const QString shipped = ProgramFolder::shippedFolder();
        // cleanPath resolves the "..", so /opt/x/bin gives /opt/x/share/rarizavezev.
        QCOMPARE(shipped, QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/rarizavezev"));
        QVERIFY(ProgramFolder::defaultPath() != QCoreApplication::applicationDirPath());
        QVERIFY(ProgramFolder::defaultPath() != shipped);
    }

    // The build's shipped-files step, run again after a change, leaves a used program folder as it was;
    // so does the seeding of the next start.
    void rebuildLeavesUsedProgramFolderAsItIs()
    {
        const QString mkshipped = qEnvironmentVariable("RZ_MKSHIPPED");
        const QString schemaDir = qEnvironmentVariable("RZ_SCHEMA_DIR");
        // Each rule is a "schema|target" pair, with the pairs separated by commas.
        const QStringList rules = qEnvironmentVariable("RZ_SHIPPED_RULES").split(u',', Qt::SkipEmptyParts);
        if (mkshipped.isEmpty() || rules.isEmpty())
            QSKIP("run under CTest, which names the shipped-files step");

        QTemporaryDir root;
        const QString shipped = root.path() + "/share/rarizavezev";
        // The shipped files are copied so that the step rewrites this copy and not the real
        // shipped folder.
        QVERIFY(copyTree(test::shippedFolder(), shipped));
        EnvSetting shippedVar("RARIZAVEZEV_SHIPPED", shipped);
        EnvSetting homeVar("RARIZAVEZEV_HOME", QString());
        EnvSetting xdgVar("XDG_DATA_HOME", root.path() + "/xdg");
        const QString folder = ProgramFolder::defaultPath();
        QCOMPARE(folder, root.path() + "/xdg/rarizavezev");
        ProgramFolder::setOverride(folder);
        ProgramFolder::seedFromShipped();

        // Use it: a registered template and its file.
        {
            // The connection closes at the end of the block, before the snapshot reads the file.
            auto data = SqlConnection::open(folder + "/data/data.mdb");
            data->execute(QStringLiteral("INSERT INTO djlb (ID, MC) VALUES (1, ?)"), {QStringLiteral("快递单")});
        }
        QVERIFY(QFile::copy(folder + "/Template/initialize/initialize.vqx", folder + "/Template/快递单.vqx"));
        const QMap<QString, QByteArray> used = snapshot(folder);
        QVERIFY(used.contains("/data/data.mdb"));

        for (const QString &rule : rules) {
            const QStringList parts = rule.split(u'|');
            QCOMPARE(parts.size(), 2);
            QProcess step;
            // The step is given the rule's schema file and its target inside the copied shipped
            // folder.
            step.start(mkshipped, {schemaDir + u'/' + parts[0], shipped + u'/' + parts[1]});
            QVERIFY(step.waitForFinished(60000));
            QCOMPARE(step.exitCode(), 0);
        }
        ProgramFolder::seedFromShipped();
        ProgramFolder::setOverride(QString());

        // Every file, the user's added template included, must match the snapshot taken before the
        // rebuild.
        QCOMPARE(snapshot(folder), used);
    }
};

RZ_TEST_MAIN(TestProgramFolder)
#include "tst_program_folder.moc"
