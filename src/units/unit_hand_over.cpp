#include "units/unit_hand_over.h"

#include "platform/sql_connection.h"

#include <sqlite3.h>

namespace rz {

namespace {

void fillSlots(PrintingHandOver &handOver, const HandedUnit &unit) { handOver.counterparty.texts = unit.values; }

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

void HandOverUnit(const HandedUnit &unit, HandOverSource source, PrintingHandOver &handOver)
{
    handOver.origin = source == HandOverSource::UnitEditor ? HandOverOrigin::UnitEditor : HandOverOrigin::UnitList;
    handOver.printCount = 1;
    handOver.printRecord = 0;
    if (source == HandOverSource::UnitEditor || handOver.customerNumber != kRequestCustomerNumber)
        handOver.customerNumber = unit.number;
    fillSlots(handOver, unit);
}

BatchHandOverResult HandOverBatch(const QList<HandedUnit> &units, const QString &tempDbPath, PrintingHandOver &handOver)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(tempDbPath);
    conn->beginTransaction();
    try {
        conn->execute(QStringLiteral("DELETE FROM Temp"));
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

    handOver.origin = HandOverOrigin::UnitList;
    handOver.counterparty = {};
    handOver.printCount = units.size();
    handOver.printRecord = 0;
    if (!units.isEmpty()) {
        handOver.customerNumber = units.first().number;
        fillSlots(handOver, units.first());
    }
    return {units.size()};
}

} // namespace rz
