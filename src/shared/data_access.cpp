/*
 * Keeps one process-wide DataAccessState holding the database path, the shared connection and
 * recordset, and the last SQL opened on them. OpenConnection and CloseConnection bracket each use.
 * SharedConnection throws when no connection is open, while SharedRecordset creates a recordset on
 * demand. ColumnExists and ExecuteSql open their own connections, and SharedConnectionScope sets
 * the path and opens the pair on construction and drops both on destruction.
 */
#include "shared/data_access.h"

namespace rz {

DataAccessState &DataAccess()
{
    // A function-local static, created on the first call and shared by every caller.
    static DataAccessState state;
    return state;
}

void OpenConnection()
{
    DataAccessState &s = DataAccess();
    // Fresh objects every time; whatever an earlier use left behind is released first.
    s.SharedRecordset = std::make_unique<Recordset>();
    s.SharedConnection.reset();
    s.SharedConnection = SqlConnection::open(s.CurrentDatabasePath);
}

void CloseConnection()
{
    DataAccessState &s = DataAccess();
    // Both objects are moved out first, so the shared state is empty even when this function
    // throws.
    std::unique_ptr<Recordset> rs = std::move(s.SharedRecordset);
    // The connection goes in every case: a file left open blocks backup and restore.
    std::unique_ptr<SqlConnection> conn = std::move(s.SharedConnection);
    // An unfinished transaction is rolled back, not committed, before the connection is released.
    if (conn && conn->inTransaction())
        conn->rollback();
    conn.reset();
    // With no recordset the exception is thrown only after the connection has already been
    // released.
    if (!rs)
        throw DbError(DbErrorNumber::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。"));
    rs->close();
}

SqlConnection &SharedConnection()
{
    DataAccessState &s = DataAccess();
    if (!s.SharedConnection)
        throw DbError(DbErrorNumber::ObjectClosed, QStringLiteral("连接未打开。"));
    return *s.SharedConnection;
}

Recordset &SharedRecordset()
{
    DataAccessState &s = DataAccess();
    if (!s.SharedRecordset)
        s.SharedRecordset = std::make_unique<Recordset>();
    return *s.SharedRecordset;
}

void OpenSharedRecordset(const QString &sql, CursorType cursor, LockType lock, const QVariantList &params)
{
    DataAccess().CurrentSql = sql;
    // CurrentSql is set before the open, so it holds the statement even when the open throws.
    SharedRecordset().open(sql, SharedConnection(), cursor, lock, params);
}

bool ColumnExists(const QString &dbPath, const QString &table, const QString &column)
{
    auto conn = SqlConnection::open(dbPath);
    SchemaRowset schema(*conn);
    // Single quotes in both names are doubled before they go into the filter text.
    schema.setFilter(QStringLiteral("COLUMN_NAME='") + QString(column).replace(u'\'', QStringLiteral("''"))
                     + QStringLiteral("' And  TABLE_NAME='") + QString(table).replace(u'\'', QStringLiteral("''"))
                     + QStringLiteral("' "));
    return !schema.eof();
}

void ExecuteSql(const QString &sql, const QVariantList &params)
{
    auto conn = SqlConnection::open(DataAccess().CurrentDatabasePath);
    Recordset rs;
    // The connection and recordset are locals and are released when the function returns.
    rs.open(sql, *conn, CursorType::Static, LockType::Optimistic, params);
}

SharedConnectionScope::SharedConnectionScope(const QString &dbPath)
{
    DataAccess().CurrentDatabasePath = dbPath;
    OpenConnection();
}

SharedConnectionScope::~SharedConnectionScope()
{
    DataAccessState &s = DataAccess();
    // Resets both objects without the rollback or recordset close that CloseConnection performs.
    s.SharedRecordset.reset();
    s.SharedConnection.reset();
}

} // namespace rz
