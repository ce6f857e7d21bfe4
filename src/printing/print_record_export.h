#pragma once
// The print records export: the records of the browser's query in a new workbook, one record per
// row, with one column per field of the document's template, headed with the field's kind.
//   A1      the product title
//   row 2   编号 打印日期 打印时间 单据名称 单位名称 联系人 金额, then the kind of field i in
//           column i + 8 (field 0 in H)
//   row 3.. xh rq sj djmc dwmc lxr JE, then TX<i> for i = 0 .. the template's highest field id
// Numbers and amounts are numbers; every other value is a text cell, never a formula, and a field
// text whose leading number is above 0 carries the text format. The export only reads Record.mdb.
#include "platform/notice.h"
#include "platform/program_folder.h"
#include "platform/sheet_cell.h"
#include "printing/print_record_query.h"
#include "printing/print_record_store.h"

#include <QMap>
#include <QString>

#include <functional>

namespace rz {

// The field columns of a document's export.
struct RecordSheetFields {
    bool templateFound = false;
    int highestField = 0;     // the template's highest List Id; 50 without a template file
    QMap<int, QString> kinds; // heading of field i: its kind (LB)
};
// Fields exported without a template: TX0 .. TX50.
inline constexpr int FieldsWithoutTemplate = 50;

// From Template/<document>.vqx: every List row's Id and kind. A missing file (or a name that is
// no plain file name) gives no headings and fields 0..50; a file that cannot be read raises AppError.
RecordSheetFields ReadRecordSheetFields(const QString &documentName);

// "未找到" & document & "模板文件 !" & line break & "将不能取得对应字段定义!"
Notice MissingTemplateNotice(const QString &documentName);
// "没有可以导出的记录！"
Notice NothingToExportNotice();

// The cell of a field text: empty for "", else a text cell, with the text format when the text's
// leading number is above 0 ("0123", "5号").
SheetCell RecordFieldCell(const QString &text);

// Percent of the records written so far, 0..100.
using ExportProgress = std::function<void(int percent)>;

// Writes the query's records, newest print date first, into a new workbook at sheetPath (put in
// place once complete). Columns the file lacks read as empty. Gives the records written; database
// and sheet failures raise AppError and leave no workbook.
qint64 ExportPrintRecords(const PrintRecordQuery &query, const RecordSheetFields &fields, const QString &sheetPath,
                          const ExportProgress &progress = {}, const QString &recordPath = RecordDatabasePath());

} // namespace rz
