#include "printing/batch_rows.h"

#include "platform/db_error.h"

namespace rz {

void ApplyTempRow(PrintingDocument &doc, const TempRow &row, const TempRowRules &rules, UnitDetails &counterparty)
{
    if (rules.layout == TempLayout::Units) {
        if (row)
            for (const UnitDetail detail : kUnitDetails)
                counterparty[detail] = row->value(QString::number(SlotNumber(detail)));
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
                           UnitDetails &counterparty)
{
    ApplyTempRow(doc, ReadTempRow(tempDbPath, rowId), rules, counterparty);
}

qint64 TakeRunDocumentCount(PrintingHandOver &handOver, SeriesState &series)
{
    if (series.importPrinting) {
        series.importPrinting = false; // the import's run keeps its count and layout
    } else {
        if (series.sheetRowsStaged) {
            handOver.printCount = 1;
            handOver.series.reset();
        }
        series.sheetRowsStaged = false;
    }
    return handOver.printCount;
}

void EndImportedSeries(PrintingHandOver &handOver, SeriesState &series)
{
    if (!series.sheetRowsStaged)
        return;
    handOver.printCount = 1;
    handOver.series.reset();
    series.sheetRowsStaged = false;
}

DocumentBatchSource::DocumentBatchSource(const PrintingDocument &doc, RenderDocument base, QString tempDbPath,
                                         TempRowRules rules, const UnitDetails &counterparty,
                                         QHash<int, QString> reprinted, qint64 documents,
                                         std::shared_ptr<TempRowStream> series)
    : run_(doc.runCopy()), base_(std::move(base)), tempDbPath_(std::move(tempDbPath)), rules_(rules),
      counterparty_(counterparty), reprinted_(std::move(reprinted))
{
    // The open file is the series staged now, whatever takes its place later.
    if (documents > 1)
        rows_ = series ? std::move(series) : std::make_shared<TempRowStream>(tempDbPath_);
}

DocumentBatchSource::~DocumentBatchSource() = default;

RenderDocument DocumentBatchSource::currentDocument()
{
    RenderDocument r = base_;
    run_->fillRenderDocument(r);
    return r;
}

QHash<int, QString> DocumentBatchSource::documentValues(qint64 recordNumber)
{
    if (!rows_) // a source made for one document, asked for more
        rows_ = std::make_shared<TempRowStream>(tempDbPath_);
    ApplyTempRow(*run_, rows_->row(recordNumber), rules_, counterparty_);
    return run_->values();
}

void DocumentBatchSource::takeDocument(qint64 recordNumber, RenderDocument &doc)
{
    doc.values = documentValues(recordNumber);
    doc.recordAmount = run_->recordAmount();
}

SerialChoice DocumentBatchSource::serialToPrint(int id, const QString &shown, const std::optional<QString> &stored)
{
    // An empty field prints no number; the template's, read now, is the one it shows after the run.
    if (shown.trimmed().isEmpty()) {
        run_->storedSerials.insert(id, SerialStartValue(stored));
        return {shown, std::nullopt};
    }
    // A record's number printed again must not take the template's back to the one after it;
    // where it is the template's own number (a count restarted by hand), it moves on as ever.
    if (const auto reprinted = reprinted_.constFind(id); reprinted != reprinted_.constEnd() && *reprinted == shown) {
        const QString templateNumber = SerialStartValue(stored);
        if (templateNumber != shown)
            return {shown, templateNumber};
    }
    if (shown != run_->storedSerials.value(id))
        return {shown, std::nullopt};
    const QString number = SerialStartValue(stored);
    run_->storedSerials.insert(id, number);
    run_->setFieldText(id, number);
    return {number, std::nullopt};
}

void DocumentBatchSource::serialMovedOn(int id, const QString &next, bool stored)
{
    reprinted_.remove(id);
    run_->setFieldText(id, next);
    if (stored)
        run_->storedSerials.insert(id, next);
}

void DocumentBatchSource::beginRun()
{
    runBegun_ = true;
    if (rows_)
        rows_->rewind(); // a series held from its staging may have printed before
}

void DocumentBatchSource::endRun()
{
    if (rows_)
        rows_->stop();
}

} // namespace rz
