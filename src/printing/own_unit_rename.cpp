/*
 * Renames an own unit inside one transaction on the shared main-database connection. It finds the
 * first ZJDW row with the old name and refuses a new name that another own-unit row holds. When
 * another row shares the old name, it renames only the list row. Otherwise it checks the unit
 * rows, then renames the list row, the unit rows and the users' DYDW. Every early return leaves
 * the transaction uncommitted, so the WriteTransaction destructor rolls it back.
 */
#include "printing/own_unit_rename.h"

#include "shared/data_access.h"
#include "shared/unit_table.h"

namespace rz {
namespace {

qint64 renameScalar(SqlConnection &conn, const QString &sql, const QVariantList &params)
{
    SqlStatement st(conn, sql);
    st.bind(params);
    // A query with no result row gives 0, which the caller reads as no match.
    return st.step() ? st.value(0).toLongLong() : 0;
}

// Rolls back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(SqlConnection &conn) : conn_(conn) { conn_.beginTransaction(); }
    ~WriteTransaction()
    {
        // After commit the connection is out of the transaction, so nothing is rolled back.
        if (conn_.inTransaction())
            conn_.rollback();
    }
    // Copying is deleted so that one object alone ends the transaction.
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    void commit() { conn_.commit(); }

private:
    SqlConnection &conn_;
};

} // namespace

OwnUnitRename RenameOwnUnit(const QString &from, const QString &to)
{
    SharedConnectionScope scope(MainDatabasePath());
    SqlConnection &conn = SharedConnection();
    WriteTransaction transaction(conn);
    const qint64 row =
        renameScalar(conn, QStringLiteral("SELECT rowid FROM ZJDW WHERE DWJC = ? ORDER BY rowid LIMIT 1"), {from});
    if (row == 0)
        return OwnUnitRename::NotFound;
    // The found row itself is excluded, so a change of case alone is not refused as an existing
    // name.
    if (renameScalar(conn, QStringLiteral("SELECT COUNT(*) FROM ZJDW WHERE DWJC = ? AND rowid <> ?"), {to, row}) > 0)
        return OwnUnitRename::NameExists;
    // Another own unit with the old name keeps the unit rows and users, so only the list row is
    // renamed.
    if (renameScalar(conn, QStringLiteral("SELECT COUNT(*) FROM ZJDW WHERE DWJC = ? AND rowid <> ?"), {from, row})
        > 0) {
        conn.executeNative(QStringLiteral("UPDATE ZJDW SET DWJC = ? WHERE rowid = ?"), {to, row});
        transaction.commit();
        return OwnUnitRename::RenamedInListOnly;
    }
    // The unit rows named `from` are the renamed unit's details; one named `to` besides them
    // would make its details ambiguous.
    if (ShortNameUsedBesides(conn, to, from))
        return OwnUnitRename::UnitExists;
    // All three updates share the transaction, so a failure in any of them undoes the earlier
    // ones.
    conn.executeNative(QStringLiteral("UPDATE ZJDW SET DWJC = ? WHERE rowid = ?"), {to, row});
    RenameUnitsShortName(conn, from, to);
    conn.executeNative(QStringLiteral("UPDATE xtyh SET DYDW = ? WHERE DYDW = ?"), {to, from});
    transaction.commit();
    return OwnUnitRename::Renamed;
}

} // namespace rz
