#pragma once
// A spreadsheet of print data staged in table Temp of data/temp.mdb, one row per document:
// row 1 of the sheet holds headings and is not read; from row 2 on, each row is a document until
// the first row whose cells A, C and E are all empty (a cell of blanks is not empty). Temp row
// `id` = sheet row - 1, and for every field id n of the template the column named n holds the
// text of sheet column n + 1 (A is field 0); cells in columns without a field are not stored.
#include <QList>
#include <QString>

#include <memory>

namespace rz {

class TempRowStream;

// Reads the sheet (.xls, .xlsx or CSV) and, when it holds at least one document, replaces the
// rows of Temp with them in one step (TempSeriesWriter): Temp then has the shipped columns and one
// for each field id, a Memo column where Temp lacked it, and no column an earlier import added.
// Returns the number of documents (not capped at 32,767). A sheet without documents, a file that
// cannot be read or whose rows would stage past StagedSheetBytesLimit (SheetError) and a failure
// part way (AppError) leave Temp as it was, so a batch staged before stays whole. `held`, when given,
// takes the series staged, held (TempSeriesWriter::commit).
qint64 ImportPrintDataSheet(const QString &sheetPath, const QList<int> &fieldIds, const QString &tempDbPath,
                            std::shared_ptr<TempRowStream> *held = nullptr);

} // namespace rz
