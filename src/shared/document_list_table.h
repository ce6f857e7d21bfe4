#pragma once
// The list of frequently used documents: table djlb of data/data.mdb, the one place that reads
// and writes it. A row is a document name (MC) with its place in the list (ID, a 16-bit number)
// and the number it was entered under (BH). Failures are DbError exceptions.
#include "platform/program_folder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

// The names in list order (ID, then entry order): the list editor and the print records browser.
QStringList ReadFrequentDocuments(const QString &dbPath = MainDatabasePath());
// The names in entry order (BH): the printing window's document box.
QStringList ReadDocumentList(const QString &dbPath = MainDatabasePath());

// Replaces the list: one row per name, ID = position. One transaction: a failure part way
// leaves the former list whole.
void StoreFrequentDocuments(const QStringList &names, const QString &dbPath = MainDatabasePath());

// The ID of a document added after the newest one (by entry), whose ID reads `newestId`: 0 for
// an empty list, else one more than its leading number, rounded to a whole number. Beyond the
// column's 16 bits it fails with the overflow error.
int NextDocumentListId(const std::optional<QString> &newestId);
// Adds `name` under NextDocumentListId unless the list holds it (names compare without regard to
// case); false then.
bool AddFrequentDocument(const QString &name, const QString &dbPath = MainDatabasePath());
// Deletes the first entry (in entry order) named `name`, if any.
void RemoveFrequentDocument(const QString &name, const QString &dbPath = MainDatabasePath());

} // namespace rz
