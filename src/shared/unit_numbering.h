#pragma once
// Unit numbers (khxx.BH): "S" and at least five digits. A new unit gets the highest number in
// use plus one. Only numbers that are "S" followed by digits alone count, whatever their
// length, so the count goes on past S99999 (S100000 sorts before S99999 as text) and a
// number ending in letters, such as an imported "S00012A", is passed over.
#include <QString>

namespace rz {

// "S" (or "s") followed by ASCII digits only.
bool IsPlainCustomerNumber(const QString &number);

// The number after `highest` (a plain number, or "" when there is none): S00009 → S00010,
// S99999 → S100000, "" → S00001. Never overflows.
QString CustomerNumberAfter(const QString &highest);

} // namespace rz
