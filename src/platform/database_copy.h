#pragma once
// Whole-database copies through SQLCipher's page copier: the source is read under one read
// transaction, so the copy is a consistent snapshot even while other connections use the file,
// and the destination takes it in one write transaction, so its readers see the old content or
// the new, never a mix. Never a copy of an open file's bytes.
#include <QString>

#include <memory>

namespace rz {

class SqlConnection;

// Replaces everything in `to` with the content of `from`. Failures raise DbError and leave `to`
// as it was.
void CopyDatabase(SqlConnection &from, SqlConnection &to);

// Writes a copy of `from` to a new file at `path` (keyed like every database of the program, with
// the permissions of `from`'s file), replacing a file there only once the copy is complete and
// reads back. Failures raise DbError and leave `path` as it was.
void CopyDatabaseToFile(SqlConnection &from, const QString &path);

// A copy of `from` held in memory (keyed like the files), to be checked and reworked as a whole
// before it is written out. Every page is read and checked against its key once.
std::unique_ptr<SqlConnection> CopyDatabaseToMemory(SqlConnection &from);

// A new empty database file at scratchPath for a database to be written into, owner-only from the
// start (an earlier one there is removed, its journal too): a stop before it takes the place of a
// live file leaves it readable by no other. Failures raise DbError.
void CreateScratchDatabaseFile(const QString &scratchPath);

// Removes the scratch file at scratchPath and its journal.
void RemoveScratchDatabaseFile(const QString &scratchPath);

// One writer at a time puts a new file in the place of a database file: a lock on the file's folder,
// which stays where it is when the file is replaced (a lock on the file would go with the file
// replaced, keeping out nobody who opens the new one). Any user who may open the folder can take
// it, and it makes no file. Readers of the file do not take it and are not kept waiting.
// Where the folder cannot be opened or locked (one the user may not list, a file system without such
// locks), it holds nothing.
class DatabaseFolderLock {
public:
    // Takes the lock for the file at `path`, waiting as long as a connection waits for a busy file
    // (kBusyWaitMilliseconds), then refused as a busy file is (DbError FileLocked naming `path`).
    explicit DatabaseFolderLock(const QString &path);
    ~DatabaseFolderLock();
    DatabaseFolderLock(const DatabaseFolderLock &) = delete;
    DatabaseFolderLock &operator=(const DatabaseFolderLock &) = delete;

private:
    int fd_ = -1;
};

// A new empty database file beside `path` for the database to take its place, under a name of its
// own ("<path>.new-XXXXXX", made only if no file has it), owner-only from the start. Its path;
// failures raise DbError.
QString CreateDatabaseFileBeside(const QString &path);

// Removes the files CreateDatabaseFileBeside made beside `path` (and scratch files of the name
// "<path>.new"), as far as this user may. Only under the folder's DatabaseFolderLock: then every one
// there was left by a writer stopped on its way.
void RemoveLeftoverDatabaseFiles(const QString &path);

// Puts the database written at scratchPath (its connections closed) in the place of `path` in one
// step: gives it the owner and group of the file at `path` (the group where the user is one of it,
// the owner where the user may give a file away) and its permissions, makes it durable and renames
// it over `path`, then syncs the folder. Whoever opens `path` finds the old file or the new one,
// never a mix. scratchPath must be on the file system of `path`. Failures raise DbError, remove the
// scratch file and leave `path` as it was.
void PutDatabaseFileInPlace(const QString &scratchPath, const QString &path);

// Writes `from` into a new file at scratchPath (an earlier one there is removed; the new one is
// owner-only until then) and puts it in the place of `path` as PutDatabaseFileInPlace does: whoever
// opens `path` finds the old file or the new one, never a mix. scratchPath must be on the file
// system of `path`. Failures raise DbError, remove the scratch file and leave `path` as it was.
void ReplaceDatabaseFile(SqlConnection &from, const QString &scratchPath, const QString &path);

} // namespace rz
