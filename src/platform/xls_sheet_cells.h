#pragma once
// The cells of an .xls workbook's first worksheet, read from the BIFF8 records of its workbook
// stream. Only the cells the file holds are kept, a few bytes each: a cell far out costs what its
// record costs, never the sheet's places up to it.
#include "platform/sheet_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace rz {

class XlsSheetCells {
public:
    // Reads the records of `book`, a BIFF8 workbook stream; `path` names the file in refusals. A
    // broken structure or a workbook kept under a password raises SheetError.
    XlsSheetCells(const QByteArray &book, const QString &path);

    // The next row holding a cell, rows ascending, its cells in column order; false after the last.
    bool nextRow(SheetRow &row);

private:
    enum class Kind : quint8 { Number, Date, Boolean, Error, SharedText, OwnText };
    struct HeldCell {
        quint32 row = 0;
        quint16 column = 0;
        Kind kind = Kind::Number;
        double value = 0; // Number, Date (the serial), Boolean 0 or 1, Error its code; texts their index
    };

    void readGlobals(const QByteArray &book, qint64 &sheetStart);
    void readSheet(const QByteArray &book, qsizetype at);
    void hold(quint32 row, quint32 column, Kind kind, double value);
    void holdNumber(quint32 row, quint32 column, int xf, double value);
    void holdOwnText(quint32 row, quint32 column, const QString &text);
    SheetCell cellOf(const HeldCell &held) const;

    QString path_;
    bool date1904_ = false;
    std::vector<bool> dateXf_;    // of each cell format: whether it shows a date
    QList<QString> sharedTexts_;  // the shared string table
    QList<QString> ownTexts_;     // texts held by the cells' own records
    std::vector<HeldCell> cells_; // rows, then columns ascending once read
    size_t next_ = 0;
};

// The first worksheet of the .xls file at `path` read as above; null when the file holds no BIFF8
// workbook (one of Excel 5 or older).
std::unique_ptr<XlsSheetCells> ReadXlsSheetCells(const QString &path);

} // namespace rz
