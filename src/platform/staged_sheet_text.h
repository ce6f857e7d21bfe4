#pragma once
// The text an import may stage of one sheet (the print data in temp.mdb, the units read in their
// scratch file). The readers bound what a file hands over by its size, but a text a workbook holds
// once can show in many cells, and staging writes it out in each: a small file would expand to
// gigabytes. Both imports count what they stage here and refuse a sheet past the limit.
#include "platform/sheet_cell.h"

#include <QString>

#include <utility>

namespace rz {

// The most text one import stages of a sheet of up to as many bytes, in UTF-16 units. Staged, a
// unit takes at most 3 bytes of UTF-8 in temp.mdb, and a row of Temp just over half a page of the
// file takes a page: at most about 215 MB of file, written within a few seconds; the scratch file
// of the units takes 2 bytes a unit. Far more than a sheet of print data or of units needs.
inline constexpr qint64 kStagedSheetTextLimit = qint64(32) << 20;

// The most text one import stages of the sheet file at `path`: the limit above, or a character
// for each byte of a larger file, so that a large file of plain texts (a CSV) still stages whole.
qint64 StagedSheetTextLimit(const QString &path);

class StagedSheetText {
public:
    // `path`: the file, named by the refusal.
    explicit StagedSheetText(QString path);

    // Counts the characters (UTF-16 units) of the texts sheet row `row` stages; past the limit the
    // sheet is refused with a SheetError saying the file is too large, before the row is staged.
    void add(qint64 characters, qint64 row);

private:
    QString path_;
    qint64 limit_ = 0;
    qint64 total_ = 0;
};

} // namespace rz
