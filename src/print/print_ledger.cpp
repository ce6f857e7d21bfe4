#include "print/print_ledger.h"

#include "document/template_file.h"
#include "platform/sql_connection.h"

#include <QFileInfo>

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
        conn_->setBusyTimeout(kLockWaitMs);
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
            conn_->setBusyTimeout(kLockWaitMs);
            keepLog(QStringLiteral("main"));
            recordSchema_ = QStringLiteral("main");
        } catch (const AppError &) {
            conn_.reset();
        }
    }
}

PrintLedger::~PrintLedger()
{
    try {
        lane_.wait();
    } catch (...) {
        // Its failure was the run's to hear; a run that ends without settling has failed already.
    }
    rollBack();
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
        conn_->execute(QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(schema));
    } catch (const AppError &) {
        // The file keeps its journal: slower, as safe.
    }
}

void PrintLedger::restoreJournals()
{
    if (!conn_)
        return;
    conn_->setBusyTimeout(kRestoreWaitMs);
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
    lane_.wait();
    conn_->beginTransaction();
    locked_ = true;
    try {
        for (const int id : std::as_const(serialIds_)) {
            readNumber_->bind({QString::number(id)});
            std::optional<QString> number;
            if (readNumber_->step()) {
                const QVariant v = readNumber_->value(0);
                if (!v.isNull())
                    number = v.toString();
            }
            stored.insert(id, number);
        }
        readNumber_->reset();
    } catch (...) {
        release();
        throw;
    }
    lockedNumbers_ = stored;
    return stored;
}

void PrintLedger::commitLater(const RenderDocument &printed, const QHash<int, QString> &next)
{
    lane_.wait(); // a failure of the commit before was for settle() to give
    recordError_.reset();
    const bool within = records_ && conn_ && !recordSchema_.isEmpty();
    if (records_ && !within) {
        // Saved on their own, here, before the numbers' commit.
        try {
            records_->save(printed);
        } catch (const AppError &e) {
            recordError_ = e;
        }
    }
    if (!conn_)
        return;
    PrintRecordSink::RecordWriter writeRecord = within ? records_->recordWriter(printed) : nullptr;
    last_ = Committed{false, 0, next, std::exchange(lockedNumbers_, {})};
    lane_.run([this, writeRecord = std::move(writeRecord), next] { store(writeRecord, next); });
}

std::optional<AppError> PrintLedger::settle()
{
    lane_.wait();
    return std::exchange(recordError_, std::nullopt);
}

void PrintLedger::store(const PrintRecordSink::RecordWriter &writeRecord, const QHash<int, QString> &next)
{
    if (!locked_) {
        conn_->beginTransaction();
        locked_ = true;
    }
    try {
        if (writeRecord && !keepsNumbers()) {
            // The record alone: a failure takes the whole commit back, with nothing else lost.
            try {
                last_.record = writeRecord(*conn_, recordSchema_);
            } catch (const AppError &e) {
                rollBack();
                recordError_ = e;
                return;
            }
        } else if (writeRecord) {
            // The numbers are kept, and the lock held, whatever becomes of the record.
            SqlSavepoint record(*conn_, QStringLiteral("record"));
            try {
                last_.record = writeRecord(*conn_, recordSchema_);
                record.release();
            } catch (const AppError &e) {
                record.rollBack();
                recordError_ = e;
            }
        }
        for (const int id : std::as_const(serialIds_)) {
            const auto number = next.constFind(id);
            if (number == next.constEnd())
                continue;
            storeNumber_->bind({*number, QString::number(id)});
            storeNumber_->step();
            if (conn_->changes() == 0 && !missing_.contains(QString::number(id)))
                missing_ << QString::number(id);
        }
        if (storeNumber_)
            storeNumber_->reset();
        conn_->commit();
        locked_ = false;
        last_.stored = true;
    } catch (...) {
        rollBack();
        throw;
    }
}

void PrintLedger::withdraw()
{
    try {
        lane_.wait();
    } catch (const AppError &) {
        // The commit failed: nothing of it was stored.
    }
    rollBack();
    const Committed last = std::exchange(last_, Committed{});
    if (!last.stored || !conn_)
        return;
    try {
        conn_->beginTransaction();
        locked_ = true;
        if (last.record > 0)
            conn_->execute(QStringLiteral("DELETE FROM %1.\"Record\" WHERE xh = ?").arg(QuoteSqlName(recordSchema_)),
                           {last.record});
        for (auto it = last.next.cbegin(); it != last.next.cend(); ++it) {
            const std::optional<QString> before = last.before.value(it.key());
            conn_->execute(QStringLiteral("UPDATE List SET initialize = ? WHERE Id = ? AND initialize = ?"),
                           {before ? QVariant(*before) : QVariant(), QString::number(it.key()), it.value()});
        }
        conn_->commit();
        locked_ = false;
    } catch (const AppError &) {
        rollBack();
    }
}

void PrintLedger::release()
{
    lane_.wait();
    rollBack();
}

void PrintLedger::rollBack()
{
    if (!locked_)
        return;
    locked_ = false;
    conn_->rollback();
}

} // namespace rz
