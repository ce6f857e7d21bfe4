#pragma once
// The print options the printing window keeps and the options dialog edits, with their stores:
// Data.ini (unnamed section) and the TT row of the document's template.
#include "print/print_settings.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace rz {

struct PrintOptions {
    PrintSettings printer;                  // PRTname .. PRTotn
    int PRTMark = 0;                        // 1 = 按单据记忆打印机
    int ImportDataMode = 0;                 // 1 = 完全导入模式
    QString MoneyCAP = QStringLiteral("0"); // amount capitals 格式一 .. 格式四: "0" .. "3"
    QString DateCAP = QStringLiteral("0");  // month capitals 格式一, 格式二: "0", "1"
    int Record = 0;                         // 1 = 打印记录
};

// The paper texts and quality texts in list order.
QStringList PaperChoices();
QStringList QualityChoices();

// Data.ini, in this order: DateCAP, MoneyCAP, Printer, Papersize, DYZL, Record, PRTMark, ImportDataMode.
void StorePrintOptionsIni(const PrintOptions &options);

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
