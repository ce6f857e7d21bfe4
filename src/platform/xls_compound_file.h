#pragma once
// The compound file (OLE2) an .xls workbook is kept in.
#include <QByteArray>
#include <QString>

namespace rz {

// The "Workbook" stream of the file, where a BIFF8 workbook (Excel 97 and later) keeps its records;
// empty when the file has none (an older workbook). A file whose structure is broken raises
// SheetError.
QByteArray XlsWorkbookStream(const QString &path);

} // namespace rz
