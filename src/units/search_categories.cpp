/*
 * Reads and rewrites the search categories of czfl, each call on its own connection to the main
 * database.
 */
#include "units/search_categories.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"

namespace rz {

QStringList ReadSearchCategories()
{
    auto conn = SqlConnection::open(MainDatabasePath());
    // rowid breaks ties between rows with the same ID, so they still come back in a fixed order.
    SqlStatement st(*conn, QStringLiteral("SELECT FL FROM czfl ORDER BY ID, rowid"));
    QStringList categories;
    while (st.step())
        categories << st.text(0);
    return categories;
}

void StoreSearchCategories(const QStringList &categories)
{
    auto conn = SqlConnection::open(MainDatabasePath());
    // One transaction: a failure part way leaves the categories as they were.
    SqlTransaction transaction(*conn);
    conn->execute(QStringLiteral("DELETE FROM czfl"));
    SqlStatement insert(*conn, QStringLiteral("INSERT INTO czfl (ID, FL) VALUES (?, ?)"));
    for (qsizetype i = 0; i < categories.size(); ++i) {
        // The position becomes the ID, so the order read back is the order given; an empty list
        // leaves the table empty.
        insert.bind({QVariant(qlonglong(i)), categories[i]});
        insert.step();
    }
    transaction.commit();
}

} // namespace rz
