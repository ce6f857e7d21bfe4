/*
 * Keeps table ZJDW of the program's own unit names in rowid order and guards changes to it. Each
 * routine opens its own connection. RenameOwnUnit does its work in one transaction; when the
 * renamed entry is the only one of its name, it also carries the new name to the unit rows and the
 * users through helpers that share its connection.
 */
#include "shared/own_unit_table.h"

#include "platform/sql_connection.h"
#include "shared/unit_table.h"
#include "shared/user_table.h"

namespace rz {

namespace {

qint64 ownUnitCount(SqlConnection &conn, const QString &condition, const QVariantList &params)
{
    return conn.selectValue(QStringLiteral("SELECT COUNT(*) FROM ZJDW") + condition, params).toLongLong();
}

} // namespace

QStringList ReadOwnUnitNames(const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    SqlStatement st(*conn, QStringLiteral("SELECT DWJC FROM ZJDW ORDER BY rowid"));
    QStringList names;
    while (st.step())
        names << st.text(0);
    return names;
}

// Every name is wrapped in stars: ["A", "B"] gives "*A*B*", and no names give "*".
QString OwnUnitListText(const QStringList &names)
{
    QString list = QStringLiteral("*");
    for (const QString &name : names)
        list += name + QLatin1Char('*');
    return list;
}

bool AddOwnUnit(const QString &name, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    if (ownUnitCount(*conn, QStringLiteral(" WHERE DWJC = ?"), {name}) > 0)
        return false;
    conn->execute(QStringLiteral("INSERT INTO ZJDW (DWJC) VALUES (?)"), {name});
    return true;
}

OwnUnitRemoval RemoveOwnUnit(const std::optional<QString> &name, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    // Checked before the chosen name: a table of one row or none is never reduced, even when a
    // name is given.
    if (ownUnitCount(*conn, {}, {}) <= 1)
        return OwnUnitRemoval::LastOne;
    if (!name)
        return OwnUnitRemoval::NoneChosen;
    // Only the first row of that name by rowid is deleted; with no such name the subquery yields
    // NULL, and nothing is deleted.
    conn->execute(QStringLiteral("DELETE FROM ZJDW WHERE rowid = (SELECT rowid FROM ZJDW WHERE DWJC = ? "
                                 "ORDER BY rowid LIMIT 1)"),
                  {*name});
    return OwnUnitRemoval::Removed;
}

OwnUnitRename RenameOwnUnit(const QString &from, const QString &to, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    SqlTransaction transaction(*conn);
    const qint64 row =
        conn->selectValue(QStringLiteral("SELECT rowid FROM ZJDW WHERE DWJC = ? ORDER BY rowid LIMIT 1"), {from})
            .toLongLong();
    // A row id of 0 counts as not found.
    if (row == 0)
        return OwnUnitRename::NotFound;
    // The renamed row itself is excluded, so renaming to the same name passes this check.
    if (ownUnitCount(*conn, QStringLiteral(" WHERE DWJC = ? AND rowid <> ?"), {to, row}) > 0)
        return OwnUnitRename::NameExists;
    const QString renameRow = QStringLiteral("UPDATE ZJDW SET DWJC = ? WHERE rowid = ?");
    // Another row still carries `from`, so the unit and user records that match it stay as they
    // are and only this list row changes.
    if (ownUnitCount(*conn, QStringLiteral(" WHERE DWJC = ? AND rowid <> ?"), {from, row}) > 0) {
        conn->execute(renameRow, {to, row});
        transaction.commit();
        return OwnUnitRename::RenamedInListOnly;
    }
    // The unit rows named `from` are the renamed unit's details; one named `to` besides them
    // would make its details ambiguous.
    if (ShortNameUsedBesides(*conn, to, from))
        return OwnUnitRename::UnitExists;
    conn->execute(renameRow, {to, row});
    RenameUnitsShortName(*conn, from, to);
    RenameUsersOwnUnit(*conn, from, to);
    transaction.commit();
    return OwnUnitRename::Renamed;
}

} // namespace rz
