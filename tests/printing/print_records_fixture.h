#pragma once
// Print records written straight into data/Record.mdb, many at once, for the browser's tests and
// benchmarks: the columns the record writer adds first, then one INSERT per record in one
// transaction.
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "printing/print_records.h"

#include <QMap>
#include <QString>
#include <QVariant>

namespace rz::test {

struct RecordRow {
    QString date;     // rq
    QString document; // djmc
    QString unit;     // dwmc
    QString contact;  // lxr
    QVariant amount;  // JE; Null when invalid
    QString time = QStringLiteral("10:00:00");
    QMap<int, QString> texts; // TX<id>
};

// Adds the rows in order (xh ascending) and gives their numbers.
inline QList<qint64> insertRecords(const QList<RecordRow> &rows, int highestField = 0,
                                   const QString &path = RecordDatabasePath())
{
    QList<int> ids;
    for (int id = 0; id <= highestField; ++id)
        ids << id;
    {
        PrintRecordLog log(path);
        log.ensureColumns(ids);
    }
    auto conn = SqlConnection::open(path);
    QString columns = QStringLiteral("rq, sj, djmc, dwmc, lxr, JE");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
    for (int id : ids) {
        columns += QStringLiteral(", TX%1").arg(id);
        marks += QStringLiteral(", ?");
    }
    QList<qint64> numbers;
    conn->beginTransaction();
    SqlStatement st(*conn, QStringLiteral("INSERT INTO Record (%1) VALUES (%2)").arg(columns, marks));
    for (const RecordRow &r : rows) {
        QVariantList params{r.date, r.time, r.document, r.unit, r.contact, r.amount};
        for (int id : ids)
            params << (r.texts.contains(id) ? QVariant(r.texts.value(id)) : QVariant());
        st.bind(params);
        st.step();
        st.reset();
        numbers << conn->lastInsertRowId();
    }
    conn->commit();
    return numbers;
}

} // namespace rz::test
