#include "printing/batch_rows.h"

#include "platform/db_error.h"
#include "printing/printing_data.h"

namespace rz {

void FillFieldsFromTempRow(PrintingDocument &doc, int rowId, bool sheetLayout, bool emptyOverwrites,
                           CounterpartyHandOver &party)
{
    const std::optional<QHash<QString, QString>> row = ReadTempRow(rowId);
    if (!sheetLayout) {
        if (row)
            for (int k = 1; k <= CounterpartyHandOver::kSlotCount; ++k)
                party.slot(k) = row->value(QString::number(k));
        doc.refreshCounterparty(party);
        return;
    }
    if (!row)
        throw DbError(DbErrorNumber::NoCurrentRecord, QStringLiteral("无当前记录。"));
    QHash<int, QString> cells;
    for (const int id : doc.ids()) {
        const QString column = QString::number(id);
        if (!row->contains(column))
            throw DbError(DbErrorNumber::ItemNotFound, QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
        cells.insert(id, row->value(column));
    }
    doc.applySheetRow(cells, emptyOverwrites);
}

} // namespace rz
