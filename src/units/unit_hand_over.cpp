#include "units/unit_hand_over.h"

#include "platform/sql_connection.h"

#include <sqlite3.h>

namespace rz {

namespace {

QString insertStatement()
{
    QString sql = QStringLiteral("INSERT INTO Temp (id");
    QString values = QStringLiteral(") VALUES (?");
    for (int k = 1; k <= CounterpartySlots::kSlotCount; ++k) {
        sql += QStringLiteral(", \"%1\"").arg(k);
        values += QStringLiteral(", ?");
    }
    return sql + values + QLatin1Char(')');
}

} // namespace

HandedUnit HandedUnitFromColumns(const QString &number, const std::function<QString(const QString &column)> &cell)
{
    HandedUnit unit;
    unit.number = number;
    for (size_t k = 0; k < unit.values.size(); ++k)
        unit.values[k] = cell(SlotColumns()[k]);
    return unit;
}

PrintingHandOver HandOverUnit(const HandedUnit &unit, HandOverSource source)
{
    PrintingHandOver h;
    h.origin = source == HandOverSource::UnitEditor ? HandOverOrigin::UnitEditor : HandOverOrigin::UnitList;
    h.customerNumber = unit.number;
    h.counterparty.texts = unit.values;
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
        row.reserve(1 + CounterpartySlots::kSlotCount);
        qint64 id = 0;
        for (const HandedUnit &unit : units) {
            row.clear();
            row << ++id;
            for (const QString &value : unit.values)
                row << (value.isNull() ? QString(QLatin1String("")) : value);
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
        h.counterparty.texts = units.first().values;
    }
    return h;
}

} // namespace rz
