#pragma once
// The shared connection, its recordset and the current database path that every window uses:
//   1. DataAccess().CurrentDatabasePath = ProgramFolder::rel("data/data.mdb");
//   2. OpenConnection();
//   3. DataAccess().CurrentSql = "select * from khxx where BH=?";
//      SharedRecordset().open(CurrentSql, SharedConnection(), CursorType::Keyset, LockType::ReadOnly, {bh});
//   4. read rows, or add/change/delete rows through the recordset;
//   5. CloseConnection();
// Uses never nest. Errors are DbError exceptions; handlers catch them and call showFailure.
#include "platform/recordset.h"
#include "platform/sql_connection.h"

#include <QString>

#include <memory>

namespace rz {

struct DataAccessState {
    QString CurrentDatabasePath;
    std::unique_ptr<SqlConnection> SharedConnection;
    std::unique_ptr<Recordset> SharedRecordset;
    QString CurrentSql;
};

DataAccessState &DataAccess();

// Fresh connection and recordset objects on CurrentDatabasePath; a missing file, a wrong
// password or a foreign file fails here and creates or writes nothing.
void OpenConnection();
// Always releases the connection; reports (throws) a failure to close the recordset afterwards.
void CloseConnection();
SqlConnection &SharedConnection();
Recordset &SharedRecordset();
// Opens DataAccess().CurrentSql = sql on the shared recordset.
void OpenSharedRecordset(const QString &sql, CursorType cursor, LockType lock, const QVariantList &params = {});

// Private-connection routines; they never touch the shared pair.
bool ColumnExists(const QString &dbPath, const QString &table, const QString &column);
void ExecuteSql(const QString &sql, const QVariantList &params = {});

// RAII form of steps 2..5 for code that wants the pair closed on every path.
class SharedConnectionScope {
public:
    explicit SharedConnectionScope(const QString &dbPath);
    ~SharedConnectionScope();
    SharedConnectionScope(const SharedConnectionScope &) = delete;
    SharedConnectionScope &operator=(const SharedConnectionScope &) = delete;
};

} // namespace rz
