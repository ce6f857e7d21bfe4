#pragma once
// Table Record of data/Record.mdb, one row per printed (or saved) document: every statement on
// it and its schema checks. A row holds the date, time, document name, counterparty name and
// contact, the amount as Currency and the text of every field in a column TX<id>; missing TX<id>,
// sj and JE columns are added first. Failures are DbError exceptions.
#include "document/field_kinds.h"
#include "platform/program_folder.h"
#include "printing/print_record_query.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace rz {

class SqlConnection;
class SqlStatement;

struct PrintRecordRow {
    QDateTime savedAt;
    QString documentName;       // djmc: the document box
    QString amountText;         // JE: its leading number, 0 when it has none
    QMap<int, QString> texts;   // TX<id>: every field's text, by id
    QMap<int, FieldKind> kinds; // the kind of every field, for dwmc and lxr
};

// Record.mdb opened once, for a whole print run: the columns are looked up once, only the
// missing ones are added, and the rows go in through one prepared statement. Errors are DbError
// exceptions; a row is stored only when save returns.
class PrintRecordLog {
public:
    // On a connection of its own to the file; every row is committed by itself.
    explicit PrintRecordLog(const QString &path = RecordDatabasePath());
    // On `conn`, where Record.mdb is the schema `schema`; the caller commits.
    PrintRecordLog(SqlConnection &conn, QString schema);
    ~PrintRecordLog();
    PrintRecordLog(const PrintRecordLog &) = delete;
    PrintRecordLog &operator=(const PrintRecordLog &) = delete;

    // Adds the TX<id> column of every id that lacks one, then sj and JE when missing.
    void ensureColumns(const QList<int> &fieldIds);
    // Ensures the row's columns, then adds the row; gives its xh.
    qint64 save(const PrintRecordRow &row);
    SqlConnection &connection() { return *conn_; }

private:
    void readColumns();
    QString table() const;

    std::unique_ptr<SqlConnection> own_;
    SqlConnection *conn_ = nullptr;
    QString schema_ = QStringLiteral("main");
    QHash<QString, QString> columns_; // declared type by lower-case column name
    QList<int> insertIds_;            // the fields whose TX<id> columns `insert_` fills
    QStringList insertTypes_;         // the declared type of each value `insert_` takes
    std::unique_ptr<SqlStatement> insert_;
};

// A saved record as a reprint reads it back: rq, JE in its plain decimal writing, and the TX<id>
// text of each field asked for; Null reads as "".
struct StoredPrintRecord {
    QString date;
    QString amount;
    QMap<int, QString> texts;
};
// Adds the missing TX<id> columns of the fields (and sj, JE), then reads the record numbered xh;
// nullopt when there is none.
std::optional<StoredPrintRecord> ReadStoredPrintRecord(qint64 xh, const QList<int> &fieldIds,
                                                       const QString &path = RecordDatabasePath());

// How many records the query selects.
qint64 CountPrintRecords(SqlConnection &conn, const PrintRecordQuery &query);
qint64 CountPrintRecords(const PrintRecordQuery &query, const QString &path = RecordDatabasePath());

// Every column of the query's records in its order, bound and ready to step.
std::unique_ptr<SqlStatement> SelectPrintRecords(SqlConnection &conn, const PrintRecordQuery &query);

// The list's cells of one record besides its number: rq, djmc, dwmc, lxr and JE as text.
using PrintRecordCells = std::array<QString, 5>;

// The column behind list column k (1..6): xh, rq, djmc, dwmc, lxr, JE.
QString PrintRecordListColumn(int listColumn);

// Record.mdb kept open by the browser between its reads: the connection's page cache spares
// decrypting the list's index again on every search. A file replaced under the same path (a
// restore) is opened afresh; after a failure the caller releases it.
class PrintRecordFile {
public:
    // An empty path means the program folder's Record.mdb at each use.
    explicit PrintRecordFile(QString path = {});
    ~PrintRecordFile();
    PrintRecordFile(const PrintRecordFile &) = delete;
    PrintRecordFile &operator=(const PrintRecordFile &) = delete;

    SqlConnection &connection();
    void release();

private:
    QString path_;
    QString openPath_;
    quint64 fileId_ = 0;
    std::unique_ptr<SqlConnection> connection_;
};

// What the list needs of an older file: the JE column (Currency) and the index that finds a
// document's records newest first with their unit name and contact.
void EnsurePrintRecordListColumns(SqlConnection &conn);

// The numbers of the query's records in its order.
std::vector<qint64> ReadPrintRecordNumbers(SqlConnection &conn, const PrintRecordQuery &query);
std::vector<qint64> ReadPrintRecordNumbers(const PrintRecordQuery &query, const QString &path = RecordDatabasePath());

// The cells of the given records, by number; records that no longer exist are left out.
QHash<qint64, PrintRecordCells> ReadPrintRecordCells(SqlConnection &conn, const QList<qint64> &numbers);

// One list column's text (2..6) of every record of the query, by number.
QHash<qint64, QString> ReadPrintRecordColumn(SqlConnection &conn, const PrintRecordQuery &query, int listColumn);

// Deletes the records in one transaction: all of them or, on a failure, none. Numbers without a
// record are skipped. Gives the number of records deleted.
int DeletePrintRecords(const QList<qint64> &numbers, const QString &path = RecordDatabasePath());

} // namespace rz
