// The series staged in Temp of temp.mdb replaced by another (TempSeriesWriter): what replacing a
// large series costs, which columns Temp keeps, what a refusal, a kill or a full disk leaves, and
// writers that overlap. SQLite's files are watched through a file system wrapped round its own,
// which counts the bytes read and the most the open files take at once, tells a writer's thread when
// it waits, finds a new file's disk full on request, and in a second program (this one started
// again, its childRun slot) kills the program at a moment of the replacement.
#include "rz_test.h"

#include "platform/db_error.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "platform/sql_row_binder.h"
#include "shared/temp_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace rz;

namespace {

// ---- SQLite's file system, watched ----

enum class KillPoint {
    None,
    WritingNewFile, // a few pages of a database file other than temp.mdb written
    NewFileSynced,  // such a file about to be synced: the new series is complete
    OldFileLetGo,   // temp.mdb, held for writing, let go
};

// Writers run on threads of their own in some cases: what they count is counted atomically.
struct Watch {
    std::atomic<qint64> readBytes = 0;
    std::atomic<qint64> openBytes = 0; // what the open database files and journals take
    std::atomic<qint64> peakBytes = 0;
    QByteArray livePath; // temp.mdb as SQLite names it
    KillPoint killAt = KillPoint::None;
    std::atomic<int> newFileWrites = 0;
    int fullAtNewFileWrite = 0;  // from this write of a new database file on, the disk is full (0: never)
    std::atomic<int> sleeps = 0; // waits for a file or a turn
};

// Told, on the thread it is set for, when that thread waits for a file or for its turn.
thread_local std::function<void()> *tOnWait = nullptr;

Watch &watch()
{
    static Watch w;
    return w;
}

sqlite3_vfs *&wrappedVfs()
{
    static sqlite3_vfs *vfs = nullptr;
    return vfs;
}

struct WatchedFile {
    sqlite3_file base;
    qint64 size;
    bool counted; // a database file or journal
    bool live;    // temp.mdb itself
    bool newFile; // another database file
    bool writeLocked;
};

sqlite3_file *innerFile(sqlite3_file *f)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<WatchedFile *>(f) + 1);
}
WatchedFile &watched(sqlite3_file *f) { return *reinterpret_cast<WatchedFile *>(f); }
const sqlite3_io_methods *innerIo(sqlite3_file *f) { return innerFile(f)->pMethods; }

void resize(sqlite3_file *f, qint64 size)
{
    WatchedFile &w = watched(f);
    if (!w.counted)
        return;
    watch().openBytes += size - w.size;
    w.size = size;
    watch().peakBytes = std::max(watch().peakBytes.load(), watch().openBytes.load());
}

void killHere(KillPoint point)
{
    if (watch().killAt == point)
        ::raise(SIGKILL);
}

int closeWatched(sqlite3_file *f)
{
    resize(f, 0);
    return innerIo(f)->xClose(innerFile(f));
}
int readWatched(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
{
    watch().readBytes += n;
    return innerIo(f)->xRead(innerFile(f), b, n, o);
}
int writeWatched(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    if (watched(f).newFile) {
        const int write = ++watch().newFileWrites;
        if (write == 5)
            killHere(KillPoint::WritingNewFile);
        // What SQLite's own file system answers when a write finds no room.
        if (watch().fullAtNewFileWrite > 0 && write >= watch().fullAtNewFileWrite)
            return SQLITE_FULL;
    }
    resize(f, std::max(watched(f).size, qint64(o + n)));
    return innerIo(f)->xWrite(innerFile(f), b, n, o);
}
int truncateWatched(sqlite3_file *f, sqlite3_int64 size)
{
    resize(f, size);
    return innerIo(f)->xTruncate(innerFile(f), size);
}
int syncWatched(sqlite3_file *f, int flags)
{
    if (watched(f).newFile)
        killHere(KillPoint::NewFileSynced);
    return innerIo(f)->xSync(innerFile(f), flags);
}
int sizeWatched(sqlite3_file *f, sqlite3_int64 *size) { return innerIo(f)->xFileSize(innerFile(f), size); }
int lockWatched(sqlite3_file *f, int level)
{
    const int rc = innerIo(f)->xLock(innerFile(f), level);
    if (rc == SQLITE_OK && level >= SQLITE_LOCK_RESERVED)
        watched(f).writeLocked = true;
    return rc;
}
int unlockWatched(sqlite3_file *f, int level)
{
    if (watched(f).live && watched(f).writeLocked)
        killHere(KillPoint::OldFileLetGo);
    watched(f).writeLocked = false;
    return innerIo(f)->xUnlock(innerFile(f), level);
}
int checkWatched(sqlite3_file *f, int *out) { return innerIo(f)->xCheckReservedLock(innerFile(f), out); }
int controlWatched(sqlite3_file *f, int op, void *arg) { return innerIo(f)->xFileControl(innerFile(f), op, arg); }
int sectorWatched(sqlite3_file *f) { return innerIo(f)->xSectorSize(innerFile(f)); }
int deviceWatched(sqlite3_file *f) { return innerIo(f)->xDeviceCharacteristics(innerFile(f)); }

const sqlite3_io_methods *watchedIo()
{
    // Version 1: no shared memory, as rollback-journal files use none.
    static const sqlite3_io_methods methods = {.iVersion = 1,
                                               .xClose = closeWatched,
                                               .xRead = readWatched,
                                               .xWrite = writeWatched,
                                               .xTruncate = truncateWatched,
                                               .xSync = syncWatched,
                                               .xFileSize = sizeWatched,
                                               .xLock = lockWatched,
                                               .xUnlock = unlockWatched,
                                               .xCheckReservedLock = checkWatched,
                                               .xFileControl = controlWatched,
                                               .xSectorSize = sectorWatched,
                                               .xDeviceCharacteristics = deviceWatched,
                                               .xShmMap = nullptr,
                                               .xShmLock = nullptr,
                                               .xShmBarrier = nullptr,
                                               .xShmUnmap = nullptr,
                                               .xFetch = nullptr,
                                               .xUnfetch = nullptr};
    return &methods;
}

int openWatched(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    WatchedFile &w = watched(f);
    w = {};
    const int rc = wrappedVfs()->xOpen(wrappedVfs(), name, innerFile(f), flags, outFlags);
    if (rc != SQLITE_OK || !innerFile(f)->pMethods)
        return rc;
    w.base.pMethods = watchedIo();
    const bool mainDb = flags & SQLITE_OPEN_MAIN_DB;
    w.counted = mainDb || (flags & SQLITE_OPEN_MAIN_JOURNAL);
    w.live = mainDb && name && watch().livePath == name;
    w.newFile = mainDb && !w.live;
    sqlite3_int64 size = 0;
    innerIo(f)->xFileSize(innerFile(f), &size);
    resize(f, size);
    return rc;
}

// Every connection opened from now on goes through the watched file system.
void WatchSqliteFiles()
{
    static sqlite3_vfs vfs;
    if (wrappedVfs())
        return;
    wrappedVfs() = sqlite3_vfs_find(nullptr);
    sqlite3_vfs *w = wrappedVfs();
    vfs = *w;
    vfs.iVersion = 1;
    vfs.szOsFile = int(sizeof(WatchedFile)) + w->szOsFile;
    vfs.zName = "rz-watched";
    vfs.pNext = nullptr;
    vfs.xOpen = openWatched;
    vfs.xDelete = [](sqlite3_vfs *, const char *name, int syncDir) {
        return wrappedVfs()->xDelete(wrappedVfs(), name, syncDir);
    };
    vfs.xAccess = [](sqlite3_vfs *, const char *name, int flags, int *out) {
        return wrappedVfs()->xAccess(wrappedVfs(), name, flags, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs *, const char *name, int n, char *out) {
        return wrappedVfs()->xFullPathname(wrappedVfs(), name, n, out);
    };
    vfs.xDlOpen = [](sqlite3_vfs *, const char *name) { return wrappedVfs()->xDlOpen(wrappedVfs(), name); };
    vfs.xDlError = [](sqlite3_vfs *, int n, char *out) { wrappedVfs()->xDlError(wrappedVfs(), n, out); };
    vfs.xDlSym = [](sqlite3_vfs *, void *handle, const char *symbol) -> void (*)(void) {
        return wrappedVfs()->xDlSym(wrappedVfs(), handle, symbol);
    };
    vfs.xDlClose = [](sqlite3_vfs *, void *handle) { wrappedVfs()->xDlClose(wrappedVfs(), handle); };
    vfs.xRandomness = [](sqlite3_vfs *, int n, char *out) { return wrappedVfs()->xRandomness(wrappedVfs(), n, out); };
    vfs.xSleep = [](sqlite3_vfs *, int us) {
        ++watch().sleeps;
        if (tOnWait)
            (*tOnWait)();
        return wrappedVfs()->xSleep(wrappedVfs(), us);
    };
    vfs.xCurrentTime = [](sqlite3_vfs *, double *out) { return wrappedVfs()->xCurrentTime(wrappedVfs(), out); };
    vfs.xGetLastError = [](sqlite3_vfs *, int n, char *out) {
        return wrappedVfs()->xGetLastError(wrappedVfs(), n, out);
    };
    sqlite3_vfs_register(&vfs, 1);
}

// Counts from here on, temp.mdb being the file at `tempPath`.
void StartWatching(const QString &tempPath)
{
    Watch &w = watch();
    w.readBytes = 0;
    w.peakBytes = w.openBytes.load();
    w.newFileWrites = 0;
    w.fullAtNewFileWrite = 0;
    w.sleeps = 0;
    w.livePath = QFile::encodeName(QFileInfo(tempPath).absoluteFilePath());
}

// ---- series ----

// Column names "from".."to".
QStringList columnRange(int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << QString::number(n);
    return names;
}

const QStringList kUnitColumns = columnRange(1, 15);

// The texts of row `id` of a series tagged `tag` in `columns` columns.
QStringList rowTexts(const QString &tag, qint64 id, qsizetype columns)
{
    QStringList texts;
    for (qsizetype c = 0; c < columns; ++c)
        texts << QStringLiteral("%1-%2-%3").arg(tag).arg(id, 6, 10, QLatin1Char('0')).arg(c);
    return texts;
}

// Temp replaced by `rows` rows tagged `tag` in `columns`.
void writeSeries(const QString &tempPath, const QStringList &columns, qint64 rows, const QString &tag)
{
    TempSeriesWriter series(tempPath, columns);
    for (qint64 id = 1; id <= rows; ++id)
        series.add(id, rowTexts(tag, id, columns.size()));
    series.commit();
}

QStringList tempColumns(const QString &tempPath)
{
    return SqlConnection::open(tempPath)->columnNames(QStringLiteral("Temp"));
}

// Whether Temp holds just the series `writeSeries` wrote, read as the print run reads it: every
// column of the series there, and no other but the shipped ones.
bool holdsSeries(const QString &tempPath, const QStringList &columns, qint64 rows, const QString &tag)
{
    TempRowStream stream(tempPath);
    for (qint64 id = 1; id <= rows; ++id) {
        const TempRow row = stream.row(id);
        if (!row)
            return false;
        const QStringList texts = rowTexts(tag, id, columns.size());
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (row->value(columns.at(c)) != texts.at(c))
                return false;
        if (row->size() != 16 + std::count_if(columns.begin(), columns.end(), [](const QString &column) {
                               return !kUnitColumns.contains(column);
                           }))
            return false;
    }
    return !stream.row(rows + 1) && QFileInfo::exists(tempPath);
}

QString integrity(const QString &tempPath)
{
    auto conn = SqlConnection::open(tempPath);
    return conn->selectValue(QStringLiteral("PRAGMA integrity_check")).toString();
}

// The files beside temp.mdb whose names start as its does.
QStringList tempFiles(const QString &tempPath)
{
    return QFileInfo(tempPath).dir().entryList({QFileInfo(tempPath).fileName() + QLatin1Char('*')}, QDir::Files);
}

const QStringList kSheetColumns{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("20")};

// A writer of `rows` rows tagged `tag` in `columns` on a thread of its own, as a second program on
// the folder would be, going on a step at a time when the case says: it opens, waiting for its turn
// when another writer has it, then on go() writes its rows and commits (or ends without) and looks
// at once whether Temp holds its series.
class SteppedWriter {
public:
    enum class Stage { Starting, Waiting, Holding, Done };

    SteppedWriter(QString tempPath, QStringList columns, qint64 rows, QString tag)
        : path_(std::move(tempPath)), columns_(std::move(columns)), rows_(rows), tag_(std::move(tag))
    {
        thread_ = std::thread([this] { run(); });
    }
    ~SteppedWriter()
    {
        go(false);
        thread_.join();
    }
    SteppedWriter(const SteppedWriter &) = delete;
    SteppedWriter &operator=(const SteppedWriter &) = delete;

    // Waits (a minute at most) for the writer to get past `stage`; where it stands then.
    Stage passed(Stage stage)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::minutes(1), [&] { return stage_ > stage; });
        return stage_;
    }
    void go(bool commit)
    {
        const std::lock_guard lock(mutex_);
        if (!told_) {
            told_ = true;
            commit_ = commit;
        }
        changed_.notify_all();
    }
    // Once done: the failure it met ("" for none) and whether Temp held its series as commit() returned.
    QString error()
    {
        passed(Stage::Holding);
        return error_;
    }
    int errorNumber()
    {
        passed(Stage::Holding);
        return errorNumber_;
    }
    bool foundItsSeries()
    {
        passed(Stage::Holding);
        return found_;
    }

private:
    void moveTo(Stage stage)
    {
        const std::lock_guard lock(mutex_);
        stage_ = std::max(stage_, stage);
        changed_.notify_all();
    }
    void run()
    {
        std::function<void()> onWait = [this] { moveTo(Stage::Waiting); };
        tOnWait = &onWait;
        try {
            TempSeriesWriter series(path_, columns_);
            tOnWait = nullptr;
            moveTo(Stage::Holding);
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return told_; });
            }
            if (commit_) {
                for (qint64 id = 1; id <= rows_; ++id)
                    series.add(id, rowTexts(tag_, id, columns_.size()));
                series.commit();
                found_ = holdsSeries(path_, columns_, rows_, tag_);
            }
        } catch (const AppError &e) {
            error_ = e.description();
            errorNumber_ = e.number();
        }
        tOnWait = nullptr;
        moveTo(Stage::Done);
    }

    const QString path_;
    const QStringList columns_;
    const qint64 rows_;
    const QString tag_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Stage stage_ = Stage::Starting;
    bool told_ = false;
    bool commit_ = false;
    QString error_;
    int errorNumber_ = 0;
    bool found_ = false;
    std::thread thread_;
};

// The file's owner, group and permission bits.
struct FileOwnership {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const FileOwnership &) const = default;
};

FileOwnership ownershipOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

char *toString(const FileOwnership &o)
{
    return QTest::toString(QStringLiteral("%1:%2 %3").arg(o.owner).arg(o.group).arg(o.mode, 4, 8, QLatin1Char('0')));
}

// A group of this user's other than its own, for a new file to be given; none when it has no other.
std::optional<gid_t> anotherGroupOfMine()
{
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != ::getegid())
            return groups[i];
    return std::nullopt;
}

// Files beside temp.mdb that are no files of ours: a folder with a file in it, at `name`.
void plantFolder(const QString &tempPath, const QString &name)
{
    const QString folder = QFileInfo(tempPath).dir().filePath(name);
    QVERIFY(QDir().mkpath(folder));
    QFile inside(folder + QStringLiteral("/kept"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
}

} // namespace

class TestTempTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WatchSqliteFiles(); }
    void init() { folder_ = std::make_unique<test::TempProgramFolder>(); }
    void cleanup() { folder_.reset(); }

    // What a second program does when the kill cases start it: on the folder given, a new series
    // in place of the one there, killed at the point given.
    void childRun()
    {
        const QString folder = qEnvironmentVariable("RZ_CHILD_FOLDER");
        if (folder.isEmpty())
            QSKIP("the second program of the kill cases");
        folder_.reset();
        ProgramFolder::setOverride(folder);
        StartWatching(TempDatabasePath());
        watch().killAt = KillPoint(qEnvironmentVariableIntValue("RZ_CHILD_KILL_AT"));
        writeSeries(TempDatabasePath(), kSheetColumns, 2000, QStringLiteral("new"));
        QFAIL("not killed");
    }

    // A small series in place of a large one costs what the small one costs: the large one is not
    // read, nor copied to a journal, and its space goes. Before, every page of it was read and
    // copied to the journal (the file and its journal took twice the file), and the file kept its
    // size.
    void replacingALargeSeries_data()
    {
        QTest::addColumn<QStringList>("columns"); // the small series'
        QTest::newRow("sheet rows") << kSheetColumns;
        QTest::newRow("units") << kUnitColumns;
    }
    void replacingALargeSeries()
    {
        QFETCH(QStringList, columns);
        const QString temp = TempDatabasePath();
        writeSeries(temp, columnRange(0, 20), 12000, QStringLiteral("large"));
        const qint64 large = QFileInfo(temp).size();
        QVERIFY2(large > 3 << 20, qPrintable(QString::number(large)));

        StartWatching(temp);
        writeSeries(temp, columns, 4, QStringLiteral("small"));
        const qint64 read = watch().readBytes;
        const qint64 peak = watch().peakBytes;
        QVERIFY2(read < 64 * 1024, qPrintable(QString::number(read)));
        QVERIFY2(peak < large + 64 * 1024, qPrintable(QStringLiteral("%1 of %2").arg(peak).arg(large)));
        QVERIFY2(QFileInfo(temp).size() <= 1 << 20, qPrintable(QString::number(QFileInfo(temp).size())));
        QVERIFY(holdsSeries(temp, columns, 4, QStringLiteral("small")));
        QCOMPARE(integrity(temp), QStringLiteral("ok"));
        // Keyed as every file: nothing of SQLite's plain header shows.
        QFile file(temp);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
        QCOMPARE(tempFiles(temp), QStringList{QStringLiteral("temp.mdb")});
    }

    // Temp keeps the shipped columns and the new series', in their place, and no other: a row pays
    // for its own series' columns only, and the print run finds every column of the series. Before,
    // every column a series ever added stayed, and a row of one field after a series of 998 was
    // counted 1,014 columns.
    void columnsOfTheNewSeries_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("columns"); // Temp's after the new series
        const QStringList shipped = QStringList{QStringLiteral("id")} + kUnitColumns;
        QTest::newRow("one field after 998") << columnRange(0, 997) << QStringList{"0"} << shipped + QStringList{"0"};
        QTest::newRow("units after 998") << columnRange(0, 997) << kUnitColumns << shipped;
        QTest::newRow("columns used again keep their place")
            << QStringList{"40", "0", "3", "30", "20"} << QStringList{"20", "50", "3", "40"}
            << shipped + QStringList{"40", "20", "50"};
        QTest::newRow("998 after 998 others")
            << columnRange(1000, 1997) << columnRange(0, 997) << shipped + QStringList{"0"} + columnRange(16, 997);
    }
    void columnsOfTheNewSeries()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, columns);
        const QString temp = TempDatabasePath();
        const QString fresh = folder_->file(QStringLiteral("fresh.mdb"));
        QVERIFY(QFile::copy(temp, fresh));
        writeSeries(temp, before, 3, QStringLiteral("before"));

        const QStringList values = QStringList{QStringLiteral("a")} + QStringList(after.size() - 1);
        {
            const TempSeriesWriter intoFresh(fresh, after);
            TempSeriesWriter series(temp, after);
            QCOMPARE(series.stagedBytes(values), intoFresh.stagedBytes(values));
            for (qint64 id = 1; id <= 2; ++id)
                series.add(id, rowTexts(QStringLiteral("after"), id, after.size()));
            series.commit();
        }
        QCOMPARE(tempColumns(temp), columns);
        QVERIFY(holdsSeries(temp, after, 2, QStringLiteral("after")));
    }

    // A writer ended without commit leaves the file as it was, byte for byte, and nothing beside it.
    void uncommittedSeriesChangesNothing()
    {
        const QString temp = TempDatabasePath();
        writeSeries(temp, columnRange(0, 30), 50, QStringLiteral("old"));
        QFile file(temp);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            TempSeriesWriter series(temp, kSheetColumns);
            for (qint64 id = 1; id <= 500; ++id)
                series.add(id, rowTexts(QStringLiteral("new"), id, kSheetColumns.size()));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(tempFiles(temp), QStringList{QStringLiteral("temp.mdb")});
        QVERIFY(holdsSeries(temp, columnRange(0, 30), 50, QStringLiteral("old")));
    }

    // A program killed while it replaces the series leaves the old one whole until the new one
    // is complete and in its place, then the new one; the next series goes in as ever and clears
    // what the killed one left.
    void killedReplacementLeavesOneSeries_data()
    {
        QTest::addColumn<int>("killAt");
        QTest::addColumn<bool>("newSeries"); // what Temp holds after the kill
        QTest::newRow("writing the new file") << int(KillPoint::WritingNewFile) << false;
        QTest::newRow("new file complete") << int(KillPoint::NewFileSynced) << false;
        QTest::newRow("new file in place") << int(KillPoint::OldFileLetGo) << true;
    }
    void killedReplacementLeavesOneSeries()
    {
        QFETCH(int, killAt);
        QFETCH(bool, newSeries);
        const QString temp = TempDatabasePath();
        const QStringList oldColumns = columnRange(0, 25);
        writeSeries(temp, oldColumns, 300, QStringLiteral("old"));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RZ_CHILD_FOLDER"), folder_->path());
        env.insert(QStringLiteral("RZ_CHILD_KILL_AT"), QString::number(killAt));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRun")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QCOMPARE(integrity(temp), QStringLiteral("ok"));
        if (newSeries)
            QVERIFY(holdsSeries(temp, kSheetColumns, 2000, QStringLiteral("new")));
        else
            QVERIFY(holdsSeries(temp, oldColumns, 300, QStringLiteral("old")));
        writeSeries(temp, kUnitColumns, 2, QStringLiteral("next"));
        QVERIFY(holdsSeries(temp, kUnitColumns, 2, QStringLiteral("next")));
        QCOMPARE(tempFiles(temp), QStringList{QStringLiteral("temp.mdb")});
    }

    // Three writers overlapping as two programs on one folder let them: the second opens while the
    // first holds its turn, the third after the first has ended and before the second goes on.
    // Each works on the file in place when its turn comes and in a new file of its own: the second
    // finds its series in Temp when its commit returns, and Temp then holds the third's series, or
    // the second's when the third is refused at its end. Before, the second waited on the lock of
    // the file the first replaced, the third (taking the lock of the new file at once) removed the
    // second's new file and wrote its own under the same name, and the second's commit put the
    // third's unfinished file in place.
    void writersTakeTurns_data()
    {
        QTest::addColumn<bool>("thirdCommits");
        QTest::newRow("third stages its series") << true;
        QTest::newRow("third refused at its end") << false;
    }
    void writersTakeTurns()
    {
        QFETCH(bool, thirdCommits);
        const QString temp = TempDatabasePath();
        writeSeries(temp, columnRange(0, 25), 30, QStringLiteral("old"));
        StartWatching(temp);
        using Stage = SteppedWriter::Stage;

        SteppedWriter first(temp, columnRange(0, 5), 40, QStringLiteral("first"));
        QCOMPARE(first.passed(Stage::Starting), Stage::Holding);
        SteppedWriter second(temp, kSheetColumns, 60, QStringLiteral("second"));
        QCOMPARE(second.passed(Stage::Starting), Stage::Waiting);
        first.go(true);
        QCOMPARE(first.error(), QString());
        QVERIFY(first.foundItsSeries());
        QCOMPARE(second.passed(Stage::Waiting), Stage::Holding);

        SteppedWriter third(temp, kUnitColumns, 50, QStringLiteral("third"));
        third.passed(Stage::Starting);
        second.go(true);
        QCOMPARE(second.error(), QString());
        QVERIFY(second.foundItsSeries());
        QCOMPARE(third.passed(Stage::Waiting), Stage::Holding);
        third.go(thirdCommits);
        QCOMPARE(third.error(), QString());
        QCOMPARE(third.foundItsSeries(), thirdCommits);

        QCOMPARE(integrity(temp), QStringLiteral("ok"));
        if (thirdCommits)
            QVERIFY(holdsSeries(temp, kUnitColumns, 50, QStringLiteral("third")));
        else
            QVERIFY(holdsSeries(temp, kSheetColumns, 60, QStringLiteral("second")));
        QCOMPARE(tempFiles(temp), QStringList{QStringLiteral("temp.mdb")});
        writeSeries(temp, columnRange(3, 4), 2, QStringLiteral("later"));
        QVERIFY(holdsSeries(temp, columnRange(3, 4), 2, QStringLiteral("later")));
    }

    // A writer that does not get its turn while a busy file is waited for is refused as for a busy
    // file, and changes nothing; the one that had it goes on.
    void writerRefusedAfterTheWait()
    {
        const QString temp = TempDatabasePath();
        using Stage = SteppedWriter::Stage;
        SteppedWriter first(temp, kSheetColumns, 20, QStringLiteral("first"));
        QCOMPARE(first.passed(Stage::Starting), Stage::Holding);
        {
            SteppedWriter second(temp, kUnitColumns, 20, QStringLiteral("second"));
            QCOMPARE(second.passed(Stage::Holding), Stage::Done);
            QCOMPARE(second.errorNumber(), DbErrorNumber::FileLocked);
            QCOMPARE(second.error(), FileBusyText(temp));
        }
        first.go(true);
        QCOMPARE(first.error(), QString());
        QVERIFY(first.foundItsSeries());
        QCOMPARE(tempFiles(temp), QStringList{QStringLiteral("temp.mdb")});
    }

    // A print run reads the series staged when it began through one stream for the whole run; a
    // batch handed over meanwhile is staged at once, neither waiting for the stream nor keeping it
    // from its own rows, and the next stream reads the new series.
    void readerKeepsItsSeriesWhileAWriterReplacesIt()
    {
        const QString temp = TempDatabasePath();
        const QStringList oldColumns = columnRange(0, 25);
        writeSeries(temp, oldColumns, 300, QStringLiteral("old"));
        TempRowStream run(temp);
        for (qint64 id = 1; id <= 100; ++id)
            QVERIFY(run.row(id));
        StartWatching(temp);
        writeSeries(temp, kUnitColumns, 2, QStringLiteral("batch"));
        QCOMPARE(watch().sleeps.load(), 0); // it never waited
        for (qint64 id = 101; id <= 300; ++id) {
            const TempRow row = run.row(id);
            QVERIFY(row);
            QCOMPARE(row->value(QStringLiteral("25")), rowTexts(QStringLiteral("old"), id, 26).last());
        }
        QVERIFY(!run.row(301));
        QVERIFY(holdsSeries(temp, kUnitColumns, 2, QStringLiteral("batch")));
    }

    // What another user left beside temp.mdb, which this one may not remove, stands in no writer's
    // way: its new file is of a name of its own. Before, a leftover at the one name every new file
    // took refused every import with "File exists". (A folder with a file in it stands for such a
    // leftover, as even root cannot remove it as a file.)
    void leftoverOfAnotherUserIsNoObstacle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder"); // else a file of another owner that nobody may read or write
        QTest::newRow("folder at the name new files had") << QStringLiteral("temp.mdb.new") << true;
        QTest::newRow("folder at a name of a writer's own") << QStringLiteral("temp.mdb.new-Ab12Cd") << true;
        QTest::newRow("stranger's file at the name new files had") << QStringLiteral("temp.mdb.new") << false;
    }
    void leftoverOfAnotherUserIsNoObstacle()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        const QString temp = TempDatabasePath();
        writeSeries(temp, kSheetColumns, 5, QStringLiteral("old"));
        const QString leftover = QFileInfo(temp).dir().filePath(name);
        if (folder) {
            plantFolder(temp, name);
        } else {
            QFile file(leftover);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            if (::geteuid() == 0)
                QCOMPARE(::chown(QFile::encodeName(leftover).constData(), 12345, 23456), 0);
            QVERIFY(file.setPermissions({}));
        }
        for (int round = 0; round < 2; ++round) {
            const QString tag = QStringLiteral("new%1").arg(round);
            QVERIFY_THROWS_NO_EXCEPTION(writeSeries(temp, kUnitColumns, 3, tag));
            QVERIFY(holdsSeries(temp, kUnitColumns, 3, tag));
        }
        if (folder)
            QVERIFY(QFileInfo(leftover).isDir());
        QCOMPARE(tempFiles(temp), QStringList{QStringLiteral("temp.mdb")});
    }

    // The new temp.mdb keeps the owner, group and permissions of the one it replaces, so that the
    // other users of a folder shared by a group can still use it; it is the writer's own and
    // owner-only while written. Before, it kept the permissions only and went to the writer's group.
    void newFileKeepsOwnerGroupAndMode()
    {
        const QString temp = TempDatabasePath();
        FileOwnership old = ownershipOf(temp);
        if (::geteuid() == 0) {
            old.owner = 12345;
            old.group = 23456;
        } else if (const std::optional<gid_t> group = anotherGroupOfMine()) {
            old.group = *group;
        } else {
            QSKIP("needs root, or a user in a group besides its own");
        }
        old.mode = 0640;
        QCOMPARE(::chown(QFile::encodeName(temp).constData(), old.owner, old.group), 0);
        QCOMPARE(::chmod(QFile::encodeName(temp).constData(), old.mode), 0);
        {
            TempSeriesWriter series(temp, kSheetColumns);
            series.add(1, rowTexts(QStringLiteral("new"), 1, kSheetColumns.size()));
            QStringList beside = tempFiles(temp);
            beside.removeOne(QStringLiteral("temp.mdb"));
            QCOMPARE(beside.size(), 1);
            const FileOwnership written = ownershipOf(QFileInfo(temp).dir().filePath(beside.first()));
            QCOMPARE(written, (FileOwnership{::geteuid(), written.group, 0600}));
            series.commit();
        }
        QCOMPARE(ownershipOf(temp), old);
        QVERIFY(holdsSeries(temp, kSheetColumns, 1, QStringLiteral("new")));
    }

    // A disk that fills while the new series is written: the import is refused in words of the
    // program's own, naming the file, with the number of a full disk; Temp keeps its series whole
    // and nothing is left beside it. Before, SQLite's English "database or disk is full" reached
    // the user.
    void fullDiskIsSaidInChinese_data()
    {
        QTest::addColumn<qint64>("rows");
        QTest::newRow("while the rows go in") << qint64(12000); // more than SQLite keeps in memory
        QTest::newRow("at commit") << qint64(4);
    }
    void fullDiskIsSaidInChinese()
    {
        QFETCH(qint64, rows);
        const QString temp = TempDatabasePath();
        const QStringList oldColumns = columnRange(0, 25);
        writeSeries(temp, oldColumns, 300, QStringLiteral("old"));
        StartWatching(temp);
        watch().fullAtNewFileWrite = 1;
        int number = 0;
        QString said;
        try {
            writeSeries(temp, columnRange(0, 20), rows, QStringLiteral("new"));
        } catch (const DbError &e) {
            number = e.number();
            said = e.description();
        }
        watch().fullAtNewFileWrite = 0;
        QCOMPARE(number, ErrorNumber::DiskFull);
        QVERIFY2(said.startsWith(QStringLiteral("磁盘已满。(") + temp), qPrintable(said));
        QVERIFY(holdsSeries(temp, oldColumns, 300, QStringLiteral("old")));
        QCOMPARE(integrity(temp), QStringLiteral("ok"));
        QCOMPARE(tempFiles(temp), QStringList{QStringLiteral("temp.mdb")});
    }

    // What a second program does when fullDiskOnAFileSystem starts it in a mount namespace of its
    // own: temp.mdb with its series on a small file system mounted there, and a new series in its
    // place that finds the disk full.
    void fullDiskChild()
    {
        const QString folder = qEnvironmentVariable("RZ_FULL_DISK_FOLDER");
        if (folder.isEmpty())
            QSKIP("the second program of the full disk cases");
        QFile(folder + QStringLiteral("/started")).open(QIODevice::WriteOnly);
        const QString mounted = folder + QStringLiteral("/small");
        QVERIFY(QDir().mkpath(mounted));
        const QString source = folder + QStringLiteral("/data/temp.mdb");
        const QString options = qEnvironmentVariable("RZ_FULL_DISK_ROOM") == u"files"
                                    ? QStringLiteral("nr_inodes=2")
                                    : QStringLiteral("size=%1").arg(QFileInfo(source).size() + 64 * 1024);
        if (::mount("tmpfs", QFile::encodeName(mounted).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.toLatin1().constData())
            != 0) {
            QFile(folder + QStringLiteral("/unmounted")).open(QIODevice::WriteOnly);
            QSKIP("no tmpfs can be mounted here");
        }
        const QString temp = mounted + QStringLiteral("/temp.mdb");
        QVERIFY(QFile::copy(source, temp));
        int number = 0;
        QString said;
        try {
            writeSeries(temp, columnRange(0, 20), 12000, QStringLiteral("new"));
        } catch (const DbError &e) {
            number = e.number();
            said = e.description();
        }
        QCOMPARE(number, ErrorNumber::DiskFull);
        QVERIFY2(said.startsWith(QStringLiteral("磁盘已满。(") + temp), qPrintable(said));
        QVERIFY(holdsSeries(temp, columnRange(0, 25), 300, QStringLiteral("old")));
        QCOMPARE(integrity(temp), QStringLiteral("ok"));
        QCOMPARE(tempFiles(temp), QStringList{QStringLiteral("temp.mdb")});
    }

    // A disk really full, on a small file system in a mount namespace of a second program (skipped
    // where none can be made): no room for the rows (SQLite's writes), or for another file (the new
    // file's own making). Either is said as a full disk and leaves Temp whole.
    void fullDiskOnAFileSystem_data()
    {
        QTest::addColumn<QString>("room");
        QTest::newRow("no room for the rows") << QStringLiteral("bytes");
        QTest::newRow("no room for another file") << QStringLiteral("files");
    }
    void fullDiskOnAFileSystem()
    {
        QFETCH(QString, room);
        writeSeries(TempDatabasePath(), columnRange(0, 25), 300, QStringLiteral("old"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RZ_FULL_DISK_FOLDER"), folder_->path());
        env.insert(QStringLiteral("RZ_FULL_DISK_ROOM"), room);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{QStringLiteral("--mount")};
        if (::geteuid() != 0)
            arguments.prepend(QStringLiteral("--map-root-user"));
        child.start(QStringLiteral("unshare"),
                    arguments + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("fullDiskChild")});
        child.waitForFinished(60000);
        if (!QFile::exists(folder_->file(QStringLiteral("started"))))
            QSKIP("no mount namespace can be made here");
        if (QFile::exists(folder_->file(QStringLiteral("unmounted"))))
            QSKIP("no tmpfs can be mounted here");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // The file must be there: it is never made afresh.
    void missingFileFails()
    {
        const QString temp = TempDatabasePath();
        QVERIFY(QFile::remove(temp));
        QVERIFY_THROWS_EXCEPTION(DbError, TempSeriesWriter(temp, kSheetColumns));
        QVERIFY(tempFiles(temp).isEmpty());
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TestTempTable)
#include "tst_temp_table.moc"
