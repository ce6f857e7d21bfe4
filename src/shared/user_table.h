#pragma once
// The program's users: table xtyh of data/data.mdb, the one place that reads and writes it.
// Users are taken in table order, the order they were added in; a look-up by name takes the
// first user named exactly so (the column itself compares without regard to case). Failures are
// DbError exceptions.
#include "platform/program_folder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

class SqlConnection;

struct UserRecord {
    qint64 rowId = 0;
    QString id;        // yid
    QString name;      // name
    QString ownUnit;   // DYDW
    QString category;  // czdj
    QString createdOn; // cjrq
};

// Every user, in table order.
QList<UserRecord> ReadUsers(SqlConnection &conn);
// The users' names, in table order.
QStringList ReadUserNames(const QString &dbPath = MainDatabasePath());

// What a login checks of a user, and a password change writes back to.
struct UserCredentials {
    qint64 rowId = 0;
    QString name;         // name
    QString passwordHash; // pass, as stored
    QString category;     // czdj
    QString ownUnit;      // DYDW
};
// The first user (in table order) named exactly `name`; nullopt when there is none.
std::optional<UserCredentials> FindUserNamed(SqlConnection &conn, const QString &name);
std::optional<UserCredentials> FindUserNamed(const QString &name, const QString &dbPath = MainDatabasePath());

// Changes on the caller's connection, within its write transaction.
// Adds the user: yid, name, czdj, DYDW and cjrq (the password stays empty).
void InsertUser(SqlConnection &conn, const UserRecord &user);
// The row user.rowId takes name, czdj, DYDW and cjrq; id and password stay.
void UpdateUser(SqlConnection &conn, const UserRecord &user);
void DeleteUserRow(SqlConnection &conn, qint64 rowId);
void StorePasswordHash(SqlConnection &conn, qint64 rowId, const QString &hash);
// The users of the own unit `from` belong to `to`.
void RenameUsersOwnUnit(SqlConnection &conn, const QString &from, const QString &to);

} // namespace rz
