#pragma once
// A series of documents staged in table Temp of data/temp.mdb, one row per document: the
// units of a batch hand-over (columns "1".."15" = the counterparty slots) or the rows of an
// imported sheet (a column per field id). The print job reads the series through
// DocumentBatchSource, which puts row i into the document before it draws document i.
#include "print/print_job.h"
#include "printing/printing_document.h"
#include "printing/printing_hand_over.h"
#include "shared/temp_table.h"

#include <QHash>
#include <QSignalBlocker>
#include <QString>

#include <memory>
#include <optional>

namespace rz {

class SqlStatement;

// The window's flags of a series (both false when the window is created).
struct SeriesState {
    bool ImportBatchMode = false; // Temp holds imported sheet rows for the next print job
    bool ImportAutoPrint = false; // the import pressed 打印; the job keeps PrintCount as set
};

enum class TempLayout {
    Units, // a batch of units: columns "1".."15" are the counterparty slots
    Sheet, // imported sheet rows: column n is the cell of field n
};

// How the rows of Temp go into the document.
struct TempRowRules {
    TempLayout layout = TempLayout::Units;
    bool emptyOverwrites = false; // sheet layout: an empty cell empties its field (ImportDataMode 1)
};

// Reads row `rowId` of Temp and applies it (FillFieldsFromTempRow).
void FillFieldsFromTempRow(PrintingDocument &doc, const QString &tempDbPath, qint64 rowId, const TempRowRules &rules,
                           CounterpartySlots &counterparty);

// What 打印 covers, decided before the run from the hand-over and the import flags: a press
// after an import the user did not print covers the document on screen only.
qint64 TakeRunDocumentCount(PrintingHandOver &handOver, SeriesState &series);
// After the run: an imported series is printed once, then the window is back to one document.
void EndImportedSeries(PrintingHandOver &handOver, SeriesState &series);

// The printing window's document as the print job reads it: the document, its render settings
// and the series staged in Temp, without the window. Document 1 is what the document holds
// when the run starts; row i goes in before document i, read on through one connection for the
// run; row 1 comes back after a series, read through the run's connection. While the run goes,
// the document's views are not told of each row (nobody reads them between pages); they catch
// up when it ends.
class DocumentBatchSource : public PrintJobSource {
public:
    // `base` carries what a render document needs besides the template and the values (minimum
    // font size, print settings, pictures); `counterparty` are the slots that batch rows replace.
    DocumentBatchSource(PrintingDocument &doc, RenderDocument base, QString tempDbPath, TempRowRules rules,
                        CounterpartySlots &counterparty);

    RenderDocument currentDocument() override;
    void loadRecord(qint64 recordNumber) override;
    void setFieldText(int id, const QString &text) override { doc_.setFieldText(id, text); }
    // The template's number, unless the field was typed over since the document last read or
    // wrote it: another program may have printed the one shown.
    QString serialToPrint(int id, const QString &shown, const std::optional<QString> &stored) override;
    void serialStored(int id, const QString &next) override { doc_.storedSerials.insert(id, next); }
    void beginRun() override;
    void endRun() override;

private:
    PrintingDocument &doc_;
    RenderDocument base_;
    QString tempDbPath_;
    TempRowRules rules_;
    CounterpartySlots &counterparty_;
    bool running_ = false;
    std::unique_ptr<TempRowStream> rows_;
    std::optional<QSignalBlocker> quiet_;
};

} // namespace rz
