#pragma once
// What the printing window reads of an own unit, and its lists' order. The lists themselves come
// from their tables' homes (shared/own_unit_table.h, shared/document_list_table.h,
// shared/item_tables.h). Failures are DbError.
#include "printing/field_value_rules.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

// data.mdb: the unit whose short name is `shortName` (the first in table order), as its details (no remark).
std::optional<UnitDetails> ReadOwnUnitRecord(const QString &shortName);

// Data.ini ytpx: list items in text order when its number is not 0.
bool ListItemsByText();

} // namespace rz
