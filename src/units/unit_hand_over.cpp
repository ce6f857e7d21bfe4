#include "units/unit_hand_over.h"

#include "shared/temp_table.h"

namespace rz {

namespace {

void fillSlots(PrintingHandOver &handOver, const HandedUnit &unit) { handOver.counterparty.texts = unit.values; }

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
    QStringList columns;
    for (int k = 1; k <= CounterpartySlots::kSlotCount; ++k)
        columns << QString::number(k);
    TempSeriesWriter series(tempDbPath, columns);
    QVariantList row;
    row.reserve(CounterpartySlots::kSlotCount);
    qint64 id = 0;
    for (const HandedUnit &unit : units) {
        row.clear();
        for (const QString &value : unit.values)
            row << (value.isNull() ? QString(QLatin1String("")) : value);
        series.add(++id, row);
    }
    series.commit();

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
