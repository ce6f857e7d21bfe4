#pragma once
// Jet's SQL dialect, kept for the tests that still speak it: the program itself runs SQLite's own
// statements on prepared statements.
#include "platform/sql_connection.h"

#include <QString>
#include <QVariantList>

namespace rz {

// Runs one statement of Jet's dialect with bound values: ALTER COLUMN by changeColumnType, every
// other statement translated.
void ExecuteJet(SqlConnection &conn, const QString &jetSql, const QVariantList &params = {});

} // namespace rz

namespace rz::jet {

// Declared column types our files use in place of Jet's, chosen so that SQLite's affinity keeps
// text as text ("007" stays "007"): Memo -> LONGTEXT, Text(n) -> VARCHAR(n), both COLLATE NOCASE
// because Jet compares text without regard to case.
QString SqliteTypeFor(const QString &jetType);

// ADO DATA_TYPE number of a declared column type (202 Text, 203 Memo, 11 bit, 6 Currency ...).
int AdoTypeOf(const QString &declaredType);

// Translates one statement of Jet's dialect into SQLite's: [name] and numeric column names
// become quoted identifiers, True/False become 1/0, "alter table ... add column" gets our types.
// Statements that SQLite cannot run as text (ALTER COLUMN) are recognised by ParseAlterColumn.
QString Translate(const QString &sql);

struct AlterColumn {
    QString table;
    QString column;
    QString sqliteType;
};
// "ALTER TABLE t ALTER COLUMN c Type" -> table, column and new type; false for any other statement.
bool ParseAlterColumn(const QString &sql, AlterColumn *out);

QString QuoteIdentifier(const QString &name);

} // namespace rz::jet
