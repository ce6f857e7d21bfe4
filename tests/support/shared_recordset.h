#pragma once
// The ADO-style pair the program once shared between its windows: one connection and one
// recordset on a current database path, with Jet's dialect. The program reads and writes through
// its tables' homes now; tests keep the pair to drive the recordset as they always have:
//   DataAccess().CurrentDatabasePath = path; OpenConnection();
//   OpenSharedRecordset(sql, cursor, lock, params); read SharedRecordset(); CloseConnection();
#include "platform/db_error.h"
#include "recordset.h"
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

inline DataAccessState &DataAccess()
{
    static DataAccessState state;
    return state;
}

inline void OpenConnection()
{
    DataAccessState &s = DataAccess();
    // Fresh objects every time; whatever an earlier use left behind is released first.
    s.SharedRecordset = std::make_unique<Recordset>();
    s.SharedConnection.reset();
    s.SharedConnection = SqlConnection::open(s.CurrentDatabasePath);
}

inline void CloseConnection()
{
    DataAccessState &s = DataAccess();
    std::unique_ptr<Recordset> rs = std::move(s.SharedRecordset);
    // The connection goes in every case: a file left open blocks backup and restore.
    std::unique_ptr<SqlConnection> conn = std::move(s.SharedConnection);
    if (conn && conn->inTransaction())
        conn->rollback();
    conn.reset();
    if (!rs)
        throw DbError(DbErrorNumber::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。"));
    rs->close();
}

inline SqlConnection &SharedConnection()
{
    DataAccessState &s = DataAccess();
    if (!s.SharedConnection)
        throw DbError(DbErrorNumber::ObjectClosed, QStringLiteral("连接未打开。"));
    return *s.SharedConnection;
}

inline Recordset &SharedRecordset()
{
    DataAccessState &s = DataAccess();
    if (!s.SharedRecordset)
        s.SharedRecordset = std::make_unique<Recordset>();
    return *s.SharedRecordset;
}

inline void OpenSharedRecordset(const QString &sql, CursorType cursor, LockType lock, const QVariantList &params = {})
{
    DataAccess().CurrentSql = sql;
    SharedRecordset().open(sql, SharedConnection(), cursor, lock, params);
}

inline bool ColumnExists(const QString &dbPath, const QString &table, const QString &column)
{
    auto conn = SqlConnection::open(dbPath);
    SchemaRowset schema(*conn);
    schema.setFilter(QStringLiteral("COLUMN_NAME='") + QString(column).replace(u'\'', QStringLiteral("''"))
                     + QStringLiteral("' And  TABLE_NAME='") + QString(table).replace(u'\'', QStringLiteral("''"))
                     + QStringLiteral("' "));
    return !schema.eof();
}

inline void ExecuteSql(const QString &sql, const QVariantList &params = {})
{
    auto conn = SqlConnection::open(DataAccess().CurrentDatabasePath);
    Recordset rs;
    rs.open(sql, *conn, CursorType::Static, LockType::Optimistic, params);
}

} // namespace rz
