#pragma once
#include <QString>

#include "platform/app_error.h"

namespace rz {

// A failure of the data layer: a number and a description, shown by the handlers through the
// standard failure message. Descriptions never carry the database password.
class DbError : public AppError {
public:
    using AppError::AppError;
};

// Numbers for failures that happen before SQLite has a say.
namespace DbErrorNumber {
constexpr int FileNotFound = 3024;              // "could not find file"
constexpr int NotADatabase = 3031;              // wrong password, foreign or damaged file
constexpr int NoCurrentRecord = 3021;           // end of rows or deleted row
constexpr int ItemNotFound = 3265;              // unknown field name
constexpr int ObjectClosed = 3704;              // recordset or connection not open
constexpr int FileLocked = 3045;                // busy after waiting
constexpr int TableNotFound = -2147217865;      // no such table
constexpr int ColumnNotFound = -2147217904;     // no such column
constexpr int UpdateNotSupported = -2147217911; // the recordset cannot change rows
constexpr int ValueTooLong = -2147217887;       // a text longer than its column's declared length
} // namespace DbErrorNumber

// How a file still busy after the wait, and a full disk, are said, naming the file.
inline QString FileBusyText(const QString &path) { return QStringLiteral("文件已被占用。(%1)").arg(path); }
inline QString DiskFullText(const QString &path) { return QStringLiteral("磁盘已满。(%1)").arg(path); }

} // namespace rz
