#pragma once
// The query behind the unit list: an optional "column contains text" filter and an order.
// Columns are list column numbers, turned into khxx names only through the fixed column table;
// the search text is always a bound value.
#include "shared/unit_list_columns.h"

#include <QString>
#include <QVariantList>

namespace rz {

struct CustomerListQuery {
    int filterColumn = 0; // 0: no filter; 1..21 a list column; PinyinColumn: PYM
    QString filterText;   // matched by LIKE "%" + text + "%", as typed
    int orderColumn = 3;  // list column 1..21
    bool descending = false;

    static CustomerListQuery everything(int orderColumn = 3, bool descending = false);
    static CustomerListQuery containing(int column, const QString &text);
};

struct BoundSql {
    QString sql;
    QVariantList params;
};

// SQLite text selecting the 21 list columns of khxx in list order; an unknown filter column
// gives no filter and an unknown order column orders by 单位简称.
BoundSql CustomerListSql(const CustomerListQuery &query);

} // namespace rz
