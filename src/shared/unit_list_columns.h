#pragma once
// The unit list's 21 columns as columns of table khxx, in list order, the pinyin initials
// that the pinyin search reads, and what the list asks for: a filter and an order by column.
// Column names reach SQL only from here.
#include <QString>

namespace rz {

inline constexpr int UnitColumnCount = 21;
// Not a list column: the pinyin initials the pinyin box searches.
inline constexpr int PinyinColumn = 22;

// khxx column of list column k (1..21), or "PYM" for PinyinColumn; "" for any other number.
QString UnitColumnField(int k);

// What the unit list shows: an optional "column contains text" filter and an order.
struct CustomerListQuery {
    int filterColumn = 0; // 0: no filter; 1..21 a list column; PinyinColumn: PYM
    QString filterText;   // matched as LIKE "%" + text + "%" would, as typed
    int orderColumn = 3;  // list column 1..21
    bool descending = false;

    static CustomerListQuery everything(int orderColumn = 3, bool descending = false);
    static CustomerListQuery containing(int column, const QString &text);
};

} // namespace rz
