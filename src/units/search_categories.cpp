#include "units/search_categories.h"

#include "shared/data_access.h"
#include "shared/unit_table.h"

namespace rz {

QStringList ReadSearchCategories()
{
    QStringList categories;
    SharedConnectionScope scope(MainDatabasePath());
    OpenSharedRecordset(QStringLiteral("select FL from czfl order by ID, rowid"), CursorType::Keyset,
                        LockType::ReadOnly);
    for (Recordset &rs = SharedRecordset(); !rs.eof(); rs.moveNext())
        categories << rs.text(QStringLiteral("FL"));
    return categories;
}

void StoreSearchCategories(const QStringList &categories)
{
    SharedConnectionScope scope(MainDatabasePath());
    SqlConnection &conn = SharedConnection();
    // One transaction: a failure part way leaves the categories as they were.
    conn.beginTransaction();
    try {
        conn.executeNative(QStringLiteral("DELETE FROM czfl"));
        for (qsizetype i = 0; i < categories.size(); ++i)
            conn.executeNative(QStringLiteral("INSERT INTO czfl (ID, FL) VALUES (?, ?)"),
                               {QVariant(qlonglong(i)), categories[i]});
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
}

} // namespace rz
