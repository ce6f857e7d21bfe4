#pragma once
// A series of documents staged in table Temp of data/temp.mdb, one row per document: the
// units of a batch hand-over (columns "1".."15" = the counterparty slots) or the rows of an
// imported sheet (a column per field id). The print job reads the series through
// DocumentBatchSource, which puts row i into the document before it draws document i.
#include "print/print_job.h"
#include "printing/printing_document.h"
#include "printing/printing_hand_over.h"

#include <QHash>
#include <QString>

#include <optional>

namespace rz {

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

// A Temp row, columns by name (Null as ""); nullopt when there is none.
using TempRow = std::optional<QHash<QString, QString>>;

// Puts a Temp row into the document. Units layout: the row's columns 1..15 become the slots (a
// missing row keeps them) and every counterparty field is refreshed from them. Sheet layout:
// each field takes the trimmed cell of its column by its kind; an empty cell keeps the field's
// value unless emptyOverwrites. Nothing else changes: no date, amount box or own-unit refresh.
// In the sheet layout a missing row or column is a DbError.
void ApplyTempRow(PrintingDocument &doc, const TempRow &row, const TempRowRules &rules,
                  CounterpartySlots &counterparty);

// Row `rowId` of Temp in the file `tempDbPath`; fails (DbError) without the file.
TempRow ReadTempRow(const QString &tempDbPath, qint64 rowId);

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
// when the run starts; row i goes in before document i; row 1 comes back after a series.
class DocumentBatchSource : public PrintJobSource {
public:
    // `base` carries what a render document needs besides the template and the values (minimum
    // font size, print settings, pictures); `counterparty` are the slots that batch rows replace.
    DocumentBatchSource(PrintingDocument &doc, RenderDocument base, QString tempDbPath, TempRowRules rules,
                        CounterpartySlots &counterparty);

    RenderDocument currentDocument() override;
    void loadRecord(qint64 recordNumber) override;
    void setFieldText(int id, const QString &text) override { doc_.setFieldText(id, text); }

private:
    PrintingDocument &doc_;
    RenderDocument base_;
    QString tempDbPath_;
    TempRowRules rules_;
    CounterpartySlots &counterparty_;
};

} // namespace rz
