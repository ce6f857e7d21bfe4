#pragma once
// A table's definition as SQLite keeps it (the CREATE TABLE text of sqlite_master), edited: the
// SQLite we link (3.15) has no ALTER TABLE ... DROP COLUMN, so a table without some columns is made
// from its own definition with them left out.
#include <QString>
#include <QStringList>

namespace rz {

// `definition` without the columns named in `dropped` (without regard to case), and with the
// column definitions `added` ("name type") put in after its last column as ALTER TABLE ... ADD
// COLUMN puts them. The rest of the text stays as it is. Throws DbError when the text holds no
// column list.
QString EditedTableDefinition(const QString &definition, const QStringList &dropped, const QStringList &added);

} // namespace rz
