// The series staged in Temp of temp.mdb replaced by another (TempSeriesWriter): what replacing a
// large series costs, which columns Temp keeps, and what a refusal or a kill leaves. SQLite's files
// are watched through a file system wrapped round its own, which counts the bytes read and the most
// the open files take at once, and in a second program (this one started again, its childRun slot)
// kills the program at a moment of the replacement.
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "platform/sql_row_binder.h"
#include "shared/temp_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstring>

using namespace rz;

namespace {

// ---- SQLite's file system, watched ----

enum class KillPoint {
    None,
    WritingNewFile, // a few pages of a database file other than temp.mdb written
    NewFileSynced,  // such a file about to be synced: the new series is complete
    OldFileLetGo,   // temp.mdb, held for writing, let go
};

struct Watch {
    qint64 readBytes = 0;
    qint64 openBytes = 0; // what the open database files and journals take
    qint64 peakBytes = 0;
    QByteArray livePath; // temp.mdb as SQLite names it
    KillPoint killAt = KillPoint::None;
    int newFileWrites = 0;
};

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
    watch().peakBytes = std::max(watch().peakBytes, watch().openBytes);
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
    if (watched(f).newFile && ++watch().newFileWrites == 5)
        killHere(KillPoint::WritingNewFile);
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
    vfs.xSleep = [](sqlite3_vfs *, int us) { return wrappedVfs()->xSleep(wrappedVfs(), us); };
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
    w.peakBytes = w.openBytes;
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
