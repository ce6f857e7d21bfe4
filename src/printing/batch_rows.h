#pragma once
// A series of documents staged in table Temp of data/temp.mdb, one row per document: the
// units of a batch hand-over (columns "1".."15" = the counterparty slots) or the rows of an
// imported sheet (a column per field id). The print job puts row i into the window before it
// draws document i.
#include "printing/printing_document.h"
#include "shared/session_state.h"

namespace rz {

// The window's flags of a series (both false when the window is created).
struct SeriesState {
    bool ImportBatchMode = false; // Temp holds imported sheet rows for the next print job
    bool ImportAutoPrint = false; // the import pressed 打印; the job keeps PrintCount as set
};

// Puts row `rowId` of Temp into the document. Batch layout: the row's columns 1..15 become the
// counterparty slots (a missing row keeps them) and every counterparty field is refreshed from
// them. Sheet layout (`sheetLayout`): each field takes the trimmed cell of its column by its
// kind; an empty cell keeps the field's value unless `emptyOverwrites`. Nothing else changes:
// no date, amount box or own-unit refresh. Failures (no file; in the sheet layout a missing row
// or column) are DbError for the caller.
void FillFieldsFromTempRow(PrintingDocument &doc, int rowId, bool sheetLayout, bool emptyOverwrites,
                           CounterpartyHandOver &party);

} // namespace rz
