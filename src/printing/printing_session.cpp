#include "printing/printing_session.h"

#include "document/document_name.h"
#include "document/field_kinds.h"
#include "document/template_file.h"
#include "printing/print_data_import.h"
#include "printing/print_record_reload.h"
#include "printing/print_records.h"
#include "printing/printing_data.h"
#include "printing/run_results.h"
#include "shared/ini_settings.h"
#include "shared/item_tables.h"
#include "shared/session_state.h"
#include "shared/unit_table.h"

#include <future>
#include <utility>

namespace rz {

namespace {

// The hand-over a session keeps for a request: one document for no unit of the list. The
// request's own unit goes with its document only (OpenedRequest).
PrintingHandOver keptForRequest()
{
    PrintingHandOver h;
    h.origin = HandOverOrigin::OutsideRequest;
    return h;
}

} // namespace

struct PrintingSession::RunStores {
    bool started = false;
    QString templatePath; // "" for a document name that is no file name
    RenderDocument last;  // the last document printed
    bool templateToUpgrade = false;
    std::future<QStringList> written; // their problems
    void start(const PrintRun &run, const PrintingDocument &printed);
};

PrintingSession::PrintingSession(const PrintingHandOver &handOver)
    : handOver_(handOver.origin == HandOverOrigin::OutsideRequest ? keptForRequest() : handOver),
      openedByRequest_(handOver.origin == HandOverOrigin::OutsideRequest)
{
}

QString PrintingSession::usualDocumentCustomer() const
{
    return openedByRequest_ ? QString() : handOver_.customerNumber;
}

OpeningSettings PrintingSession::readOpeningSettings()
{
    const OpeningSettings s = ReadOpeningSettings(DataIniPath());
    options_ = s.options;
    doc_.inputs.dateCap = options_.DateCAP;
    doc_.inputs.amount.moneyCap = options_.MoneyCAP;
    doc_.inputs.userName = Session().user.name;
    doc_.inputs.amount.sealing = s.sealing;
    doc_.inputs.amount.highestPlace = s.highestPlace;
    return s;
}

std::optional<QString> PrintingSession::usualDocument() const
{
    EnsureUsualDocumentColumn();
    return ReadUsualDocument(usualDocumentCustomer());
}

QString PrintingSession::openingDocument(const QString &usualDocument, const QString &lastDocument) const
{
    return ChooseOpeningDocument(usualDocument, request_.document(), lastDocument);
}

HandOverSteps PrintingSession::takeHandOver(const PrintingHandOver &handOver, HandOverFill fill,
                                            const QString &shownDocument)
{
    HandOverSteps steps;
    switch (handOver.origin) {
    case HandOverOrigin::OutsideRequest:
        pendingReprint_.reset(); // the later request wins over a record still waiting
        handOver_ = keptForRequest();
        openedByRequest_ = true;
        awaitingCounterparty_ = false;
        request_.open(handOver, shownDocument);
        steps.amountText = handOver.request.amountText;
        if (shownDocument != request_.document())
            steps.documentName = request_.document();
        steps.fill = true;
        return steps;
    case HandOverOrigin::RecordReprint:
        // The record's texts are a print of their own: nothing of a request stays with them.
        request_.forget();
        handOver_ = handOver;
        pendingReprint_ = handOver.reprint;
        if (shownDocument != handOver.reprint.documentName)
            steps.documentName = handOver.reprint.documentName;
        else if (!loaded_)
            steps.reloadDocument = true; // the same name that failed before: its template is read again
        steps.reprintPending = true;
        return steps;
    case HandOverOrigin::UnitList:
    case HandOverOrigin::UnitBatch:
    case HandOverOrigin::UnitEditor:
    case HandOverOrigin::SheetImport: break;
    }
    const QString keptNumber = handOver_.customerNumber;
    handOver_ = handOver;
    // A batch with nothing ticked names no unit: the one kept so far stays the session's.
    if (handOver.origin == HandOverOrigin::UnitBatch && handOver.printCount == 0)
        handOver_.customerNumber = keptNumber;
    request_.forget(); // a unit handed over ends the request that opened the document
    // A unit whose usual document is stored makes the session no request's any more.
    if (handOver.origin == HandOverOrigin::UnitEditor
        || (handOver.origin == HandOverOrigin::UnitBatch && handOver.printCount > 0))
        openedByRequest_ = false;
    if (awaitingCounterparty_ && handOver.printCount > 0) {
        awaitingCounterparty_ = false;
        fill = HandOverFill::Refill;
    }
    steps.fill = fill == HandOverFill::Refill;
    // A unit that fills the document after a record wins over it; one that leaves the fields as
    // they are leaves the record to fill them.
    if (steps.fill)
        pendingReprint_.reset();
    return steps;
}

const UnitDetails &PrintingSession::counterpartyShown(const QString &name) const
{
    const UnitDetails *requested = request_.counterpartyFor(name);
    return requested ? *requested : handOver_.counterparty;
}

DocumentLoad PrintingSession::loadDocument(const QString &name, const QTime &now)
{
    DocumentLoad out;
    reprintedSerials_.clear();
    const PrintingTemplate t = ReadTemplateForPrinting(name, request_.purposeFor(name));
    out.status = t.status;
    if (t.status != TemplateLoadStatus::Loaded) {
        // Nothing of the previous document stays printable under the new name.
        DeletePrintingPictures();
        doc_.clear();
        loaded_ = false;
        templatePath_.clear();
        out.errorNumber = t.errorNumber;
        out.errorDescription = t.errorDescription;
        return out;
    }
    loaded_ = false; // printable once the whole load went through
    doc_.load(t.doc, t.startValues);
    TakeTemplatePrintSettings(doc_.tmpl.header, options_.templatePrinter != TemplatePrinter::Ignored, options_.printer);
    doc_.switches.sameAmount = doc_.tmpl.header.SameJE.value_or(true);
    templatePath_ = t.path;
    try {
        readListItems();
    } catch (const AppError &e) {
        out.listItemsFailure = e;
        return out;
    }
    loaded_ = true;
    doc_.deriveAll(counterpartyShown(name), now);
    return out;
}

void PrintingSession::readListItems()
{
    const bool byText = ListItemsByText();
    std::optional<QStringList> purposes;
    for (const int id : doc_.ids()) {
        const FieldKind kind = doc_.kindOf(id);
        if (kind == FieldKindId::ChoiceList) {
            doc_.setListItems(id, ReadChoiceListItems(templatePath_, id, byText));
        } else if (kind == FieldKindId::Purpose) {
            if (!purposes)
                purposes = ReadPurposeItems(byText);
            doc_.setListItems(id, *purposes);
        }
    }
}

bool PrintingSession::fillFromHandOver(const QString &shownDocument)
{
    endReprint();
    if (request_.fillPending())
        return request_.fill(doc_, shownDocument, loaded_);
    doc_.refreshCounterparty(handOver_.counterparty);
    return false;
}

ReprintShown PrintingSession::applyPendingReprint(const QString &shownDocument)
{
    ReprintShown out;
    const std::optional<PrintRecordReprint> reprint = std::exchange(pendingReprint_, std::nullopt);
    if (!reprint)
        return out;
    const std::optional<QString> loadedDocument = loaded_ ? std::optional<QString>(shownDocument) : std::nullopt;
    out.refusal = ReprintRefusal(*reprint, loadedDocument);
    if (!out.refusal)
        out.applied = ReloadPrintRecord(doc_, reprint->recordNumber);
    if (out.applied) {
        reprintedSerials_.clear();
        for (const int id : doc_.ids())
            if (doc_.kindOf(id) == FieldKindId::SerialNumber)
                reprintedSerials_.insert(id, doc_.field(id)->value);
    }
    return out;
}

void PrintingSession::endReprint()
{
    // The record's numbers printed on its document already: a document refilled is a new one,
    // and its serial fields show the template's numbers. One typed over the record's stays.
    const QHash<int, QString> reprinted = std::exchange(reprintedSerials_, {});
    for (auto it = reprinted.cbegin(); it != reprinted.cend(); ++it) {
        const PrintingField *f = doc_.field(it.key());
        if (f && f->value == it.value() && doc_.storedSerials.contains(it.key()))
            doc_.setFieldText(it.key(), doc_.storedSerials.value(it.key()));
    }
}

std::optional<Notice> PrintingSession::chooseOwnUnit(const QString &shortName, bool again, OwnUnitChoice::Way way)
{
    if (!ownUnitChoice_.settle(shortName, again, way))
        return std::nullopt;
    std::optional<UnitDetails> unit;
    try {
        unit = ReadOwnUnitRecord(shortName);
    } catch (...) {
        ownUnitChoice_.forget(); // the next settled choice tries again
        throw;
    }
    if (!unit) {
        ownUnitChoice_.notFound();
        return OwnUnitNotFoundNotice(shortName);
    }
    doc_.inputs.ownUnit = *unit;
    doc_.fillOwnUnitFields();
    return std::nullopt;
}

void PrintingSession::setAmountText(const QString &text)
{
    doc_.inputs.amountText = text;
    doc_.moneyChange();
}

// Both read the capitals formats as they are now: 选项 changes them while the window is open.
void PrintingSession::moneyChange()
{
    doc_.inputs.amount.moneyCap = options_.MoneyCAP;
    doc_.refreshAmountFields();
}

void PrintingSession::dateChange()
{
    doc_.inputs.dateCap = options_.DateCAP;
    doc_.dateChange();
}

void PrintingSession::applyOptions(const PrintOptions &options)
{
    options_ = options;
    moneyChange();
    dateChange();
}

void PrintingSession::setSealing(bool on, const QString &highestPlace)
{
    doc_.inputs.amount.sealing = on;
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MLock"),
                  on ? QStringLiteral("1") : QStringLiteral("0"));
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MMax"), highestPlace);
    doc_.refreshAmountFields();
}

void PrintingSession::setHighestPlace(const QString &highestPlace)
{
    doc_.inputs.amount.highestPlace = highestPlace;
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MMax"), highestPlace);
    if (doc_.inputs.amount.sealing)
        doc_.refreshAmountFields();
}

void PrintingSession::setSameAmount(bool on, const QString &documentName)
{
    doc_.switches.sameAmount = on;
    if (IsPlainDocumentName(documentName))
        StoreSameAmountSwitch(TemplatePathFor(documentName), on);
}

void PrintingSession::setShortNameAsFull(bool on, const QString &shownDocument)
{
    doc_.setShortNameAsFull(on, counterpartyShown(shownDocument));
}

TempRowRules PrintingSession::tempRowRules() const
{
    return {series_.sheetRowsStaged ? TempLayout::Sheet : TempLayout::Units, options_.emptyCellsOverwrite};
}

void PrintingSession::fillFieldsFromTempRow(qint64 rowId)
{
    if (handOver_.series)
        ApplyTempRow(doc_, handOver_.series->rowById(rowId), tempRowRules(), handOver_.counterparty);
    else
        FillFieldsFromTempRow(doc_, TempDatabasePath(), rowId, tempRowRules(), handOver_.counterparty);
}

StagedSheet PrintingSession::importSheet(const QString &path)
{
    StagedSheet out;
    // An amount field's open edit is settled first: ended later, it would make the field anew
    // from what it held before the rows went in.
    doc_.endAmountEdit(doc_.amountEditField());
    std::shared_ptr<TempRowStream> staged;
    try {
        out.documents = ImportPrintDataSheet(path, doc_.tmpl.fields.keys(), TempDatabasePath(), &staged);
    } catch (const AppError &e) {
        out.failure = e;
        return out;
    }
    if (out.documents == 0) {
        // An earlier import not printed yet is over too: its rows no longer make up a series.
        EndImportedSeries(handOver_, series_);
        return out;
    }
    pendingReprint_.reset(); // row 1 goes in after a record still waiting, and wins over it
    endReprint();            // before row 1, which may bring numbers of its own
    handOver_.origin = HandOverOrigin::SheetImport;
    handOver_.printCount = out.documents;
    handOver_.series = std::move(staged);
    series_.sheetRowsStaged = true;
    series_.importPrinting = true;
    try {
        fillFieldsFromTempRow(1);
    } catch (...) {
        dropUnstartedSeries();
        throw;
    }
    return out;
}

void PrintingSession::dropUnstartedSeries()
{
    // A press that started no run (busy job, no template, a failure) leaves no import behind for
    // the user's next 打印 or a later batch of units.
    if (!series_.importPrinting)
        return;
    series_.importPrinting = false;
    EndImportedSeries(handOver_, series_);
}

RenderDocument PrintingSession::renderDocument(const QString &minFontSize) const
{
    RenderDocument r;
    r.useInstallDefaults();
    doc_.fillRenderDocument(r);
    r.minFontSize = minFontSize;
    r.settings = options_.printer;
    return r;
}

PrintOutcome PrintingSession::print(PrintRunner &printer, const PrintPress &press)
{
    PrintOutcome refused;
    if (printer.isRunning()) {
        refused.message = RunBusyMessage;
        dropUnstartedSeries();
        return refused;
    }
    // After a template that is missing or failed to load there is nothing to confirm or print,
    // and its name is not kept as the document to open next time.
    if (!loaded_) {
        refused.message = NoDocumentMessage;
        dropUnstartedSeries();
        return refused;
    }
    PrintRun run;
    run.recordCount = TakeRunDocumentCount(handOver_, series_);
    run.copiesText = press.copiesText;
    run.documentName = press.documentName;
    RunRecordSink records(run.documentName);
    printer.setRecordSink(options_.keepsRecords ? &records : nullptr);
    // The run prints a copy of the document, reading the series' rows into it.
    RenderDocument base;
    base.useInstallDefaults();
    base.minFontSize = press.minFontSize;
    base.settings = options_.printer;
    DocumentBatchSource source(doc_, base, TempDatabasePath(), tempRowRules(), handOver_.counterparty,
                               reprintedSerials_, run.recordCount, handOver_.series);
    RunStores stores;
    run.pagesDone = [&](qint64 documentsPrinted) {
        if (run.storeRunResults && documentsPrinted > 0)
            stores.start(run, source.runDocument());
    };
    PrintOutcome out;
    try {
        out = printer.run(source, run);
    } catch (...) {
        printer.setRecordSink(nullptr);
        throw;
    }
    printer.setRecordSink(nullptr);
    finishRun(source, run, stores, out);
    EndImportedSeries(handOver_, series_);
    return out;
}

void PrintingSession::RunStores::start(const PrintRun &run, const PrintingDocument &printed)
{
    started = true;
    templatePath = IsPlainDocumentName(run.documentName) ? TemplatePathFor(run.documentName) : QString();
    printed.fillRenderDocument(last);
    // Data.ini and the remembered contents wait for the disk: written on a thread of their own
    // while the printer finishes the job.
    written = std::async(std::launch::async, [this, documentName = run.documentName, copiesText = run.copiesText,
                                              contents = RememberedContentsOf(last)] {
        QStringList problems;
        const auto attempt = [&problems](const QString &what, const std::function<void()> &step) {
            try {
                step();
            } catch (const AppError &e) {
                problems << what + QStringLiteral("（")
                                + QStringLiteral("错误%1:%2").arg(e.number()).arg(e.description())
                                + QStringLiteral("）");
            }
        };
        attempt(QStringLiteral("打印设置未能保存"), [&] { StoreLastPrint(documentName, copiesText); });
        if (!templatePath.isEmpty())
            attempt(QStringLiteral("单据内容未能记忆"),
                    [&] { templateToUpgrade = !StoreRememberedContents(templatePath, contents); });
        return problems;
    });
}

void PrintingSession::finishRun(DocumentBatchSource &source, const PrintRun &run, RunStores &stores, PrintOutcome &out)
{
    if (!source.runBegun())
        return;
    // The fields take the numbers the run moved on, and nothing of its rows: after a series they
    // show its first document as it printed, which is what they held when it began, with what the
    // options, the editors or the own unit changed meanwhile.
    doc_.takeRunNumbers(source.runDocument());
    reprintedSerials_ = source.reprinted();
    QStringList problems;
    auto attempt = [&](const QString &what, const std::function<void()> &step) {
        try {
            step();
        } catch (const AppError &e) {
            problems << what + QStringLiteral("（") + QStringLiteral("错误%1:%2").arg(e.number()).arg(e.description())
                            + QStringLiteral("）");
        }
    };
    if (stores.started) {
        problems << stores.written.get();
        if (stores.templateToUpgrade) // an older file: upgraded here, on this thread
            attempt(QStringLiteral("单据内容未能记忆"),
                    [&] { RememberFieldContents(stores.templatePath, stores.last); });
        if (!out.serialFieldsWithoutRow.isEmpty())
            problems << QStringLiteral("连续编号未能记忆（模板中没有字段 %1 的记录）")
                            .arg(out.serialFieldsWithoutRow.join(QStringLiteral(", ")));
    }
    if (stores.started)
        attempt(QStringLiteral("客户常用单据未能保存"),
                [&] { StoreUsualDocument(usualDocumentCustomer(), run.documentName); });
    out.addProblems(problems);
}

void PrintingSession::saveRecord(const PrintPress &press) const
{
    const RenderDocument doc = renderDocument(press.minFontSize);
    SavePrintRecord(MakePrintRecordRow(doc, press.documentName, doc.recordAmount));
}

} // namespace rz
