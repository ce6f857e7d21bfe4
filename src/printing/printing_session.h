#pragma once
// The printing session: what the printing window shows and prints, without the window. It owns
// the document (template and field values), the hand-over it prints for, the request that
// opened the document, a reprint waiting for its document, the series staged in Temp and the
// print options, and offers what the window's commands do with them: take a hand-over, load a
// document, fill it from a request or the hand-over's unit, show a print record again, stage a
// sheet's rows, print and preview. The window turns events into these calls and shows the
// document; the session shows nothing and asks nobody: refusals come back as notices and
// outcomes, failures as AppError.
#include "platform/app_error.h"
#include "platform/notice.h"
#include "print/print_options.h"
#include "print/print_run.h"
#include "printing/batch_rows.h"
#include "printing/own_unit_choice.h"
#include "printing/printing_document.h"
#include "printing/printing_hand_over.h"
#include "printing/printing_settings.h"
#include "printing/printing_template_load.h"
#include "printing/request_fill.h"

#include <QString>
#include <QTime>

#include <optional>

namespace rz {

// What a hand-over of a unit does to the fields of a document shown already.
enum class HandOverFill {
    KeepFields, // they keep their values; the new unit reaches them at the next document load
    Refill,     // the counterparty fields take the new unit at once
};

// What the window does after the session took a hand-over.
struct HandOverSteps {
    std::optional<QString> amountText;   // the amount box takes this (a request)
    std::optional<QString> documentName; // the document box shows this, which loads it
    bool reloadDocument = false;         // the document shown loads again (it failed before)
    bool fill = false;                   // the fill runs once the document has loaded (fillFromHandOver)
    bool reprintPending = false;         // the record waits for its document (applyPendingReprint)
};

// The outcome of a document load.
struct DocumentLoad {
    TemplateLoadStatus status = TemplateLoadStatus::NotFound;
    int errorNumber = 0; // Failed
    QString errorDescription;
    // Loaded, but its list items could not be read: nothing is printable.
    std::optional<AppError> listItemsFailure;
};

// The outcome of a reprint put into its document.
struct ReprintShown {
    bool applied = false;          // the record's date, amount and texts are in the document
    std::optional<Notice> refusal; // its document is not the one loaded
};

// A sheet's rows staged for printing.
struct StagedSheet {
    qint64 documents = 0;            // rows staged, 0 for none
    std::optional<AppError> failure; // the sheet could not be read into Temp: nothing staged
};

// What 打印 reads from the window's strip.
struct PrintPress {
    QString documentName; // 单据名称 (Combo2)
    QString copiesText;   // 打印份数 (Text1)
    QString minFontSize;  // 最小字号 (Text3)
};

class PrintingSession {
public:
    // Starts with `handOver`'s unit. A request or a reprint starts the session as theirs; their
    // particulars (the request's document and values, the record) come with takeHandOver once
    // the window has opened on its opening document.
    explicit PrintingSession(const PrintingHandOver &handOver = {});
    PrintingSession(const PrintingSession &) = delete;
    PrintingSession &operator=(const PrintingSession &) = delete;

    PrintingDocument &document() { return doc_; }
    const PrintingDocument &document() const { return doc_; }
    // The hand-over the session keeps for its document: the unit, its number and the documents
    // 打印 covers.
    PrintingHandOver &handOver() { return handOver_; }
    const PrintingHandOver &handOver() const { return handOver_; }
    PrintOptions &options() { return options_; }
    SeriesState &series() { return series_; }
    // Another program's request opened the session: no unit's usual document is stored, and the
    // program ends with the window. A unit double-clicked in the list or a reprint leaves it so;
    // the unit editor's unit or a batch of units ends it.
    bool openedByRequest() const { return openedByRequest_; }
    // The unit whose usual document a run stores, "" for none.
    QString usualDocumentCustomer() const;
    // 选择对方单位 showed the unit list: its next hand-over fills this document.
    bool awaitingCounterparty() const { return awaitingCounterparty_; }
    void awaitCounterparty() { awaitingCounterparty_ = true; }
    // A template is loaded under the name last loaded.
    bool hasPrintableDocument() const { return loaded_; }
    QString templatePath() const { return templatePath_; }

    // The opening: Data.ini's options and the document's inputs from them (and the user); gives
    // the settings for the strip's boxes.
    OpeningSettings readOpeningSettings();
    // The unit's usual document, adding the column when missing; AppError on failure.
    std::optional<QString> usualDocument() const;
    // The document to open: the usual one, else the request's, else the last printed.
    QString openingDocument(const QString &usualDocument, const QString &lastDocument) const;

    // A hand-over while the document `shownDocument` is shown. A unit's refills the fields as
    // `fill` says, and also when the session asked for a counterparty and this brings one. A
    // request keeps its particulars for its document; a reprint waits for its record's document,
    // until a hand-over or an import that fills the document comes first.
    HandOverSteps takeHandOver(const PrintingHandOver &handOver, HandOverFill fill, const QString &shownDocument);
    // The document box took `name`: a request for another document ends.
    void documentChosen(const QString &name) { request_.documentChosen(name); }
    bool requestFillPending() const { return request_.fillPending(); }
    // The request's document is `name` and it asked to close the window after printing.
    bool closesAfterPrint(const QString &name) const { return request_.closesAfterPrint(name); }
    // The unit the counterparty fields of document `name` show: the request's, else the hand-over's.
    const UnitDetails &counterpartyShown(const QString &name) const;

    // Loads document `name`: its template, start values, print settings and list items, every
    // field derived at `now`. When it fails nothing of the previous document stays.
    DocumentLoad loadDocument(const QString &name, const QTime &now);
    // The fill after a hand-over, once document `shownDocument` has loaded: a waiting request's
    // values or unit, else the hand-over's unit into the counterparty fields. True when a
    // request filled.
    bool fillFromHandOver(const QString &shownDocument);
    bool reprintPending() const { return pendingReprint_.has_value(); }
    // The waiting reprint into its document, when that is the one loaded (`shownDocument`).
    // Failures to read the record are DbError.
    ReprintShown applyPendingReprint(const QString &shownDocument);

    // The own unit whose details the own-side fields show: read once per settled choice (again:
    // the units were edited). A unit that is not there gives the notice to show, and is read
    // again when chosen anew.
    std::optional<Notice> chooseOwnUnit(const QString &shortName, bool again = false,
                                        OwnUnitChoice::Way way = OwnUnitChoice::Way::Chosen);

    // The amount box's and the date box's texts as typed, and the refresh of their fields by
    // the capitals formats as they are now (while 金额一致 holds, each amount field keeps its
    // amount: only a new text in the box gives them the box's).
    void setAmountText(const QString &text);
    void setDateText(const QString &text) { doc_.inputs.dateText = text; }
    void moneyChange();
    void dateChange();
    // Options the options dialog applied: kept, and the amount and date fields follow them.
    void applyOptions(const PrintOptions &options);
    // 金额大写封位 and 最高位 as chosen: stored in Data.ini, the amount fields sealed again.
    void setSealing(bool on, const QString &highestPlace);
    void setHighestPlace(const QString &highestPlace);
    // 金额一致, stored in the template of document `documentName`; AppError on failure.
    void setSameAmount(bool on, const QString &documentName);
    void setShortNameAsFull(bool on, const QString &shownDocument);
    void refreshClock(const QTime &now) { doc_.refreshClock(now); }

    // How Temp's rows go into the fields now: the layout and the import mode.
    TempRowRules tempRowRules() const;
    // Row `rowId` of the staged series into the fields (sheet rows while sheetRowsStaged).
    void fillFieldsFromTempRow(qint64 rowId);
    // 导入EXCEL数据打印: the sheet's rows staged in Temp. With documents, the next 打印 prints them
    // all and row 1 is in the fields; without, an earlier import not printed yet is over too. A
    // sheet that cannot be read comes back as its failure; a failure to fill row 1 is thrown.
    StagedSheet importSheet(const QString &path);
    // An import whose 打印 started no run leaves no series behind.
    void dropUnstartedSeries();

    // The document as it prints now: template, values, `minFontSize`, print settings.
    RenderDocument renderDocument(const QString &minFontSize) const;
    // 打印: every document the hand-over or the import covers, through `printer`; then what the
    // run leaves: Data.ini, the remembered contents, the unit's usual document and the numbers
    // moved on; the fields still show the first document. Its problems join the outcome.
    PrintOutcome print(PrintRunner &printer, const PrintPress &press);
    // 保存至打印记录: the document as it prints now; AppError on failure.
    void saveRecord(const PrintPress &press) const;

private:
    // What a run stores in Data.ini and the template, started beside the printer finishing.
    struct RunStores;

    void readListItems();
    // The document is refilled: the numbers of the record last put back no longer print.
    void endReprint();
    void finishRun(DocumentBatchSource &source, const PrintRun &run, RunStores &stores, PrintOutcome &out);

    PrintingDocument doc_;
    PrintingHandOver handOver_;
    OpenedRequest request_;
    std::optional<PrintRecordReprint> pendingReprint_;
    // Serial fields showing the numbers of the print record last put back, by field id: 打印
    // prints them again and leaves the template's numbers where they stand.
    QHash<int, QString> reprintedSerials_;
    PrintOptions options_;
    SeriesState series_;
    OwnUnitChoice ownUnitChoice_;
    bool openedByRequest_ = false;
    bool awaitingCounterparty_ = false; // SelectCompany
    bool loaded_ = false;
    QString templatePath_;
};

} // namespace rz
