#pragma once
// A series of documents staged in table Temp of data/temp.mdb, one row per document: the
// units of a batch hand-over (columns "1".."15" = the unit details by slot number) or the rows of an
// imported sheet (a column per field id). The print job reads the series through
// DocumentBatchSource, which puts row i into a copy of the document before document i.
#include "print/print_run.h"
#include "printing/printing_document.h"
#include "printing/printing_hand_over.h"
#include "shared/temp_table.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace rz {

class SqlStatement;

// The session's flags of a series (both false when it starts).
struct SeriesState {
    bool sheetRowsStaged = false; // Temp holds imported sheet rows for the next print job
    bool importPrinting = false;  // the import pressed 打印; the job keeps PrintCount as set
};

enum class TempLayout {
    Units, // a batch of units: columns "1".."15" are the unit details by slot number
    Sheet, // imported sheet rows: column n is the cell of field n
};

// How the rows of Temp go into the document.
struct TempRowRules {
    TempLayout layout = TempLayout::Units;
    bool emptyOverwrites = false; // sheet layout: an empty cell empties its field (ImportDataMode 1)
};

// Puts a Temp row into the document. Units layout: the row's columns 1..15 become the counterparty's details (a
// missing row keeps them) and every counterparty field is refreshed from them. Sheet layout:
// each field takes the trimmed cell of its column by its kind; an empty cell keeps the field's
// value unless emptyOverwrites. Nothing else changes: no date, amount box or own-unit refresh.
// In the sheet layout a missing row or column is a DbError.
void ApplyTempRow(PrintingDocument &doc, const TempRow &row, const TempRowRules &rules, UnitDetails &counterparty);

// Reads row `rowId` of Temp and applies it (FillFieldsFromTempRow).
void FillFieldsFromTempRow(PrintingDocument &doc, const QString &tempDbPath, qint64 rowId, const TempRowRules &rules,
                           UnitDetails &counterparty);

// What 打印 covers, decided before the run from the hand-over and the import flags: a press
// after an import the user did not print covers the document on screen only, and lets its series go.
qint64 TakeRunDocumentCount(PrintingHandOver &handOver, SeriesState &series);
// After the run: an imported series is printed once, then the session is back to one document and
// lets the series go.
void EndImportedSeries(PrintingHandOver &handOver, SeriesState &series);

// The session's document as the print job reads it: a copy of the document and the series
// staged in Temp. Document 1 is what the document holds when the run starts; row i goes into the
// copy before document i, read on through one connection for the run; the copy keeps the serial
// numbers the run moves on. The run changes neither the document nor the hand-over's unit: the
// session takes the numbers the copy moved on afterwards (runDocument). A series is held from
// the moment the source is made: a series staged meanwhile (a batch handed over while the run
// lets events in) takes Temp's place, and the run prints the one it began with.
class DocumentBatchSource : public PrintJobSource {
public:
    // `base` carries what a render document needs besides the template and the values (minimum
    // font size, print settings, pictures); `counterparty` is the unit the units' rows replace;
    // `reprinted` are the numbers a reprint put into serial fields, by field id. With more than one
    // of `documents`, the run reads `series`, held since its staging, else the series in Temp is held
    // now (DbError when it cannot be read).
    DocumentBatchSource(const PrintingDocument &doc, RenderDocument base, QString tempDbPath, TempRowRules rules,
                        const UnitDetails &counterparty, QHash<int, QString> reprinted = {}, qint64 documents = 1,
                        std::shared_ptr<TempRowStream> series = {});
    ~DocumentBatchSource() override;

    RenderDocument currentDocument() override;
    QHash<int, QString> documentValues(qint64 recordNumber) override;
    void takeDocument(qint64 recordNumber, RenderDocument &doc) override;
    // A reprinted number prints again and keeps the template's number, which the field shows
    // afterwards. Otherwise the template's number prints, unless the field was typed over since
    // the document last read or wrote it: another program may have printed the one shown.
    SerialChoice serialToPrint(int id, const QString &shown, const std::optional<QString> &stored) override;
    void serialMovedOn(int id, const QString &next, bool stored) override;
    void beginRun() override;
    void endRun() override;

    // A run began: the job asked for documents (and got past its checks).
    bool runBegun() const { return runBegun_; }
    // The copy as the run left it: the last document's values and the numbers moved on.
    const PrintingDocument &runDocument() const { return *run_; }
    const TempRowRules &rules() const { return rules_; }
    // The reprinted numbers the run did not print.
    const QHash<int, QString> &reprinted() const { return reprinted_; }

private:
    std::unique_ptr<PrintingDocument> run_;
    RenderDocument base_;
    QString tempDbPath_;
    TempRowRules rules_;
    UnitDetails counterparty_;
    QHash<int, QString> reprinted_;
    bool runBegun_ = false;
    std::shared_ptr<TempRowStream> rows_; // the series held
};

} // namespace rz
