#pragma once
// The statement the unit list ran before it searched the texts kept beside the unit table: the
// measure its searches and orders are checked against.
#include "platform/chinese_collation.h"
#include "shared/unit_list_columns.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace rz {

struct BoundSql {
    QString sql;
    QVariantList params;
};

// SQLite text selecting the 21 list columns of khxx in list order; an unknown filter column
// gives no filter and an unknown order column orders by 单位简称.
inline BoundSql CustomerListSql(const CustomerListQuery &query)
{
    static const QString columns = [] {
        QStringList names;
        for (int k = 1; k <= UnitColumnCount; ++k)
            names << QLatin1Char('"') + UnitColumnField(k) + QLatin1Char('"');
        return names.join(QLatin1Char(','));
    }();
    BoundSql out;
    out.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM khxx");
    const QString filterField = UnitColumnField(query.filterColumn);
    if (query.filterColumn != 0 && !filterField.isEmpty()) {
        out.sql += QStringLiteral(" WHERE \"%1\" LIKE ?").arg(filterField);
        out.params << QVariant(QLatin1Char('%') + query.filterText + QLatin1Char('%'));
    }
    const bool orderKnown = query.orderColumn >= 1 && query.orderColumn <= UnitColumnCount;
    const QString orderField = UnitColumnField(orderKnown ? query.orderColumn : 3);
    // rowid settles ties, so equal names keep the order they were added in.
    out.sql += QStringLiteral(" ORDER BY \"%1\" COLLATE %2%3, rowid")
                   .arg(orderField, QLatin1String(ChineseCollationName),
                        query.descending ? QStringLiteral(" DESC") : QString());
    return out;
}

} // namespace rz
