#include "units/search_categories.h"

#include "platform/program_folder.h"
#include "shared/data_access.h"

namespace rz {

namespace {
QString categoriesDataPath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }
} // namespace

QStringList ReadSearchCategories()
{
    QStringList categories;
    SharedConnectionScope scope(categoriesDataPath());
    OpenSharedRecordset(QStringLiteral("select FL from czfl order by ID, rowid"), CursorType::Keyset,
                        LockType::ReadOnly);
    for (Recordset &rs = SharedRecordset(); !rs.eof(); rs.moveNext())
        categories << rs.text(QStringLiteral("FL"));
    return categories;
}

void StoreSearchCategories(const QStringList &categories)
{
    SharedConnectionScope scope(categoriesDataPath());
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
