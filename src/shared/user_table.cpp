/*
 * Reads and writes table xtyh through SqlConnection and SqlStatement. Reads step through rows in
 * rowid order and fill one record per row. Writes go through conn.execute, with bound values in
 * placeholder order. The overloads that take a path open their own connection for a single read.
 */
#include "shared/user_table.h"

#include "platform/sql_connection.h"

namespace rz {

QList<UserRecord> ReadUsers(SqlConnection &conn)
{
    SqlStatement st(conn, QStringLiteral("SELECT rowid, yid, name, DYDW, czdj, cjrq FROM xtyh ORDER BY rowid"));
    QList<UserRecord> users;
    while (st.step())
        users.append({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)});
    return users;
}

QStringList ReadUserNames(const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    SqlStatement st(*conn, QStringLiteral("SELECT name FROM xtyh ORDER BY rowid"));
    QStringList names;
    while (st.step())
        names << st.text(0);
    return names;
}

std::optional<UserCredentials> FindUserNamed(SqlConnection &conn, const QString &name)
{
    // The column finds the name in any letter case; the user must be named exactly so.
    SqlStatement st(conn,
                    QStringLiteral("SELECT rowid, name, pass, czdj, DYDW FROM xtyh WHERE name = ? ORDER BY rowid"));
    st.bind({name});
    while (st.step()) {
        // The WHERE clause may also return rows whose name differs only in case. Only an exact
        // match is taken, and it is the first one in rowid order.
        if (st.text(1) == name)
            return UserCredentials{st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4)};
    }
    return std::nullopt;
}

std::optional<UserCredentials> FindUserNamed(const QString &name, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    return FindUserNamed(*conn, name);
}

void InsertUser(SqlConnection &conn, const UserRecord &user)
{
    // The values follow the column list, so category goes to czdj and ownUnit to DYDW. pass is not
    // written.
    conn.execute(QStringLiteral("INSERT INTO xtyh (yid, name, czdj, DYDW, cjrq) VALUES (?, ?, ?, ?, ?)"),
                 {user.id, user.name, user.category, user.ownUnit, user.createdOn});
}

void UpdateUser(SqlConnection &conn, const UserRecord &user)
{
    // The rowid is bound last, for the WHERE placeholder. yid and pass are not touched.
    conn.execute(QStringLiteral("UPDATE xtyh SET name = ?, czdj = ?, DYDW = ?, cjrq = ? WHERE rowid = ?"),
                 {user.name, user.category, user.ownUnit, user.createdOn, user.rowId});
}

void DeleteUserRow(SqlConnection &conn, qint64 rowId)
{
    conn.execute(QStringLiteral("DELETE FROM xtyh WHERE rowid = ?"), {rowId});
}

void StorePasswordHash(SqlConnection &conn, qint64 rowId, const QString &hash)
{
    conn.execute(QStringLiteral("UPDATE xtyh SET pass = ? WHERE rowid = ?"), {hash, rowId});
}

void RenameUsersOwnUnit(SqlConnection &conn, const QString &from, const QString &to)
{
    // The new name binds first, for SET, and the old one second, for WHERE.
    conn.execute(QStringLiteral("UPDATE xtyh SET DYDW = ? WHERE DYDW = ?"), {to, from});
}

} // namespace rz
