#pragma once
// Users table set-ups shared by the user logic and window tests.
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "units/user_accounts.h"

#include <QString>
#include <QStringList>

namespace rz::test {

struct UserRow {
    QString id, name, category, ownUnit;
    QVariant pass = QVariant(); // Null unless given
};

// Replaces every user of data.mdb with the given rows, in that table order.
inline void putUsers(const QList<UserRow> &rows)
{
    auto conn = SqlConnection::open(MainDatabasePath());
    conn->execute(QStringLiteral("DELETE FROM xtyh"));
    for (const UserRow &r : rows)
        conn->execute(QStringLiteral("INSERT INTO xtyh (yid, name, pass, czdj, DYDW, cjrq) VALUES (?, ?, ?, ?, ?, ?)"),
                      {r.id, r.name, r.pass, r.category, r.ownUnit, QStringLiteral("2026/1/1")});
}

inline void putOwnUnits(const QStringList &names)
{
    auto conn = SqlConnection::open(MainDatabasePath());
    conn->execute(QStringLiteral("DELETE FROM ZJDW"));
    for (const QString &n : names)
        conn->execute(QStringLiteral("INSERT INTO ZJDW (DWJC) VALUES (?)"), {n});
}

// "yid name category ownUnit" per user, in id order.
inline QStringList userLines()
{
    QStringList lines;
    for (const UserRecord &u : LoadUsers())
        lines << QStringList{u.id, u.name, u.category, u.ownUnit}.join(QLatin1Char(' '));
    return lines;
}

inline QVariant storedPassword(const QString &id)
{
    auto conn = SqlConnection::open(MainDatabasePath());
    SqlStatement st(*conn, QStringLiteral("SELECT pass FROM xtyh WHERE yid = ?"));
    st.bind({id});
    return st.step() ? st.value(0) : QVariant(QStringLiteral("<no user>"));
}

inline const QString admin() { return kAdministratorCategory; }
inline const QString clerk() { return kClerkCategory; }

} // namespace rz::test
