#pragma once
// Print records: one row of table Record in data/Record.mdb per printed (or saved) document,
// with the date, time, document name, counterparty name and contact, the amount as Currency and
// the text of every field in a column TX<id>. Missing TX<id>, sj and JE columns are added first.
#include "document/field_kinds.h"
#include "platform/program_folder.h"
#include "print/print_run.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace rz {

class SqlConnection;
class SqlStatement;
struct RenderDocument;

struct PrintRecordRow {
    QDateTime savedAt;
    QString documentName;       // djmc: the document box
    QString amountText;         // JE: its leading number, 0 when it has none
    QMap<int, QString> texts;   // TX<id>: every field's text, by id
    QMap<int, FieldKind> kinds; // the kind of every field, for dwmc and lxr
};

// The row for a filled document: every field of its template with its value.
PrintRecordRow MakePrintRecordRow(const RenderDocument &doc, const QString &documentName, const QString &amountText,
                                  const QDateTime &savedAt = QDateTime::currentDateTime());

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

// The print job's records: each printed document gets its row with the document name and the
// amount box as they are, written within the job's commit of the document (with its serial
// numbers, if any); where that cannot be, on Record.mdb opened at the first document of a run and
// closed at its end. A run's writers run one at a time and share what they open.
class RunRecordSink : public PrintRecordSink {
public:
    RunRecordSink(QString documentName, std::function<QString()> amountText);
    void save(const RenderDocument &doc) override;
    QString databasePath() const override { return RecordDatabasePath(); }
    RecordWriter recordWriter(const RenderDocument &doc) override;
    void endRun() override { log_.reset(); }

private:
    qint64 saveOn(PrintRecordLog &log, const PrintRecordRow &row);

    QString documentName_;
    std::function<QString()> amountText_;
    std::unique_ptr<PrintRecordLog> log_;
    SqlConnection *logConnection_ = nullptr; // the borrowed connection log_ stands on, if any
};

// One row on a connection of its own (the menu's 保存至打印记录).
qint64 SavePrintRecord(const PrintRecordRow &row);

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

} // namespace rz
