// The restore killed at random points: whatever moment it dies, the live tables afterwards are
// wholly the old data or wholly the backup's. The restores run four at a time, each in a copy of
// the program folder of its own: the test spends its time waiting for restores to be killed, and
// four wait at once.
// ctest-processors: 4
#include "rz_test.h"

#include "platform/sql_connection.h"
#include "units/data_backup.h"
#include "unit_table_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <array>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace rz;

namespace {

constexpr const char *kChildFolder = "RZ_RESTORE_CHILD_FOLDER";

constexpr int kLanes = 4;
constexpr int kKills = 20;

const QString kDataFile = QStringLiteral("data/data.mdb");
QString dataPath() { return ProgramFolder::rel(kDataFile); }
QString stagingPath() { return ProgramFolder::rel(QStringLiteral("data.mdb")); }
QString backupPath() { return ProgramFolder::rel(QStringLiteral("RARIzavezev.mdb.bak")); }

// The four restored tables of a live file, as one hash of every cell's type and stored bytes
// (read as texts, the cells took a fifth of the test's time under the sanitizers).
QByteArray liveTables(const QString &path = dataPath())
{
    auto conn = SqlConnection::open(path);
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

// Every file under `from`, copied to the same place under `to`.
void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = to + file.mid(from.size());
        QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
        QVERIFY(QFile::copy(file, copy));
    }
}

// No file at the path, or one that only its owner may read or write.
bool ownerOnlyOrNone(const QString &path)
{
    const QFile::Permissions groupOther(0x0077);
    return !QFile::exists(path) || (QFile::permissions(path) & groupOther) == QFile::Permissions();
}

// A program folder for one restore at a time, and the child that restores in it.
struct Lane {
    QTemporaryDir folder;
    QProcess child;
    qint64 startedAt = 0; // ms on the test's clock
    qint64 killAt = 0;

    QString dataFile() const { return folder.filePath(kDataFile); }
    QString stagingFile() const { return folder.filePath(QStringLiteral("data.mdb")); }
    // `fileBytes`: when not 0, the largest file the child may write; past it it gets SIGXFSZ.
    void start(const QElapsedTimer &clock, rlim_t fileBytes = 0)
    {
        // New files readable by all, as on most desktops: what a restore leaves must not be.
        child.setChildProcessModifier([fileBytes] {
            ::umask(022);
            if (fileBytes != 0) {
                const rlimit size{fileBytes, fileBytes};
                ::setrlimit(RLIMIT_FSIZE, &size);
            }
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildFolder), folder.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        startedAt = clock.elapsed();
    }
};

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
        std::array<Lane, kLanes> lanes;
        for (Lane &lane : lanes)
            copyFolder(folder.path(), lane.folder.path());

        // Whole runs, as many at once as the kills will run: how long they take, and what the
        // backup's tables look like once restored.
        QElapsedTimer clock;
        clock.start();
        for (Lane &lane : lanes)
            lane.start(clock);
        qint64 wholeRun = 0;
        for (Lane &lane : lanes) {
            QVERIFY(lane.child.waitForFinished(120000));
            QCOMPARE(lane.child.exitCode(), 0);
            wholeRun = std::max(wholeRun, clock.elapsed() - lane.startedAt);
        }
        const QByteArray newTables = liveTables(lanes[0].dataFile());
        QVERIFY(newTables != oldTables);
        for (const Lane &lane : lanes)
            QCOMPARE(liveTables(lane.dataFile()), newTables);

        QRandomGenerator random(27);
        int old = 0, restored = 0;
        for (int first = 0; first < kKills; first += kLanes) {
            for (Lane &lane : lanes) {
                putBack(lane.dataFile(), oldFile);
                lane.killAt = random.bounded(quint32(wholeRun + 1));
            }
            for (Lane &lane : lanes) {
                lane.start(clock);
                QVERIFY(lane.child.waitForStarted());
            }
            std::array<Lane *, kLanes> byKill;
            std::transform(lanes.begin(), lanes.end(), byKill.begin(), [](Lane &lane) { return &lane; });
            std::sort(byKill.begin(), byKill.end(),
                      [](const Lane *a, const Lane *b) { return a->startedAt + a->killAt < b->startedAt + b->killAt; });
            for (Lane *lane : byKill) {
                QThread::msleep(quint64(std::max(qint64(0), lane->startedAt + lane->killAt - clock.elapsed())));
                lane->child.kill(); // SIGKILL
            }
            for (int i = 0; i < kLanes; ++i) {
                QVERIFY(lanes[i].child.waitForFinished(30000));
                QVERIFY(ownerOnlyOrNone(lanes[i].stagingFile()));
                const QByteArray now = liveTables(lanes[i].dataFile());
                QVERIFY2(now == oldTables || now == newTables,
                         qPrintable(QStringLiteral("run %1: a mix").arg(first + i)));
                (now == oldTables ? old : restored) += 1;
            }
        }
        qInfo("whole restore %lld ms, %d at once; killed %d times: %d left the old data, %d the restored", wholeRun,
              kLanes, kKills, old, restored);
    }

    // A restore stopped while it writes the new file (here by a limit on the size of the files
    // it may write, past which it gets SIGXFSZ) leaves that file for its owner alone.
    void stoppedWhileWritingLeavesOwnerOnlyFile()
    {
        test::TempProgramFolder folder;
        seed(QStringLiteral("new"), 3000);
        StampBackupVersion(dataPath());
        BackUpDatabase(dataPath(), backupPath());
        seed(QStringLiteral("old"), 10);
        const QByteArray oldTables = liveTables();
        Lane lane;
        copyFolder(folder.path(), lane.folder.path());
        QElapsedTimer clock;
        clock.start();
        lane.start(clock, 64 << 10);
        QVERIFY(lane.child.waitForFinished(60000));
        QCOMPARE(lane.child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(lane.child.exitCode(), SIGXFSZ);
        QVERIFY(QFile::exists(lane.stagingFile()));
        QVERIFY(ownerOnlyOrNone(lane.stagingFile()));
        QCOMPARE(liveTables(lane.dataFile()), oldTables);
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
