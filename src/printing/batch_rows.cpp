#include "printing/batch_rows.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"

#include <limits>

namespace rz {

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

QString DocumentBatchSource::serialToPrint(int id, const QString &shown, const std::optional<QString> &stored)
{
    if (shown != doc_.storedSerials.value(id))
        return shown;
    const QString number = SerialStartValue(stored);
    doc_.storedSerials.insert(id, number);
    return number;
}

void DocumentBatchSource::beginRun()
{
    running_ = true;
    rows_.reset(); // each run reads the series from its start
    quiet_.emplace(&doc_);
}

void DocumentBatchSource::loadRecord(qint64 recordNumber)
{
    if (!running_) {
        if (rows_) // after a run: its connection is still open
            ApplyTempRow(doc_, rows_->rowById(recordNumber), rules_, counterparty_);
        else
            FillFieldsFromTempRow(doc_, tempDbPath_, recordNumber, rules_, counterparty_);
        return;
    }
    if (!rows_)
        rows_ = std::make_unique<TempRowStream>(tempDbPath_);
    ApplyTempRow(doc_, rows_->row(recordNumber), rules_, counterparty_);
}

void DocumentBatchSource::endRun()
{
    running_ = false;
    if (rows_)
        rows_->stop(); // its connection stays for the first row's return
    quiet_.reset();
    // The views missed the rows and numbers that went through while the run kept quiet.
    for (const int id : doc_.ids())
        emit doc_.fieldChanged(id);
}

} // namespace rz
