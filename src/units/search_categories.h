#pragma once
// Table czfl of data/data.mdb, the one place that reads and writes it: the search categories the
// main window's category box offers, in their order (ID 0, 1, ...).
#include <QStringList>

namespace rz {

// The offered categories ordered by ID.
QStringList ReadSearchCategories();
// Replaces the table's rows by one row per category, ID = position; all or nothing.
void StoreSearchCategories(const QStringList &categories);

} // namespace rz
