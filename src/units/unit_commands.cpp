/*
 * Runs two operations on the khxx table, each opening its own connection to `dbPath`. One deletes
 * units by number inside a single transaction; the other finds a unit number by short name.
 */
#include "units/unit_commands.h"

#include "platform/sql_connection.h"

namespace rz {

qint64 DeleteUnits(const QStringList &numbers, const QString &dbPath)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(dbPath);
    // Every deletion shares one transaction. A throw rolls back every row deleted so far and is
    // rethrown. A number matching no row adds 0 to the count.
    conn->beginTransaction();
    qint64 deleted = 0;
    try {
        for (const QString &number : numbers) {
            conn->executeNative(QStringLiteral("DELETE FROM khxx WHERE BH = ?"), {number});
            deleted += conn->changes();
        }
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }
    return deleted;
}

std::optional<QString> FindUnitNumberByShortName(const QString &shortName, const QString &dbPath)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(dbPath);
    // When several units share a short name, ordering by rowid picks the earliest inserted one.
    SqlStatement st(*conn, QStringLiteral("SELECT BH FROM khxx WHERE DWJC = ? ORDER BY rowid LIMIT 1"));
    st.bind({shortName});
    if (!st.step())
        return std::nullopt;
    return st.value(0).toString();
}

} // namespace rz
