#pragma once
// The print options the printing window keeps, the options dialog edits and the print job reads,
// with their stores: Data.ini (unnamed section), read and written only here, and the TT row of
// the document's template.
#include "print/print_settings.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace rz {

// MoneyCAP: the number 0..3 picks 格式一..格式四 of the amount capitals; any other number prints
// no capitals (an amount capitals field keeps its value).
enum class AmountCapitalsFormat { Format1, Format2, Format3, Format4, None };
// DateCAP: the number 1 is 格式二 of the month capitals, anything else 格式一.
enum class MonthCapitalsFormat { Format1, Format2 };

// PRTMark: whether a template's own printer is taken. The options dialog writes 0 or 1; a
// number above 1 written by hand takes the printer without ticking 按单据记忆打印机.
enum class TemplatePrinter { Ignored, Taken, TakenUnticked };

AmountCapitalsFormat AmountCapitalsFormatOf(const QString &stored);
MonthCapitalsFormat MonthCapitalsFormatOf(const QString &stored);
TemplatePrinter TemplatePrinterOf(const QString &stored);
// The stored texts: "0".."3" ("-1" for None, which reads back as None), "0" or "1", and "0", "1"
// or "2".
QString StoredText(AmountCapitalsFormat format);
QString StoredText(MonthCapitalsFormat format);
QString StoredText(TemplatePrinter use);

struct PrintOptions {
    PrintSettings printer; // Printer, Papersize, DYZL; the template's offsets and orientation
    TemplatePrinter templatePrinter = TemplatePrinter::Ignored; // PRTMark
    bool emptyCellsOverwrite = false; // ImportDataMode 1: empty imported cells empty their fields (完全导入模式)
    AmountCapitalsFormat MoneyCAP = AmountCapitalsFormat::Format1;
    MonthCapitalsFormat DateCAP = MonthCapitalsFormat::Format1;
    bool keepsRecords = false; // Record 1: the print job writes a print record (打印记录)

    bool operator==(const PrintOptions &) const = default;
};

// The paper texts and quality texts in list order.
QStringList PaperChoices();
QStringList QualityChoices();

// A whole number from a setting's text: its leading number rounded, halves to even; 0 beyond
// the 16-bit range.
int SettingNumber(const QString &text);

// Data.ini's keys Printer, Papersize, DYZL, PRTMark, ImportDataMode, DateCAP, MoneyCAP and Record;
// each key replaces the default, empty or not. ImportDataMode and Record are on when their number
// is 1, and are written back as "1" or "0".
PrintOptions ReadPrintOptionsIni(const QString &iniPath);
// Data.ini, in this order: DateCAP, MoneyCAP, Printer, Papersize, DYZL, Record, PRTMark, ImportDataMode.
void StorePrintOptionsIni(const QString &iniPath, const PrintOptions &options);

// The TT row "0001" of the template: both offset pairs, the orientation, printer, paper and
// quality. Throws DbError (a missing row among them).
void WriteTemplatePrinterColumns(const QString &templatePath, const PrintSettings &settings);

// The offset boxes' reading: the whole text must be a number (optional "-", figures, one ".");
// anything else (empty, "-", ".") reads as 0.
double StrictOffsetNumber(const QString &text);
// An arrow button: the box's number plus `step` (+1 or -1), kept within 50 only in the
// direction of the step; written as its shortest decimal text.
QString StepOffsetText(const QString &text, int step);
// Shortest decimal text of an offset ("3", "-1.5"), as the single it is kept in.
QString OffsetText(Millimetres offset);

// The offset boxes' key filter: may `typed` go in at `caret` of `text`? Digits always; "-" only at
// the start of a text without one; "." only while the text has none. Everything else is dropped.
bool AcceptOffsetCharacter(const QString &text, int caret, QChar typed);

} // namespace rz

Q_DECLARE_METATYPE(rz::PrintOptions)
