#pragma once
// What the print records browser reads: its documents from data/data.mdb and the records it
// lists and deletes in data/Record.mdb. Failures are DbError exceptions.
#include "platform/program_folder.h"
#include "printing/print_record_query.h"
#include "printing/print_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace rz {

class SqlConnection;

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
