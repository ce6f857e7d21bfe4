#pragma once
// What the printing session is handed when it is asked to print for someone: a unit from the
// list or its editor, a ticked batch staged in Temp, another program's request, a print record
// printed again or the rows of an imported sheet. One type for all of them, which says where it
// came from; the session keeps it for the document it shows and hands it on to the run.
#include "document/unit_details.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace rz {

class TempRowStream;

enum class HandOverOrigin {
    UnitList,       // a double click on a unit of the list
    UnitBatch,      // the ticked units of the list (打印所有勾选单位), staged in Temp
    UnitEditor,     // the unit editor's 打印单据
    OutsideRequest, // another program's print request
    RecordReprint,  // a print record printed again
    SheetImport,    // rows imported from a spreadsheet (导入EXCEL数据打印), staged in Temp
};

// What another program's request asks besides its unit: the document it opens, the amount, and
// values for the fields by id.
struct PrintingRequest {
    QString templateName;         // the document to open; empty: the one shown
    bool closeAfterPrint = false; // the window closes once the document has printed
    QStringList values;           // the value for field k at index k; applied only when there are two or more
    QString amountText = QStringLiteral("0"); // for the amount box
    QString purpose;                          // start text of the 款项用途 fields when the document loads

    bool carriesFieldValues() const { return values.size() > 1; }
};

// The print record a reprint shows: its document and its number (xh).
struct PrintRecordReprint {
    QString documentName;
    qint64 recordNumber = 0;
};

struct PrintingHandOver {
    HandOverOrigin origin = HandOverOrigin::UnitList;
    // The unit: the one handed over, the first of a batch, or a request's.
    UnitDetails counterparty;
    // Its BH, whose usual document a run stores; "" for none.
    QString customerNumber;
    // Documents the next 打印 covers: 1 for the document on screen, N for the rows 1..N of the
    // series staged in Temp, 0 after a batch with nothing ticked.
    qint64 printCount = 1;
    PrintingRequest request;    // OutsideRequest
    PrintRecordReprint reprint; // RecordReprint
    // The series this hand-over staged in Temp, held from its staging (UnitBatch, SheetImport): a
    // series another program stages meanwhile takes temp.mdb's place, never this one's. None: the
    // rows are read from temp.mdb as it is when a run begins.
    std::shared_ptr<TempRowStream> series;

    // Rows of Temp make up the documents (row 1 is the one on screen).
    bool isSeries() const { return printCount > 1; }
};

// Another program's request for `unit` (empty for a field list).
PrintingHandOver RequestHandOver(const PrintingRequest &request, const UnitDetails &unit = {});
// A reprint of a print record: one document and no counterparty, so that no earlier unit's texts
// reach the fields and the next print stores its document for no unit.
PrintingHandOver ReprintHandOver(const PrintRecordReprint &reprint);

} // namespace rz
