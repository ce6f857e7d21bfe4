#pragma once
// Handing units from the unit list or the unit editor to the printing session: the hand-over
// with the counterparty's details, the number of documents the next print job covers and, for a
// batch, the rows of table Temp in data/temp.mdb. Plain code: the windows collect the units and
// give the hand-over to the printing window, whose session decides what it does to the document
// shown (PrintingSession::takeHandOver).
#include "printing/printing_hand_over.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace rz {

// The khxx column a unit detail is read from.
inline QString UnitDetailColumn(UnitDetail detail)
{
    static constexpr std::array<const char *, kUnitDetailCount> columns = {
        "DWMC", "DWJC", "LXDZ", "YZBM", "LXR", "YHSJ", "YHDH", "SF", "DS", "KHYH", "ZH", "GJ", "QZ", "FAX", "BZ"};
    return QString::fromLatin1(columns[static_cast<size_t>(SlotNumber(detail) - 1)]);
}

// One unit as handed over: its number (BH) and its details.
struct HandedUnit {
    QString number;
    UnitDetails details;
};

// A unit from a list row or the editor's boxes: cell(column) gives the text of a khxx column
// ("" for an empty value).
HandedUnit HandedUnitFromColumns(const QString &number, const std::function<QString(const QString &column)> &cell);

enum class HandOverSource {
    ListDoubleClick, // a double click on a row of the list
    UnitEditor,      // the unit editor's 打印单据
};

// One unit: its details and number, one document to print.
PrintingHandOver HandOverUnit(const HandedUnit &unit, HandOverSource source);

// A ticked batch, in list order: Temp is emptied and gets one row per unit (id 1..N, columns
// "1".."15" by the details' slot numbers, and no other) in one step on tempDbPath; the hand-over
// has the first unit's details and number and the print count N. An empty batch leaves Temp empty and
// gives empty details and a print count of 0. The hand-over holds the series it staged (series). A
// database failure (DbError) leaves Temp as it was.
PrintingHandOver HandOverBatch(const QList<HandedUnit> &units, const QString &tempDbPath);

} // namespace rz
