#pragma once
// A template file as older versions wrote it: only the first columns, "initialize" still Text.
// The shipped blank template is current, so tests of the schema upgrade start from this one.
#include "platform/sql_connection.h"

#include <QString>

namespace rz::test {

inline void writeOldTemplateFile(const QString &path)
{
    auto conn = SqlConnection::create(path);
    conn->execute(QStringLiteral(
        "CREATE TABLE TT (xh VARCHAR(50) COLLATE NOCASE, Name VARCHAR(255) COLLATE NOCASE, "
        "WH VARCHAR(50) COLLATE NOCASE, HT VARCHAR(50) COLLATE NOCASE, Pic BLOB, PRThpx REAL, PRThpy REAL, "
        "PRTzpx REAL, PRTzpy REAL, PRTotn SMALLINT)"));
    conn->execute(QStringLiteral("INSERT INTO TT (xh) VALUES ('0001')"));
    conn->execute(QStringLiteral(
        "CREATE TABLE List (Id VARCHAR(50) COLLATE NOCASE, LB VARCHAR(255) COLLATE NOCASE, "
        "diminish VARCHAR(50) COLLATE NOCASE, PX REAL, PY REAL, WH REAL, HT REAL, Font VARCHAR(255) COLLATE NOCASE, "
        "FontSize REAL, JJ VARCHAR(50) COLLATE NOCASE, initialize VARCHAR(255) COLLATE NOCASE)"));
    conn->execute(QStringLiteral("CREATE TABLE ytlb (BH INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "id VARCHAR(50) COLLATE NOCASE, YT VARCHAR(255) COLLATE NOCASE)"));
}

} // namespace rz::test
