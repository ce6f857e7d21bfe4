#pragma once
// What the print records browser reads: its documents from data/data.mdb and the records it
// lists and deletes in data/Record.mdb. Each routine opens the file, works and closes it again;
// failures are DbError exceptions.
#include "printing/print_record_query.h"
#include "printing/print_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace rz {

// The list's cells of one record besides its number: rq, djmc, dwmc, lxr and JE as text.
using PrintRecordCells = std::array<QString, 5>;

// The documents of djlb (MC) in the order of their ID.
QStringList ReadRecordDocumentNames();

// The column behind list column k (1..6): xh, rq, djmc, dwmc, lxr, JE.
QString PrintRecordListColumn(int listColumn);

// Adds the JE column (Currency) when an old file lacks it; true when it was added.
bool EnsurePrintRecordAmountColumn(const QString &path = RecordDatabasePath());

// The numbers of the query's records in its order.
std::vector<qint64> ReadPrintRecordNumbers(const PrintRecordQuery &query, const QString &path = RecordDatabasePath());

// The cells of the given records, by number; records that no longer exist are left out.
QHash<qint64, PrintRecordCells> ReadPrintRecordCells(const QList<qint64> &numbers,
                                                     const QString &path = RecordDatabasePath());

// One list column's text (2..6) of every record of the query, by number.
QHash<qint64, QString> ReadPrintRecordColumn(const PrintRecordQuery &query, int listColumn,
                                             const QString &path = RecordDatabasePath());

// Deletes the records in one transaction: all of them or, on a failure, none. Numbers without a
// record are skipped. Gives the number of records deleted.
int DeletePrintRecords(const QList<qint64> &numbers, const QString &path = RecordDatabasePath());

} // namespace rz
