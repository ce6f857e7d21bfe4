#pragma once
// What an import may stage of one sheet (the print data in temp.mdb, the units read in their
// scratch file). The readers bound what a file hands over by its size, but a text a workbook holds
// once can show in many cells, staging writes it out in each, and a row of temp.mdb holds a column
// for every field of the template, empty or not: a small file would expand to gigabytes. Both
// imports count what they stage here and refuse a sheet past the limit, before the row that passes
// it is staged.
#include "platform/sheet_cell.h"

#include <QString>

#include <utility>

namespace rz {

// The bytes of the file at `path` on disk: its size less the holes of a sparse file.
qint64 SheetFileBytesHeld(const QString &path);

// The units import counts characters (UTF-16 units): its scratch file takes 2 bytes a unit. Far
// more than a sheet of units needs.
inline constexpr qint64 kStagedSheetTextLimit = qint64(32) << 20;

// The most text the units import stages of the sheet file at `path`: the limit above, or a
// character for each byte the file holds, as a CSV holds no more, so that a large CSV of plain texts
// still stages whole.
qint64 StagedSheetTextLimit(const QString &path);

// The print data import counts what its rows take in temp.mdb and the time writing their columns
// takes, in bytes of the file (TempSeriesWriter::stagedBytes). Staging goes at 12 to 20 ns a byte
// so counted: up to 236 MiB (247 MB) of file within 5 s to the question.
inline constexpr qint64 kStagedSheetBytesLimit = qint64(236) << 20;

// A CSV whose lines fill the template's fields stages at most this much for each of its bytes: a
// byte of text at most 1.5 (a GB18030 character of 2 bytes takes 3 in UTF-8), a field's comma its
// column's 4, a line of at least 2 bytes its row's 16 of id and header, and a row that passes
// half a page takes the page, at most twice its bytes.
inline constexpr qint64 kStagedBytesPerFileByte = 8;

// The most the print data import stages of the sheet file at `path`: the limit above, or for a
// larger file what a CSV of the bytes it holds stages at most. A workbook packs far more rows and
// cells into a byte than a CSV; it gets no more than a CSV of its size, and holes count nothing.
qint64 StagedSheetBytesLimit(const QString &path);

class StagedSheetText {
public:
    // What the import counts: characters (the units) or bytes of temp.mdb (the print data).
    enum class Measure { Characters, TempBytes };

    // `path`: the file, named by the refusal.
    StagedSheetText(QString path, Measure measure);

    // Counts what sheet row `row` stages (in the measure's unit); past the limit the sheet is
    // refused with a SheetError saying the file is too large, before the row is staged.
    void add(qint64 amount, qint64 row);

private:
    QString path_;
    Measure measure_;
    qint64 limit_ = 0;
    qint64 total_ = 0;
};

} // namespace rz
