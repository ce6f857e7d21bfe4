#pragma once
// Whole-database copies through SQLCipher's page copier: the source is read under one read
// transaction, so the copy is a consistent snapshot even while other connections use the file,
// and the destination takes it in one write transaction, so its readers see the old content or
// the new, never a mix. Never a copy of an open file's bytes.
#include <QString>

namespace rz {

class SqlConnection;

// Replaces everything in `to` with the content of `from`. Failures raise DbError and leave `to`
// as it was.
void CopyDatabase(SqlConnection &from, SqlConnection &to);

// Writes a copy of `from` to a new file at `path` (keyed like every database of the program, with
// the permissions of `from`'s file), replacing a file there only once the copy is complete and
// reads back. Failures raise DbError and leave `path` as it was.
void CopyDatabaseToFile(SqlConnection &from, const QString &path);

} // namespace rz
