#include "printing/batch_rows.h"

#include "platform/db_error.h"
#include "shared/data_access.h"

namespace rz {

TempRow ReadTempRow(const QString &tempDbPath, qint64 rowId)
{
    SharedConnectionScope scope(tempDbPath);
    OpenSharedRecordset(QStringLiteral("select * from [Temp] where id=?"), CursorType::Keyset, LockType::ReadOnly,
                        {rowId});
    Recordset &rs = SharedRecordset();
    if (rs.eof())
        return std::nullopt;
    QHash<QString, QString> row;
    for (int i = 0; i < rs.fieldCount(); ++i)
        row.insert(rs.fieldName(i), rs.text(i));
    return row;
}

void ApplyTempRow(PrintingDocument &doc, const TempRow &row, const TempRowRules &rules, CounterpartySlots &counterparty)
{
    if (rules.layout == TempLayout::Units) {
        if (row)
            for (int k = 1; k <= CounterpartySlots::kSlotCount; ++k)
                counterparty.slot(k) = row->value(QString::number(k));
        doc.refreshCounterparty(counterparty);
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
    doc.applySheetRow(cells, rules.emptyOverwrites);
}

void FillFieldsFromTempRow(PrintingDocument &doc, const QString &tempDbPath, qint64 rowId, const TempRowRules &rules,
                           CounterpartySlots &counterparty)
{
    ApplyTempRow(doc, ReadTempRow(tempDbPath, rowId), rules, counterparty);
}

qint64 TakeRunDocumentCount(PrintingHandOver &handOver, SeriesState &series)
{
    if (series.ImportAutoPrint) {
        series.ImportAutoPrint = false; // the import's run keeps its count and layout
    } else {
        if (series.ImportBatchMode)
            handOver.printCount = 1;
        series.ImportBatchMode = false;
    }
    return handOver.printCount;
}

void EndImportedSeries(PrintingHandOver &handOver, SeriesState &series)
{
    if (!series.ImportBatchMode)
        return;
    handOver.printCount = 1;
    series.ImportBatchMode = false;
}

DocumentBatchSource::DocumentBatchSource(PrintingDocument &doc, RenderDocument base, QString tempDbPath,
                                         TempRowRules rules, CounterpartySlots &counterparty)
    : doc_(doc), base_(std::move(base)), tempDbPath_(std::move(tempDbPath)), rules_(rules), counterparty_(counterparty)
{
}

RenderDocument DocumentBatchSource::currentDocument()
{
    RenderDocument r = base_;
    doc_.fillRenderDocument(r);
    return r;
}

void DocumentBatchSource::loadRecord(qint64 recordNumber)
{
    FillFieldsFromTempRow(doc_, tempDbPath_, recordNumber, rules_, counterparty_);
}

} // namespace rz
