#include "platform/database_copy.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace rz {

namespace {

[[noreturn]] void cannotReplace(const QString &path, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        throw DbError(ErrorNumber::DiskFull, DiskFullText(path));
    throw DbError(ErrorNumber::PermissionDenied,
                  QStringLiteral("无法写入 '%1'：%2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// fsync of a folder, which keeps a rename; the error number, 0 when done.
int syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// The owner, group and permissions of the file at `path` (when there is one) given to the new file
// `fd`, owner-only while it was written; false when its permissions could not be set. Only root may
// give a file away and only a member may give it a group: the file then stays the user's, or the
// user's group's, as a file the user makes. Ownership goes first, since a change of owner clears
// set-id bits.
bool takeOwnership(int fd, const QString &path)
{
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0)
        return true;
    [[maybe_unused]] const bool given =
        ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, uid_t(-1), old.st_gid) == 0;
    return ::fchmod(fd, old.st_mode & 0777) == 0;
}

const char *const kBesideSuffix = ".new"; // and "-XXXXXX" for a file of a writer's own

} // namespace

void CopyDatabase(SqlConnection &from, SqlConnection &to)
{
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        to.raise(sqlite3_errcode(to.handle()));
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        to.raise(rc);
}

void CopyDatabaseToFile(SqlConnection &from, const QString &path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw DbError(DbErrorNumber::FileNotFound, QStringLiteral("找不到文件夹 '%1'。").arg(target.absolutePath()));
    QString scratchPath;
    {
        // A fresh empty file beside the target, owner-only from the start; the database is
        // written into it below (an empty file is an empty database).
        QTemporaryFile scratch(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        scratch.setAutoRemove(false);
        if (!scratch.open())
            throw DbError(ErrorNumber::PermissionDenied,
                          QStringLiteral("无法在文件夹中建立文件：%1").arg(scratch.errorString()));
        scratchPath = scratch.fileName();
    }
    try {
        {
            auto copy = SqlConnection::open(scratchPath);
            CopyDatabase(from, *copy);
        }
        SqlConnection::open(scratchPath); // reads back with the key
        // The copy holds what the source holds: it is as readable as the source, no more.
        if (!QFile::setPermissions(scratchPath, QFile::permissions(from.path())))
            throw DbError(ErrorNumber::PermissionDenied, QStringLiteral("无法设置文件权限：%1").arg(scratchPath));
    } catch (...) {
        QFile::remove(scratchPath);
        QFile::remove(scratchPath + QStringLiteral("-journal"));
        throw;
    }
    if (std::rename(QFile::encodeName(scratchPath).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(scratchPath);
        throw DbError(ErrorNumber::PermissionDenied, QStringLiteral("无法写入 '%1'：%2").arg(path, why));
    }
}

std::unique_ptr<SqlConnection> CopyDatabaseToMemory(SqlConnection &from)
{
    std::unique_ptr<SqlConnection> copy = SqlConnection::createInMemory();
    // Nothing in it to go back to: a failed change discards the whole copy.
    copy->execute(QStringLiteral("PRAGMA journal_mode=OFF"));
    CopyDatabase(from, *copy);
    return copy;
}

void CreateScratchDatabaseFile(const QString &scratchPath)
{
    RemoveScratchDatabaseFile(scratchPath);
    // An empty file is an empty database.
    const int fd =
        ::open(QFile::encodeName(scratchPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        cannotReplace(scratchPath, errno);
    ::close(fd);
}

void RemoveScratchDatabaseFile(const QString &scratchPath)
{
    QFile::remove(scratchPath);
    QFile::remove(scratchPath + QStringLiteral("-journal"));
}

DatabaseFolderLock::DatabaseFolderLock(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // A folder that cannot be opened (missing, or one the user may use but not list), or a file
    // system that keeps no such lock (some network ones): the writers' hold on the file itself is
    // all there is, as it was, and opening the file says what is wrong with it.
    fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // Waited for in steps as SQLite waits for a busy file, short ones first, and on SQLite's clock.
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    int waited = 0;
    for (std::size_t i = 0;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (waited >= kBusyWaitMilliseconds) {
            ::close(fd_);
            fd_ = -1;
            throw DbError(DbErrorNumber::FileLocked, FileBusyText(path));
        }
        const int step = std::min(kSteps[std::min(i++, std::size(kSteps) - 1)], kBusyWaitMilliseconds - waited);
        sqlite3_sleep(step);
        waited += step;
    }
}

DatabaseFolderLock::~DatabaseFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_); // lets go of the lock
}

QString CreateDatabaseFileBeside(const QString &path)
{
    QByteArray name = QFile::encodeName(path) + kBesideSuffix + "-XXXXXX";
    // An empty file is an empty database.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        cannotReplace(path, errno);
    ::close(fd);
    return QFile::decodeName(name);
}

void RemoveLeftoverDatabaseFiles(const QString &path)
{
    const QFileInfo target(path);
    const QString stem = target.fileName() + QLatin1String(kBesideSuffix);
    static const QRegularExpression kUnique(QStringLiteral("^(-[A-Za-z0-9]{6})?(-journal)?$"));
    const QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList({stem + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        // Another user's leftover in a shared folder may stay: the next file is of a name of its own.
        if (kUnique.match(QStringView(name).mid(stem.size())).hasMatch())
            ::unlink(QFile::encodeName(folder.filePath(name)).constData());
    }
}

void PutDatabaseFileInPlace(const QString &scratchPath, const QString &path)
{
    try {
        const int fd = ::open(QFile::encodeName(scratchPath).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            cannotReplace(scratchPath, errno);
        const bool owned = takeOwnership(fd, path);
        const int synced = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (!owned)
            throw DbError(ErrorNumber::PermissionDenied, QStringLiteral("无法设置文件权限：%1").arg(scratchPath));
        if (synced)
            cannotReplace(scratchPath, synced);
        if (std::rename(QFile::encodeName(scratchPath).constData(), QFile::encodeName(path).constData()) != 0)
            cannotReplace(path, errno);
    } catch (...) {
        RemoveScratchDatabaseFile(scratchPath);
        throw;
    }
    // The new file is in place whatever this says: a failure here is no failure of the move.
    syncFolder(QFileInfo(path).absolutePath());
}

void ReplaceDatabaseFile(SqlConnection &from, const QString &scratchPath, const QString &path)
{
    CreateScratchDatabaseFile(scratchPath);
    try {
        auto copy = SqlConnection::open(scratchPath);
        copy->execute(QStringLiteral("PRAGMA journal_mode=OFF")); // a new file: no old content
        CopyDatabase(from, *copy);
    } catch (...) {
        RemoveScratchDatabaseFile(scratchPath);
        throw;
    }
    PutDatabaseFileInPlace(scratchPath, path);
}

} // namespace rz
