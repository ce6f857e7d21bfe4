/*
 * Reads and writes the djlb table of document names, each call on its own connection. Names come
 * back ordered by ID then BH, or by BH alone. StoreFrequentDocuments replaces the whole list
 * inside one transaction with IDs 0, 1, 2 and so on. AddFrequentDocument appends a name not yet
 * listed, with the ID after the newest row's ID.
 */
#include "shared/document_list_table.h"

#include "platform/sql_connection.h"
#include "shared/number_text.h"

#include <cmath>

namespace rz {

namespace {

QStringList documentNames(const QString &dbPath, const QString &order)
{
    auto conn = SqlConnection::open(dbPath);
    // The order text is spliced into the SQL, and the callers in this file pass only fixed column
    // lists.
    SqlStatement st(*conn, QStringLiteral("SELECT MC FROM djlb ORDER BY ") + order);
    QStringList names;
    while (st.step())
        names << st.text(0);
    return names;
}

} // namespace

QStringList ReadFrequentDocuments(const QString &dbPath) { return documentNames(dbPath, QStringLiteral("ID, BH")); }

QStringList ReadDocumentList(const QString &dbPath) { return documentNames(dbPath, QStringLiteral("BH")); }

void StoreFrequentDocuments(const QStringList &names, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    SqlTransaction transaction(*conn);
    conn->execute(QStringLiteral("DELETE FROM djlb"));
    SqlStatement insert(*conn, QStringLiteral("INSERT INTO djlb (ID, MC) VALUES (?, ?)"));
    // IDs follow list position: ["A", "B"] is stored with A as ID 0 and B as ID 1.
    for (qsizetype i = 0; i < names.size(); ++i) {
        insert.bind({QVariant(qlonglong(i)), names.at(i)});
        insert.step();
    }
    transaction.commit();
}

int NextDocumentListId(const std::optional<QString> &newestId)
{
    // With no row yet, numbering starts at 0.
    if (!newestId)
        return 0;
    // Rounded to a whole number only after adding one, as the 16-bit ID column takes it.
    const double next = std::nearbyint(LeadingNumber(*newestId) + 1);
    // These are the limits of a signed 16-bit value: a newest ID of 32767 gives 32768 and throws.
    if (next > 32767 || next < -32768)
        throw DbError(ErrorNumber::Overflow, QStringLiteral("溢出"));
    return static_cast<int>(next);
}

bool AddFrequentDocument(const QString &name, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    {
        SqlStatement listed(*conn, QStringLiteral("SELECT 1 FROM djlb WHERE MC = ?"));
        listed.bind({name});
        // A name already listed leaves the table unchanged and gives false.
        if (listed.step())
            return false;
    }
    std::optional<QString> newest;
    {
        // The newest row is the one with the highest BH, not the highest ID.
        SqlStatement st(*conn, QStringLiteral("SELECT ID FROM djlb ORDER BY BH DESC LIMIT 1"));
        if (st.step())
            newest = st.text(0);
    }
    conn->execute(QStringLiteral("INSERT INTO djlb (ID, MC) VALUES (?, ?)"), {NextDocumentListId(newest), name});
    return true;
}

void RemoveFrequentDocument(const QString &name, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    // Only the first row with the name, the one with the lowest BH, is deleted; any duplicates
    // stay.
    conn->execute(
        QStringLiteral("DELETE FROM djlb WHERE rowid = (SELECT rowid FROM djlb WHERE MC = ? ORDER BY BH LIMIT 1)"),
        {name});
}

} // namespace rz
