#pragma once
// Handing units from the unit list or the unit editor to the printing window: the counterparty
// slots, the number of documents the next print job covers and, for a batch, the rows of table
// Temp in data/temp.mdb. Plain code: the windows collect the units and show the printing window.
#include "shared/session_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace rz {

// The khxx columns of the 15 counterparty slots, in slot order (fax 14th, remark 15th).
inline const std::array<QString, CounterpartyHandOver::kSlotCount> &SlotColumns()
{
    static const std::array<QString, CounterpartyHandOver::kSlotCount> columns = {
        QStringLiteral("DWMC"), QStringLiteral("DWJC"), QStringLiteral("LXDZ"), QStringLiteral("YZBM"),
        QStringLiteral("LXR"),  QStringLiteral("YHSJ"), QStringLiteral("YHDH"), QStringLiteral("SF"),
        QStringLiteral("DS"),   QStringLiteral("KHYH"), QStringLiteral("ZH"),   QStringLiteral("GJ"),
        QStringLiteral("QZ"),   QStringLiteral("FAX"),  QStringLiteral("BZ")};
    return columns;
}

// One unit as handed over: its number (BH) and its 15 slot values.
struct HandedUnit {
    QString number;
    std::array<QString, CounterpartyHandOver::kSlotCount> values;
};

// A unit from a list row or the editor's boxes: cell(column) gives the text of a khxx column
// ("" for an empty value).
HandedUnit HandedUnitFromColumns(const QString &number, const std::function<QString(const QString &column)> &cell);

// The customer number that marks a printing window opened by an outside request.
inline const QString kRequestCustomerNumber = QStringLiteral("-1");

enum class HandOverSource {
    ListDoubleClick, // keeps a request's "-1" customer number
    UnitEditor,      // always takes the unit's number
};

// One unit into the session: the slots re-created and filled, one document to print.
void HandOverUnit(const HandedUnit &unit, HandOverSource source, SessionState &session = Session());

struct BatchHandOverResult {
    qint64 unitCount = 0; // 0: nothing was ticked; the printing window is not shown
};

// A ticked batch, in list order: Temp is emptied and gets one row per unit (id 1..N, columns
// "1".."15" in slot order) in one transaction on tempDbPath; then the session takes the first
// unit's slots and number and the print count N. An empty batch leaves Temp empty, the slots
// empty and the print count 0. A database failure (DbError) changes neither Temp nor the session.
BatchHandOverResult HandOverBatch(const QList<HandedUnit> &units, const QString &tempDbPath,
                                  SessionState &session = Session());

// data/temp.mdb under the program folder.
QString TempDatabasePath();

} // namespace rz
