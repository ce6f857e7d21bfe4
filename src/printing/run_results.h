#pragma once
// What a print run stores when it ends: the last document and copies in Data.ini and the typed
// contents of the remembered kinds in the template's List rows (the next serial numbers are
// stored with each printed document: PrintLedger; the unit's usual document goes through the
// unit table). Each opens its file once; errors are AppError exceptions. Any thread may store
// them.
#include <QList>
#include <QString>

#include <utility>

namespace rz {

struct RenderDocument;

// Data.ini, unnamed section: DJMC = the document name, then Amount = the copies text.
void StoreLastPrint(const QString &documentName, const QString &copiesText);

// Sets List.initialize of every field of a remembered kind but the serial numbers to its value,
// also when empty, in one transaction. Fields whose List row is missing are skipped and reported
// by a DbError after the others are stored. A template without such fields is not opened.
void RememberFieldContents(const QString &templatePath, const RenderDocument &doc);

// What RememberFieldContents stores: field id and value, in the template's field order.
using RememberedContents = QList<std::pair<int, QString>>;
RememberedContents RememberedContentsOf(const RenderDocument &doc);
// Stores them as RememberFieldContents does in a template whose initialize column is a Memo, as
// the template's load leaves it; false, and nothing stored, for another: the upgrade it needs
// first runs on the window thread alone (RememberFieldContents).
bool StoreRememberedContents(const QString &templatePath, const RememberedContents &contents);

} // namespace rz
