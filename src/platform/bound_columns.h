#pragma once
// Which column a bound value of an INSERT or UPDATE is stored into, so that a plain statement
// converts (and refuses) values by the column's type as a recordset does.
#include <QString>
#include <QStringList>

#include <functional>

namespace rz {

// The table an INSERT or UPDATE (SQLite text) writes to, and for each "?" of the statement in
// order the column it is stored into, "" where the "?" is not a value of its own (inside an
// expression, in a WHERE clause). Other statements, and statements with numbered or named
// parameters, give no table. An INSERT without a column list takes the table's columns from
// `tableColumns`.
struct StoredParameters {
    QString table;
    QStringList columns;
};
StoredParameters StoredColumnsOfParameters(const QString &sql,
                                           const std::function<QStringList(const QString &table)> &tableColumns);

} // namespace rz
