#pragma once
// The template files (.vqx): the one place that reads and writes their tables TT (the paper and
// printer) and List (the fields), and brings older files up to the current columns. The items of
// 选择列表 fields, the file's third table, have their home in shared/item_tables.h.
#include "document/template_model.h"

#include <QString>

#include <optional>

namespace rz {

// Brings the file to the current columns, then reads the TT row (xh "0001", else the first) and
// every List row, `initialize` included. Row order does not matter. Failures are DbError: a
// missing or foreign file, an Id that is no whole number from 0 to 32767 (number 13 or 6), two
// rows with the same id above 0 (number 360). A second row with id 0 replaces the first, and a
// file without an id-0 row gives a document without field 0.
TemplateDocument ReadTemplateFile(const QString &path);

// The designer's save into an existing file: upgrade, then in one transaction replace every List
// row by the document's fields in ascending id and set Name, WH, HT and Pic of the TT row "0001";
// the printer columns and SameJE keep their values. `initialize` is left Null, but for a serial
// number field that is one in the file too: it keeps the number the file holds, read in the same
// transaction, so that no number prints twice. On any failure the transaction is rolled back and
// the file keeps its old content. Throws DbError.
void WriteTemplateFile(const QString &path, const TemplateDocument &doc);

// Adds the columns later versions brought, each checked on its own, so a file a failure left half
// upgraded is completed: the font flags, Formula, the print properties, LineSpacing, the field
// pictures, the printer columns, SameJE (true in the rows there) and the lines and margins; and
// makes a Text "initialize" a Memo once List holds a row. A current file is left as it is.
void UpgradeTemplateSchema(const QString &templatePath);

// Stores the 金额一致 switch in the TT row "0001" (the first, when several are); false (nothing
// written) when the file is missing.
bool StoreSameAmountSwitch(const QString &templatePath, bool on);

// Checks a file before any statement of ours runs on it: it must open with our key and hold
// the tables TT and List (ytlb optional) and nothing else but their indexes: no other table, no
// trigger, no view. Returns a description of the problem, or nullopt for a usable file.
std::optional<QString> CheckTemplateFile(const QString &path);

} // namespace rz
