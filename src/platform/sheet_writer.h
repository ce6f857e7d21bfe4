#pragma once
// Writes a new .xlsx workbook with one worksheet, row after row, holding one row at a time
// (libxlsxwriter in its constant-memory mode):
//     SheetWriter sheet(path);
//     sheet.addRow({SheetCell::textCell(QStringLiteral("编号")), SheetCell::numberCell(12.5)});
//     sheet.finish();
// Text cells are always texts, never formulas ("=1+1" stays that text); numbers are numbers.
// The workbook is built in a scratch file beside `path` and put in its place by finish(), so a
// failure never leaves a half-written file and never spoils a file that was there. Failures raise
// SheetError.
#include "platform/sheet_cell.h"

#include <QList>
#include <QString>

#include <memory>

namespace rz {

class SheetWriter {
public:
    explicit SheetWriter(const QString &path);
    // Without finish() the scratch file is removed and `path` is left as it was.
    ~SheetWriter();
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    // The next row, from row 1 and column A. Empty cells are left out; a text longer than a cell
    // holds (32,767 characters) is refused rather than cut.
    void addRow(const QList<SheetCell> &cells);
    qint64 rowsWritten() const { return rows_; }
    // Closes the workbook and moves it to `path`, replacing a file there.
    void finish();

private:
    struct Book;
    std::unique_ptr<Book> book_;
    QString path_;
    QString scratchPath_;
    qint64 rows_ = 0;
};

// The most characters one cell holds.
inline constexpr qsizetype kSheetMaxCellWrite = 32767;

} // namespace rz
