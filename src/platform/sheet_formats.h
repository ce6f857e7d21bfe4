#pragma once
// Number formats that show dates or times, as both workbook readers decide it.
#include <QString>

namespace rz {

// A format code shows a date or a time: date or time letters outside quoted text, escapes and
// [..] sections ([h], [mm], [ss] elapsed time count); its first section decides.
bool IsDateFormatCode(const QString &code);
// The built-in formats that show a date or a time, with those the East Asian editions add.
bool IsDateFormatId(int id);

} // namespace rz
