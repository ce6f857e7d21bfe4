#include "printing/print_data_import.h"

#include "platform/sheet_reader.h"
#include "platform/sql_connection.h"

#include <QSet>

#include <algorithm>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace rz {

qint64 ImportPrintDataSheet(const QString &sheetPath, const QList<int> &fieldIds, const QString &tempDbPath)
{
    QList<int> fields = fieldIds;
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    fields.removeIf([](int id) { return id < 0 || id >= kSheetMaxColumns; });

    auto reader = OpenSheet(sheetPath);
    auto conn = SqlConnection::open(tempDbPath);
    // The rows of a run stay in memory until the commit writes them once.
    conn->execute(QStringLiteral("PRAGMA cache_size=-65536"));
    conn->beginTransaction();

    QSet<QString> columns;
    {
        SqlStatement st(*conn, QStringLiteral("PRAGMA table_info(Temp)"));
        while (st.step())
            columns.insert(st.value(1).toString());
    }
    QStringList names{QStringLiteral("id")};
    for (int id : fields) {
        const QString name = QString::number(id);
        if (!columns.contains(name))
            conn->addColumn(QStringLiteral("Temp"), name, sqltype::Memo);
        names << QuoteSqlName(name);
    }
    conn->execute(QStringLiteral("DELETE FROM Temp"));
    SqlStatement insert(*conn, QStringLiteral("INSERT INTO Temp (%1) VALUES (%2)")
                                   .arg(names.join(QLatin1Char(',')),
                                        QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    qint64 documents = 0;
    SheetRow row;
    QVariantList values;
    while (reader->next(row)) {
        if (row.number == 1)
            continue;
        if (row.text(1).isEmpty() && row.text(3).isEmpty() && row.text(5).isEmpty())
            break;
        values.clear();
        values << row.number - 1;
        for (int id : fields)
            values << row.text(id + 1);
        insert.bind(values);
        insert.step();
        sqlite3_reset(insert.get());
        ++documents;
    }
    if (documents == 0) {
        conn->rollback();
        return 0;
    }
    conn->commit();
    return documents;
}

} // namespace rz
