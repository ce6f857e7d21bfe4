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

// Puts the database written at scratchPath (its connections closed) in the place of `path` in one
// step: makes it durable, gives it the permissions of the file at `path` and renames it over
// `path`, then syncs the folder. Whoever opens `path` finds the old file or the new one, never a
// mix. scratchPath must be on the file system of `path`. Failures raise DbError, remove the scratch
// file and leave `path` as it was.
void PutDatabaseFileInPlace(const QString &scratchPath, const QString &path);

// Writes `from` into a new file at scratchPath (an earlier one there is removed; the new one is
// owner-only until then), makes it durable, gives it the permissions of the file at `path` and
// renames it over `path` in one step: whoever opens `path` finds the old file or the new one, never a mix. scratchPath
// must be on the file system of `path`. Failures raise DbError, remove the scratch file and leave `path` as it was.
void ReplaceDatabaseFile(SqlConnection &from, const QString &scratchPath, const QString &path);

} // namespace rz
