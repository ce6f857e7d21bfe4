#pragma once
// Reads the first worksheet of a workbook row by row, holding one row at a time: .xlsx (zip and
// XML, streamed), .xls (BIFF, in a reader process) and CSV (RFC 4180; UTF-8 with or without BOM, else
// GB18030). A file that cannot be read, is damaged or exceeds the sheet limits raises
// SheetError with a description that says why; nothing is ever half read in silence.
#include "platform/sheet_cell.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace rz {

// A cell of a row and its column, from 1 (A).
struct SheetRowCell {
    int column = 0;
    SheetCell cell;
    bool operator==(const SheetRowCell &) const = default;
};

// One row of a worksheet: the cells it holds, with their columns, in column order; every column
// between them and past the last is an empty cell. Empty cells are never held, so a row of a cell
// at A and one at XFD costs two cells, not 16,384.
struct SheetRow {
    qint64 number = 0; // from 1
    QList<SheetRowCell> cells;

    // Column from 1 (A); an empty cell where the row holds none.
    const SheetCell &cell(int column) const;
    QString text(int column) const { return CellText(cell(column)); }
    // The last column holding a cell; 0 when none does.
    int lastColumn() const { return cells.isEmpty() ? 0 : cells.constLast().column; }
    // Puts a cell right of those held; an empty one is left out.
    void append(int column, SheetCell cell)
    {
        if (!cell.isEmpty())
            cells.append({column, std::move(cell)});
    }
};

class SheetReader {
public:
    virtual ~SheetReader() = default;
    // The next row: rows come numbered 1, 2, 3 … without gaps (a row the file leaves out comes as
    // an empty row). False after the last row that holds anything.
    bool next(SheetRow &row);

protected:
    // `fileBytes`: the size of the file read, which bounds the text the sheet hands over.
    explicit SheetReader(qint64 fileBytes);
    // The next row the file holds, rows ascending; false at the end.
    virtual bool readStoredRow(SheetRow &row) = 0;

private:
    SheetRow pending_;
    bool havePending_ = false;
    bool ended_ = false;
    qint64 lastNumber_ = 0;
    qint64 textLeft_;
};

// The largest sheet the readers and the writer take, as the spreadsheet application has it.
inline constexpr qint64 kSheetMaxRows = 1048576;
inline constexpr int kSheetMaxColumns = 16384;
// The longest text of one cell the readers take, and of one row's cells together.
inline constexpr qsizetype kSheetMaxCellText = 1 << 20;
inline constexpr qsizetype kSheetMaxRowText = 16 << 20;
// The text of all cells a sheet hands over, in characters: this floor and 24 characters for each
// byte of its file. A text the file holds once and shows in many cells (an .xlsx's or an .xls's
// shared strings) counts in each, so no file multiplies a long text past what it could hold.
inline constexpr qint64 kSheetTextFloor = qint64(64) << 20;
inline constexpr qint64 kSheetTextPerFileByte = 24;

// Opens the first worksheet of the file. The kind is told by the content (a zip package is an
// .xlsx workbook, a compound file an .xls workbook); any other file is read as CSV when its name
// ends in ".csv" (any case) and refused otherwise.
std::unique_ptr<SheetReader> OpenSheet(const QString &path);

// Internal openers, one per kind.
std::unique_ptr<SheetReader> OpenXlsxSheet(const QString &path);
std::unique_ptr<SheetReader> OpenCsvSheet(const QString &path);

// An .xls workbook is read by a reader process of the program's own, started for the file with
// limits on its memory and time, which hands the rows over a pipe: a file that crashes the .xls
// library, or would take too long, ends that process and is refused; the program runs on.
struct XlsReaderLimits {
    qint64 memoryBytes = qint64(256) << 20; // the process's address space
    int cpuSeconds = 5;
    int waitMs = 10000; // the program's waiting for the process: its start and each wait for its rows
};
// `program`: the reader process's program, XlsReaderProgram() when empty.
std::unique_ptr<SheetReader> OpenXlsSheet(const QString &path, const XlsReaderLimits &limits = {},
                                          const QString &program = {});
// The reading the reader process does, with the .xls library in the calling process.
std::unique_ptr<SheetReader> OpenXlsSheetHere(const QString &path);
// The reader process's program: rz_xls_reader beside the running program.
QString XlsReaderProgram();

// A cell's place in a sheet: its column (1 for A) and row (from 1).
struct SheetCellPlace {
    int column = 0;
    qint64 row = 0;
};
// The cell an "A1" style reference names: the column's letters (either case), then the row's
// figures and nothing else, both within the sheet; none for any other text.
std::optional<SheetCellPlace> SheetCellOfReference(QStringView reference);

} // namespace rz
