#pragma once
// Spreadsheets as rows of texts in tests: what a reader hands over, and a sheet of text cells.
#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"

#include <QList>
#include <QStringList>

namespace rz::test {

// Every row of the file's first sheet as texts, trailing empty cells left out.
inline QList<QStringList> SheetTexts(const QString &path)
{
    QList<QStringList> rows;
    auto reader = OpenSheet(path);
    SheetRow row;
    while (reader->next(row)) {
        QStringList texts;
        for (int c = 1; c <= row.lastColumn(); ++c)
            texts << row.text(c);
        rows << texts;
    }
    return rows;
}

// A workbook of text cells, an empty text as an empty cell.
inline void WriteTextSheet(const QString &path, const QList<QStringList> &rows)
{
    SheetWriter sheet(path);
    for (const QStringList &row : rows) {
        QList<SheetCell> cells;
        for (const QString &t : row)
            cells << (t.isEmpty() ? SheetCell() : SheetCell::textCell(t));
        sheet.addRow(cells);
    }
    sheet.finish();
}

} // namespace rz::test
