#pragma once
// libfreexl leaves out formula cells, and reads boolean cells as numbers and error cells as
// empty. This scan of the workbook's own records gives those cells of the first worksheet:
// a formula's last result (number, date, text, boolean or error), a boolean, an error.
#include "platform/sheet_cell.h"

#include <QHash>
#include <QString>

namespace rz {

// Key of a cell: row and column from 0.
inline quint64 XlsCellKey(quint32 row, quint32 column) { return (quint64(row) << 16) | column; }

// The cells named above of a BIFF8 workbook (.xls of Excel 97 and later); none for older files.
// A file whose structure is broken raises SheetError.
QHash<quint64, SheetCell> XlsFormulaAndFlagCells(const QString &path);

} // namespace rz
