#pragma once
// What a print run stores when it ends: the last document and copies in Data.ini and the typed
// contents of the remembered kinds in the template's List rows (the next serial numbers are
// stored with each printed document: PrintLedger; the unit's usual document goes through the
// unit table). Each opens its file once; errors are AppError exceptions.
#include <QString>

namespace rz {

struct RenderDocument;

// Data.ini, unnamed section: DJMC = the document name, then Amount = the copies text.
void StoreLastPrint(const QString &documentName, const QString &copiesText);

// Sets List.initialize of every field of a remembered kind but the serial numbers to its value,
// also when empty, in one transaction. Fields whose List row is missing are skipped and reported
// by a DbError after the others are stored.
void RememberFieldContents(const QString &templatePath, const RenderDocument &doc);

} // namespace rz
