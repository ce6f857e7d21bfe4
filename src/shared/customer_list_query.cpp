/*
 * Builds the parameterised SQLite statement for the unit list from a CustomerListQuery. Column
 * numbers become field names only through UnitColumnField. The filter text goes in as a bound LIKE
 * pattern, and rows are ordered by the Chinese collation with rowid breaking ties.
 */
#include "shared/customer_list_query.h"

#include "platform/chinese_collation.h"

namespace rz {

CustomerListQuery CustomerListQuery::everything(int orderColumn, bool descending)
{
    CustomerListQuery q;
    q.orderColumn = orderColumn;
    q.descending = descending;
    return q;
}

CustomerListQuery CustomerListQuery::containing(int column, const QString &text)
{
    CustomerListQuery q;
    q.filterColumn = column;
    q.filterText = text;
    return q;
}

BoundSql CustomerListSql(const CustomerListQuery &query)
{
    // The column list is built once per process: list columns 1..UnitColumnCount in order, each
    // name in double quotes, joined by commas.
    static const QString columns = [] {
        QStringList names;
        for (int k = 1; k <= UnitColumnCount; ++k)
            names << QLatin1Char('"') + UnitColumnField(k) + QLatin1Char('"');
        return names.join(QLatin1Char(','));
    }();
    BoundSql out;
    out.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM khxx");
    const QString filterField = UnitColumnField(query.filterColumn);
    // The filter applies only when filterColumn is nonzero and UnitColumnField names it; otherwise
    // no WHERE clause is added. The text "张" binds as "%张%", and a typed % or _ still acts as a
    // LIKE wildcard.
    if (query.filterColumn != 0 && !filterField.isEmpty()) {
        out.sql += QStringLiteral(" WHERE \"%1\" LIKE ?").arg(filterField);
        out.params << QVariant(QLatin1Char('%') + query.filterText + QLatin1Char('%'));
    }
    const bool orderKnown = query.orderColumn >= 1 && query.orderColumn <= UnitColumnCount;
    // An order column outside 1..UnitColumnCount falls back to list column 3.
    const QString orderField = UnitColumnField(orderKnown ? query.orderColumn : 3);
    // rowid settles ties, so equal names keep the order they were added in.
    out.sql += QStringLiteral(" ORDER BY \"%1\" COLLATE %2%3, rowid")
                   .arg(orderField, QLatin1String(ChineseCollationName),
                        query.descending ? QStringLiteral(" DESC") : QString());
    return out;
}

} // namespace rz
