/*
 * Turns collected units into hand-overs for the printing window. HandedUnitFromColumns reads each
 * detail through the caller's cell function by its khxx column name. HandOverUnit wraps one unit.
 * HandOverBatch first stages every unit as a row of Temp, then takes the first unit's number and
 * details for the hand-over.
 */
#include "units/unit_hand_over.h"

#include "shared/temp_table.h"

namespace rz {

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
    // Any source other than the editor, here a list double click, is reported as coming from the
    // unit list.
    h.origin = source == HandOverSource::UnitEditor ? HandOverOrigin::UnitEditor : HandOverOrigin::UnitList;
    h.customerNumber = unit.number;
    h.counterparty = unit.details;
    return h;
}

PrintingHandOver HandOverBatch(const QList<HandedUnit> &units, const QString &tempDbPath)
{
    QStringList columns;
    for (const UnitDetail detail : kUnitDetails)
        columns << QString::number(SlotNumber(detail));
    TempSeriesWriter series(tempDbPath, columns);
    QStringList row;
    row.reserve(kUnitDetailCount);
    qint64 id = 0;
    for (const HandedUnit &unit : units) {
        row.clear();
        for (const UnitDetail detail : kUnitDetails)
            row << unit.details[detail]; // a null text goes in as ""
        // The pre-increment numbers the rows 1..N in list order, so the first unit gets id 1.
        series.add(++id, row);
    }
    PrintingHandOver h;
    h.series = series.commit();
    h.origin = HandOverOrigin::UnitBatch;
    h.printCount = units.size();
    // An empty batch keeps the default number and details, with a print count of 0.
    if (!units.isEmpty()) {
        h.customerNumber = units.first().number;
        h.counterparty = units.first().details;
    }
    return h;
}

} // namespace rz
