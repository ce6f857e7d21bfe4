#pragma once
// Cells of a worksheet as the reader hands them over and the writer takes them, and the one rule
// by which a cell becomes the text the program works with.
#include "platform/app_error.h"

#include <QList>
#include <QString>

namespace rz {

struct SheetCell {
    enum class Kind : quint8 { Empty, Text, Number, Boolean, DateTime, Error };
    Kind kind = Kind::Empty;
    QString text;            // Text; Error: the error's code ("#N/A", "#DIV/0!")
    double value = 0;        // Number; Boolean 0 or 1; DateTime: the serial (SheetSerial), time as the fraction
    bool textFormat = false; // written with the text number format "@", so the sheet keeps it as typed

    static SheetCell empty() { return {}; }
    static SheetCell textCell(const QString &text) { return {Kind::Text, text, 0, false}; }
    static SheetCell numberCell(double value) { return {Kind::Number, {}, value, false}; }
    static SheetCell booleanCell(bool value) { return {Kind::Boolean, {}, value ? 1.0 : 0.0, false}; }
    static SheetCell dateTimeCell(double serial) { return {Kind::DateTime, {}, serial, false}; }
    static SheetCell errorCell(const QString &code) { return {Kind::Error, code, 0, false}; }
    bool isEmpty() const { return kind == Kind::Empty; }
    bool operator==(const SheetCell &) const = default;
};

// The text of a cell, as the spreadsheet application hands a value over to a program that joins it
// to a text:
//   - text as it stands;
//   - numbers in their general form: at most 15 significant digits, "." as the point, no trailing
//     zeros, the exponent form (1E+15, 1.5E-20) only outside 1E-15 .. 1E+15; "nan", "inf" and
//     "-inf" for what is no finite number;
//   - booleans "True" / "False";
//   - dates "YYYY-MM-DD", with " HH:MM:SS" when they carry a time; a time alone "HH:MM:SS"; a
//     date cell whose value is no time of the years 1 to 9999 its number. Serial 60 is the
//     1900-02-29 the spreadsheet application counts, a day no calendar has: "1900-02-29" too;
//   - error cells their code as the sheet shows it ("#N/A");
//   - empty cells "".
QString CellText(const SheetCell &cell);

// The general form of a number described above.
QString SheetNumberText(double value);

// The cell a stored text becomes in an exported sheet, as typing it into a cell would make it:
//   - "" an empty cell;
//   - a text whose leading number is above 0 ("0123", "5号", "2024-01-05") a text cell with the
//     text number format, so it keeps its leading zeros and all its digits;
//   - any other text that is wholly a plain decimal number ("0000", "-5", "0.0") that number;
//   - everything else a text cell. Text cells are never formulas: "=1+1" stays that text.
SheetCell CellForStoredText(const QString &text);

// Serial day number of a date and a time of day in seconds, as the spreadsheet application counts
// days: 1 is 1900-01-01, and 1900 is taken for a leap year, so 60 is 1900-02-29 and from 61
// (1900-03-01) on a serial is the days since 1899-12-30. 0 and below count back from 1899-12-30,
// which leaves 1899-12-31 on 0 too. 1900-02-29 itself gives 60.
double SheetSerial(int year, int month, int day, int secondsOfDay);

// The error number of a spreadsheet that cannot be read or written; descriptions say why.
namespace SheetErrorNumber {
constexpr int Unreadable = 1004;
} // namespace SheetErrorNumber

class SheetError : public AppError {
public:
    using AppError::AppError;
};

} // namespace rz
