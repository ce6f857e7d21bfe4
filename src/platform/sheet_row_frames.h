#pragma once
// The rows of a sheet as a reader process hands them to the program, in frames: a kind byte, a
// 32-bit length and the content, numbers little-endian.
//   'R' a row: its number (64 bits), its count of cells (32 bits), then for each cell from column A
//       on its kind (8 bits) and its value: text and an error's code as a 32-bit count of UTF-16
//       units and the units; a number, a boolean or a date as a 64-bit double; an empty cell
//       nothing. The empty cells between take a byte each: an .xls row has at most 256 columns.
//   'F' a refusal: the error number (32 bits) and the description in UTF-8.
//   'E' the end of the sheet.
#include "platform/sheet_reader.h"

#include <QByteArray>

namespace rz {

// The largest frame taken: a row of 256 columns of the longest texts a .xls cell holds fits well.
inline constexpr qsizetype kMaxSheetFrameBytes = qsizetype(64) << 20;

QByteArray SheetRowFrame(const SheetRow &row);
QByteArray SheetFailureFrame(int number, const QString &description);
QByteArray SheetEndFrame();

// Cuts frames out of the bytes as they arrive.
class SheetFrameReader {
public:
    enum class Result {
        NeedMore, // no whole frame yet
        Row,      // row set
        Failure,  // number and description set
        End,
        Broken, // a frame no writer makes: beyond the limits of a sheet or of a frame, or cut short
    };
    void feed(QByteArrayView bytes);
    Result next(SheetRow &row, int &number, QString &description);

private:
    QByteArray buffer_;
    qsizetype pos_ = 0; // where the next frame starts in buffer_
};

} // namespace rz
