#pragma once
// Reading and writing .vqx template files through the shared connection.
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
// row by the document's fields in ascending id (`initialize` left Null) and set Name, WH, HT and
// Pic of the TT row "0001"; the printer columns and SameJE keep their values. On any failure the
// transaction is rolled back and the file keeps its old content. Throws DbError.
void WriteTemplateFile(const QString &path, const TemplateDocument &doc);

// Checks a file before any statement of ours runs on it: it must open with our key and hold
// the tables TT and List (ytlb optional) and nothing else but their indexes: no other table, no
// trigger, no view. Returns a description of the problem, or nullopt for a usable file.
std::optional<QString> CheckTemplateFile(const QString &path);

} // namespace rz
