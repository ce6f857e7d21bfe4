#include "print/print_ledger.h"

#include "platform/sql_connection.h"
#include "print/print_job.h"
#include "shared/data_access.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace rz {

namespace {

// Another program printing the same template holds the lock for the pages of one document at a
// time; waiting for it must not fail a run.
constexpr int kLockWaitMs = 60000;
// Going back to the journal waits only briefly: a file another program keeps open stays as it is.
constexpr int kRestoreWaitMs = 200;
const QString kRecordSchema = QStringLiteral("rec");

QString pragma(SqlConnection &conn, const QString &text)
{
    SqlStatement st(conn, QStringLiteral("PRAGMA ") + text);
    return st.step() ? st.value(0).toString() : QString();
}

} // namespace

PrintLedger::PrintLedger(const QString &templatePath, const QList<int> &serialIds, PrintRecordSink *records)
    : records_(records)
{
    const QString recordPath = records ? records->databasePath() : QString();
    if (!templatePath.isEmpty() && !serialIds.isEmpty()) {
        serialIds_ = serialIds;
        UpgradeTemplateSchema(templatePath); // an old file may lack the initialize column
        conn_ = SqlConnection::open(templatePath);
        sqlite3_busy_timeout(conn_->handle(), kLockWaitMs);
        keepLog(QStringLiteral("main"));
        readNumber_ =
            std::make_unique<SqlStatement>(*conn_, QStringLiteral("SELECT initialize FROM List WHERE Id = ?"));
        storeNumber_ =
            std::make_unique<SqlStatement>(*conn_, QStringLiteral("UPDATE List SET initialize = ? WHERE Id = ?"));
        // Attaching a missing file would create an empty one in its place.
        if (!recordPath.isEmpty() && QFileInfo::exists(recordPath)) {
            try {
                conn_->attach(recordPath, kRecordSchema);
                keepLog(kRecordSchema);
                recordSchema_ = kRecordSchema;
            } catch (const AppError &) {
                // The records are saved on their own, where the failure shows for the document.
            }
        }
    } else if (!recordPath.isEmpty()) {
        try {
            conn_ = SqlConnection::open(recordPath);
            sqlite3_busy_timeout(conn_->handle(), kLockWaitMs);
            keepLog(QStringLiteral("main"));
            recordSchema_ = QStringLiteral("main");
        } catch (const AppError &) {
            conn_.reset();
        }
    }
}

PrintLedger::~PrintLedger()
{
    release();
    readNumber_.reset();
    storeNumber_.reset();
    restoreJournals();
}

void PrintLedger::keepLog(const QString &schema)
{
    try {
        // Already so when another program prints from the file, or one was killed while it did.
        if (pragma(*conn_, schema + QStringLiteral(".journal_mode=WAL"))
                .compare(QLatin1String("wal"), Qt::CaseInsensitive)
            != 0)
            return; // the file keeps its journal, and every commit its flush
        logged_ << schema;
        // A commit reaches the file before the next page; a kill of the program loses nothing of it.
        conn_->executeNative(QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(schema));
    } catch (const AppError &) {
        // The file keeps its journal: slower, as safe.
    }
}

void PrintLedger::restoreJournals()
{
    if (!conn_)
        return;
    sqlite3_busy_timeout(conn_->handle(), kRestoreWaitMs);
    for (const QString &schema : std::as_const(logged_)) {
        try {
            pragma(*conn_, schema + QStringLiteral(".journal_mode=DELETE"));
        } catch (const AppError &) {
            // Still open in another program: it goes back when that one ends its run.
        }
    }
}

QHash<int, std::optional<QString>> PrintLedger::lock()
{
    QHash<int, std::optional<QString>> stored;
    if (!keepsNumbers())
        return stored;
    conn_->beginTransaction();
    locked_ = true;
    try {
        for (const int id : std::as_const(serialIds_)) {
            sqlite3_reset(readNumber_->get());
            readNumber_->bind({QString::number(id)});
            std::optional<QString> number;
            if (readNumber_->step()) {
                const QVariant v = readNumber_->value(0);
                if (!v.isNull())
                    number = v.toString();
            }
            stored.insert(id, number);
        }
        sqlite3_reset(readNumber_->get());
    } catch (...) {
        release();
        throw;
    }
    return stored;
}

std::optional<AppError> PrintLedger::commit(const RenderDocument &printed, const QHash<int, QString> &next)
{
    std::optional<AppError> recordError;
    auto saveOnItsOwn = [&] {
        try {
            records_->save(printed);
        } catch (const AppError &e) {
            recordError = e;
        }
    };
    if (!conn_) {
        if (records_)
            saveOnItsOwn();
        return recordError;
    }
    if (!locked_) {
        conn_->beginTransaction();
        locked_ = true;
    }
    try {
        if (records_ && recordSchema_.isEmpty()) {
            saveOnItsOwn();
        } else if (records_) {
            conn_->executeNative(QStringLiteral("SAVEPOINT record"));
            try {
                records_->saveWithin(*conn_, recordSchema_, printed);
                conn_->executeNative(QStringLiteral("RELEASE record"));
            } catch (const AppError &e) {
                conn_->executeNative(QStringLiteral("ROLLBACK TO record"));
                conn_->executeNative(QStringLiteral("RELEASE record"));
                recordError = e;
            }
        }
        for (const int id : std::as_const(serialIds_)) {
            const auto number = next.constFind(id);
            if (number == next.constEnd())
                continue;
            sqlite3_reset(storeNumber_->get());
            storeNumber_->bind({*number, QString::number(id)});
            storeNumber_->step();
            if (conn_->changes() == 0 && !missing_.contains(QString::number(id)))
                missing_ << QString::number(id);
        }
        if (storeNumber_)
            sqlite3_reset(storeNumber_->get());
        conn_->commit();
        locked_ = false;
    } catch (...) {
        release();
        throw;
    }
    return recordError;
}

void PrintLedger::release()
{
    if (!locked_)
        return;
    locked_ = false;
    conn_->rollback();
}

} // namespace rz
