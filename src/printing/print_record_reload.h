#pragma once
// A reprint: the print records browser hands one record to the printing session (a hand-over of
// origin RecordReprint), which loads the record's document and then puts the record's date,
// amount and field texts back into the fields, so that the document can be looked at, changed
// and printed again.
#include "platform/notice.h"
#include "platform/program_folder.h"
#include "printing/print_records.h"
#include "printing/printing_hand_over.h"

#include <QString>

#include <optional>

namespace rz {

class PrintingDocument;

// Refuses a reprint unless the template of the record's document is the one loaded
// (`loadedDocument`, nullopt when none loaded): nothing is written into another document.
std::optional<Notice> ReprintRefusal(const PrintRecordReprint &reprint, const std::optional<QString> &loadedDocument);

// The amount box's text for a stored amount: at least two decimals, so that the amount fields
// (spaced capitals among them) print their cells as on the first print ("1234.6" gives
// "1234.60"); further decimals are kept, and an empty amount stays empty.
QString ReprintAmountText(const QString &storedAmount);

// Puts the record back: the date box (the date fields keep theirs), the amount box (the amount
// fields refresh from it), then every field's stored text in field order. A list field takes its
// text as a choice (formulas naming it run again, 款项用途一致 copies a purpose), and a tick field
// is ticked exactly when its text is "√". The window shows doc.inputs in its boxes afterwards.
void ApplyPrintRecord(PrintingDocument &doc, const StoredPrintRecord &record);

// ReloadPrintRecord: adds the TX columns the document's fields lack, reads record `xh` and
// applies it; false (nothing changed) when there is no such record. Failures are DbError.
bool ReloadPrintRecord(PrintingDocument &doc, qint64 xh, const QString &recordPath = RecordDatabasePath());

} // namespace rz
