#pragma once
// What the printing window reads from and writes to the program's databases. Every routine
// opens the shared connection on its file and closes it on every path; failures are DbError.
// Values from users and files go into statements only as bound parameters.
#include "printing/field_value_rules.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

// data.mdb: the own units' short names (ZJDW, in row order).
QStringList ReadOwnUnitNames();
// data.mdb: the frequently used documents (djlb MC by BH).
QStringList ReadDocumentList();
// data.mdb: the unit whose short name is `shortName` (the first in table order), as its details (no remark).
std::optional<UnitDetails> ReadOwnUnitRecord(const QString &shortName);

// The items of a 选择列表 field: ytlb rows of the template file whose id is the field id.
QStringList ReadChoiceListItems(const QString &templatePath, int fieldId, bool byText);
// The payment purposes of 款项用途 fields: every ytlb row of data.mdb.
QStringList ReadPurposeItems(bool byText);
// Data.ini ytpx: list items in text order when its number is not 0.
bool ListItemsByText();

// Stores the 金额一致 switch in the template's TT row; false (nothing written) when the file is missing.
bool StoreSameAmountSwitch(const QString &templatePath, bool on);

} // namespace rz
