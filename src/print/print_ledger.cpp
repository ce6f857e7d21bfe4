#include "print/print_ledger.h"

#include "document/template_file.h"
#include "platform/sql_connection.h"

#include <functional>

namespace rz {

namespace {

// Another program printing the same template holds the lock for the pages of one document at a
// time; waiting for it must not fail a run.
constexpr int kLockWaitMs = 60000;
// Going back to the journal waits only briefly: a file another program keeps open stays as it is.
constexpr int kRestoreWaitMs = 200;

QString pragma(SqlConnection &conn, const QString &text)
{
    SqlStatement st(conn, QStringLiteral("PRAGMA ") + text);
    return st.step() ? st.value(0).toString() : QString();
}

} // namespace

PrintLedger::PrintLedger(const QString &templatePath, const QList<int> &serialIds, PrintRecordSink *records)
    : records_(records)
{
    if (!templatePath.isEmpty() && !serialIds.isEmpty()) {
        serialIds_ = serialIds;
        UpgradeTemplateSchema(templatePath); // an old file may lack the initialize column
        template_ = openForRun(templatePath);
        readNumber_ =
            std::make_unique<SqlStatement>(*template_, QStringLiteral("SELECT initialize FROM List WHERE Id = ?"));
        storeNumber_ =
            std::make_unique<SqlStatement>(*template_, QStringLiteral("UPDATE List SET initialize = ? WHERE Id = ?"));
    }
    const QString recordPath = records ? records->databasePath() : QString();
    if (!recordPath.isEmpty()) {
        try {
            recordFile_ = openForRun(recordPath);
        } catch (const AppError &) {
            // The records are saved on their own, where the failure shows for the document.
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
    for (SqlConnection *conn : std::as_const(logged_)) {
        conn->setBusyTimeout(kRestoreWaitMs);
        try {
            pragma(*conn, QStringLiteral("journal_mode=DELETE"));
        } catch (const AppError &) {
            // Still open in another program.
        }
    }
}

std::unique_ptr<SqlConnection> PrintLedger::openForRun(const QString &path)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(path);
    conn->setBusyTimeout(kLockWaitMs);
    try {
        // Already so when another program prints from the file, or one was killed while it did.
        if (pragma(*conn, QStringLiteral("journal_mode=WAL")).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return conn; // the file keeps its journal, and every commit its flush
        logged_ << conn.get();
        // A commit reaches the file before the next page; a kill of the program loses nothing of it.
        conn->execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } catch (const AppError &) {
        // The file keeps its journal: slower, as safe.
    }
    return conn;
}

QHash<int, std::optional<QString>> PrintLedger::lock()
{
    QHash<int, std::optional<QString>> stored;
    if (!keepsNumbers())
        return stored;
    lane_.wait();
    template_->beginTransaction();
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
        rollBack();
        throw;
    }
    lockedNumbers_ = stored;
    return stored;
}

void PrintLedger::commitNumbers(const QHash<int, QString> &next)
{
    lane_.wait(); // the record before is the caller's to have settled
    last_ = Committed{0, {}, std::exchange(lockedNumbers_, {})};
    if (!template_)
        return;
    if (!locked_) {
        template_->beginTransaction();
        locked_ = true;
    }
    try {
        for (const int id : std::as_const(serialIds_)) {
            const auto number = next.constFind(id);
            if (number == next.constEnd())
                continue;
            storeNumber_->bind({*number, QString::number(id)});
            storeNumber_->step();
            if (template_->changes() == 0 && !missing_.contains(QString::number(id)))
                missing_ << QString::number(id);
        }
        storeNumber_->reset();
        template_->commit();
        locked_ = false;
    } catch (...) {
        storeNumber_->reset();
        rollBack();
        last_ = Committed{};
        throw;
    }
    last_.next = next;
}

void PrintLedger::commitRecord(const RenderDocument &printed)
{
    lane_.wait(); // a failure of the commit before was for settle() to give
    recordError_.reset();
    if (!records_)
        return;
    if (recordFile_) {
        lane_.run([this, writeRecord = records_->recordWriter(printed)] { storeRecord(writeRecord); });
        return;
    }
    // Saved on its own, after the pages were drawn: nothing of it needs taking back.
    try {
        records_->save(printed);
    } catch (const AppError &e) {
        recordError_ = e;
    }
}

std::optional<AppError> PrintLedger::settle()
{
    lane_.wait();
    return std::exchange(recordError_, std::nullopt);
}

void PrintLedger::storeRecord(const PrintRecordSink::RecordWriter &writeRecord)
{
    // A record that cannot be kept takes only itself back: the numbers are stored whatever
    // becomes of it.
    try {
        SqlTransaction transaction(*recordFile_);
        const qint64 record = writeRecord(*recordFile_, QStringLiteral("main"));
        transaction.commit();
        last_.record = record;
    } catch (const AppError &e) {
        recordError_ = e;
    }
}

bool PrintLedger::dropLastRecord(const Committed &last)
{
    if (last.record <= 0)
        return true;
    try {
        recordFile_->execute(QStringLiteral("DELETE FROM \"Record\" WHERE xh = ?"), {last.record});
        return true;
    } catch (const AppError &) {
        return false;
    }
}

void PrintLedger::withdrawRecord()
{
    try {
        lane_.wait();
    } catch (const AppError &) {
        // The record's commit failed: it was not stored.
    }
    rollBack();
    dropLastRecord(std::exchange(last_, Committed{}));
}

void PrintLedger::withdraw()
{
    try {
        lane_.wait();
    } catch (const AppError &) {
        // The record's commit failed: it was not stored.
    }
    rollBack();
    const Committed last = std::exchange(last_, Committed{});
    // The record first, as the commits go the other way: a kill in between leaves a number taken
    // without its record. One that stays keeps its number taken.
    if (!dropLastRecord(last))
        return;
    if (last.next.isEmpty() || !template_)
        return;
    try {
        template_->beginTransaction();
        locked_ = true;
        for (auto it = last.next.cbegin(); it != last.next.cend(); ++it) {
            const std::optional<QString> before = last.before.value(it.key());
            template_->execute(QStringLiteral("UPDATE List SET initialize = ? WHERE Id = ? AND initialize = ?"),
                               {before ? QVariant(*before) : QVariant(), QString::number(it.key()), it.value()});
        }
        template_->commit();
        locked_ = false;
    } catch (const AppError &) {
        rollBack();
    }
}

void PrintLedger::rollBack()
{
    if (!locked_)
        return;
    locked_ = false;
    template_->rollback();
}

} // namespace rz
