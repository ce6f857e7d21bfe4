// The restore killed at random points: whatever moment it dies, the live tables afterwards are
// wholly the old data or wholly the backup's.
#include "rz_test.h"

#include "platform/sql_connection.h"
#include "units/data_backup.h"
#include "unit_table_fixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace rz;

namespace {

constexpr const char *kChildFolder = "RZ_RESTORE_CHILD_FOLDER";

QString dataPath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }
QString stagingPath() { return ProgramFolder::rel(QStringLiteral("data.mdb")); }
QString backupPath() { return ProgramFolder::rel(QStringLiteral("RARIzavezev.mdb.bak")); }

// The four restored tables of the live file, as one hash of every cell's type and stored bytes
// (read as texts, the cells took a fifth of the test's time under the sanitizers).
QByteArray liveTables()
{
    auto conn = SqlConnection::open(dataPath());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *table : {"djlb", "khxx", "ytlb", "ZJDW"}) {
        SqlStatement st(*conn, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
        hash.addData(table);
        sqlite3_stmt *row = st.get();
        while (st.step())
            for (int i = 0; i < st.columnCount(); ++i) {
                const char type = char('0' + sqlite3_column_type(row, i));
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(row, i));
                hash.addData(QByteArrayView(bytes, sqlite3_column_bytes(row, i)));
                hash.addData(QByteArrayView(&type, 1));
                hash.addData("\x1f");
            }
    }
    return hash.result();
}

// Every statement of the text.
void runAll(const QString &sql)
{
    auto conn = SqlConnection::open(dataPath());
    QCOMPARE(sqlite3_exec(conn->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

void seed(const QString &tag, int units)
{
    runAll(QStringLiteral("DELETE FROM khxx; DELETE FROM djlb; DELETE FROM ytlb; DELETE FROM ZJDW"));
    QList<test::UnitFields> made = test::madeUpUnits(units, tag == u"old" ? 1 : 2);
    for (test::UnitFields &u : made)
        u[0] = tag + u[0];
    test::insertUnits(dataPath(), made);
    runAll(QStringLiteral("INSERT INTO djlb (ID, MC) VALUES (1, '%1运单');"
                          "INSERT INTO ytlb (YT) VALUES ('%1货款');"
                          "INSERT INTO ZJDW (DWJC) VALUES ('%1京')")
               .arg(tag));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBack(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path + QStringLiteral("-journal"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TstRestoreKill : public QObject {
    Q_OBJECT

private slots:
    void killedRestoreLeavesOldOrNew()
    {
        test::TempProgramFolder folder;
        seed(QStringLiteral("new"), 20000);
        StampBackupVersion(dataPath());
        BackUpDatabase(dataPath(), backupPath());
        seed(QStringLiteral("old"), 3000);
        const QByteArray oldFile = readFile(dataPath());
        const QByteArray oldTables = liveTables();

        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildFolder), folder.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);

        // A whole run: how long it takes, and what the backup's tables look like once restored.
        QElapsedTimer clock;
        clock.start();
        child.start();
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        const qint64 wholeRun = clock.elapsed();
        const QByteArray newTables = liveTables();
        QVERIFY(newTables != oldTables);

        QRandomGenerator random(27);
        int old = 0, restored = 0;
        for (int i = 0; i < 20; ++i) {
            putBack(dataPath(), oldFile);
            child.start();
            QVERIFY(child.waitForStarted());
            QThread::msleep(random.bounded(quint32(wholeRun + 1)));
            child.kill(); // SIGKILL
            QVERIFY(child.waitForFinished(30000));
            const QByteArray now = liveTables();
            QVERIFY2(now == oldTables || now == newTables, qPrintable(QStringLiteral("run %1: a mix").arg(i)));
            (now == oldTables ? old : restored) += 1;
        }
        qInfo("whole restore %lld ms; killed 20 times: %d left the old data, %d the restored", wholeRun, old, restored);
    }
};

int main(int argc, char *argv[])
{
    // The child: one restore of the folder's backup, then exit.
    if (qEnvironmentVariableIsSet(kChildFolder)) {
        QCoreApplication app(argc, argv);
        ProgramFolder::setOverride(qEnvironmentVariable(kChildFolder));
        try {
            RestoreDataBackup(backupPath(), dataPath(), stagingPath());
        } catch (const AppError &e) {
            std::fprintf(stderr, "restore failed: %s\n", qPrintable(e.description()));
            return 1;
        }
        return 0;
    }
    rz::test::prepareEnvironment();
    QGuiApplication app(argc, argv);
    rz::installScriptedUi();
    TstRestoreKill tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_restore_kill.moc"
