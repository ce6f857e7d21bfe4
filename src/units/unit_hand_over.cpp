#include "units/unit_hand_over.h"

#include "platform/sql_connection.h"

#include <sqlite3.h>

namespace rz {

namespace {

QString insertStatement()
{
    QString sql = QStringLiteral("INSERT INTO Temp (id");
    QString values = QStringLiteral(") VALUES (?");
    for (const UnitDetail detail : kUnitDetails) {
        sql += QStringLiteral(", \"%1\"").arg(SlotNumber(detail));
        values += QStringLiteral(", ?");
    }
    return sql + values + QLatin1Char(')');
}

} // namespace

HandedUnit HandedUnitFromColumns(const QString &number, const std::function<QString(const QString &column)> &cell)
{
    HandedUnit unit;
    unit.number = number;
    for (const UnitDetail detail : kUnitDetails)
        unit.details[detail] = cell(UnitDetailColumn(detail));
    return unit;
}

PrintingHandOver HandOverUnit(const HandedUnit &unit, HandOverSource source)
{
    PrintingHandOver h;
    h.origin = source == HandOverSource::UnitEditor ? HandOverOrigin::UnitEditor : HandOverOrigin::UnitList;
    h.customerNumber = unit.number;
    h.counterparty = unit.details;
    return h;
}

PrintingHandOver HandOverBatch(const QList<HandedUnit> &units, const QString &tempDbPath)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(tempDbPath);
    conn->beginTransaction();
    try {
        conn->executeNative(QStringLiteral("DELETE FROM Temp"));
        SqlStatement insert(*conn, insertStatement());
        QVariantList row;
        row.reserve(1 + kUnitDetailCount);
        qint64 id = 0;
        for (const HandedUnit &unit : units) {
            row.clear();
            row << ++id;
            for (const UnitDetail detail : kUnitDetails) {
                const QString &value = unit.details[detail];
                row << (value.isNull() ? QString(QLatin1String("")) : value);
            }
            sqlite3_reset(insert.get());
            insert.bind(row);
            insert.step();
        }
        conn->commit();
    } catch (...) {
        if (conn->inTransaction())
            conn->rollback();
        throw;
    }

    PrintingHandOver h;
    h.origin = HandOverOrigin::UnitBatch;
    h.printCount = units.size();
    if (!units.isEmpty()) {
        h.customerNumber = units.first().number;
        h.counterparty = units.first().details;
    }
    return h;
}

} // namespace rz
