#include "platform/database_copy.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rz {

namespace {

[[noreturn]] void cannotReplace(const QString &path, int error)
{
    throw DbError(ErrorNumber::PermissionDenied,
                  QStringLiteral("无法写入 '%1'：%2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// fsync of a file or of a folder (which keeps a rename); the error number, 0 when done.
int syncToDisk(const QString &path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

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

void PutDatabaseFileInPlace(const QString &scratchPath, const QString &path)
{
    try {
        if (const int error = syncToDisk(scratchPath, false))
            cannotReplace(scratchPath, error);
        const QFileInfo target(path);
        if (target.exists() && !QFile::setPermissions(scratchPath, QFile::permissions(path)))
            throw DbError(ErrorNumber::PermissionDenied, QStringLiteral("无法设置文件权限：%1").arg(scratchPath));
        if (std::rename(QFile::encodeName(scratchPath).constData(), QFile::encodeName(path).constData()) != 0)
            cannotReplace(path, errno);
    } catch (...) {
        RemoveScratchDatabaseFile(scratchPath);
        throw;
    }
    // The new file is in place whatever this says: a failure here is no failure of the move.
    syncToDisk(QFileInfo(path).absolutePath(), true);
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
