#pragma once
// What each printed document leaves behind, stored in one commit that ends before its first
// page goes out: its print record, when records are kept, and the next numbers of its serial
// fields in the template's List rows. The numbers are read under the template file's write lock,
// which a second program printing the same template waits for, so two programs never print one
// number; a run killed part way keeps the record and the next number of every page it sent. For
// the run the files keep a write-ahead log, so a commit costs no flush to disk; they go back to
// their journal when the run ends. Under the log each file commits on its own, the template
// first: a kill between the two leaves a number taken for a document whose page had not gone out,
// without its record, and never a record of a number that could print again. The commits are written on a thread of the
// ledger's own, while the pages are drawn.
#include "platform/app_error.h"
#include "platform/task_lane.h"
#include "print/print_run.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace rz {

class SqlConnection;
class SqlStatement;

class PrintLedger {
public:
    // `templatePath` is the template whose serial fields `serialIds` the run numbers ("" or no
    // ids: none); `records` keeps the print records (nullptr: none). Opens the files it needs;
    // AppError when it cannot.
    PrintLedger(const QString &templatePath, const QList<int> &serialIds, PrintRecordSink *records);
    ~PrintLedger();
    PrintLedger(const PrintLedger &) = delete;
    PrintLedger &operator=(const PrintLedger &) = delete;

    // Serial numbers are taken from the template and stored there.
    bool keepsNumbers() const { return !serialIds_.isEmpty(); }
    // Before a document is drawn: takes the template's lock (waiting while another program
    // holds it) and gives the stored number of each serial field, nullopt where none is stored.
    QHash<int, std::optional<QString>> lock();
    bool locked() const { return locked_; }
    // A document's record and its next numbers in one commit, which ends the lock, written on the
    // ledger's own thread: the caller goes on, and settle()s before the document's first page
    // goes out or the ledger is used again. What the commit needs of the document is taken now.
    void commitLater(const RenderDocument &printed, const QHash<int, QString> &next);
    // Waits for the commit under way. A record that could not be kept was left out and its error
    // is given back; the numbers are stored all the same. A failed commit throws.
    std::optional<AppError> settle();
    // A document that did not print: nothing of it is stored.
    void release();
    // Whether everything a commit stores can be taken back (it is all on the ledger's own
    // connection), so that the commit can be made before the document's pages are drawn.
    bool canWithdraw() const { return conn_ && (!records_ || !recordSchema_.isEmpty()); }
    // The document committed last did not print after all: once its commit has ended, its record
    // goes and each of its numbers goes back, unless another program has taken the next one since
    // (then that number is left out, never printed twice). Failures here are left unsaid: the
    // run fails for the document already.
    void withdraw();
    // Serial fields that have no List row in the template, so their numbers were not stored.
    QStringList missingRows() const { return missing_; }

private:
    void keepLog(const QString &schema);
    void restoreJournals();
    void store(const PrintRecordSink::RecordWriter &writeRecord, const QHash<int, QString> &next);
    void rollBack();

    QList<int> serialIds_;
    PrintRecordSink *records_ = nullptr;
    std::unique_ptr<SqlConnection> conn_;
    std::unique_ptr<SqlStatement> readNumber_;
    std::unique_ptr<SqlStatement> storeNumber_;
    QString recordSchema_; // where records go on conn_; "" when they are saved on their own
    QStringList logged_;   // schemas in write-ahead log for the run, back to the journal at its end
    std::atomic<bool> locked_ = false;
    QStringList missing_;
    std::optional<AppError> recordError_; // of the commit under way
    // What withdraw() takes back of the commit made last.
    struct Committed {
        bool stored = false;                       // the commit ended well
        qint64 record = 0;                         // xh of its record, 0 none
        QHash<int, QString> next;                  // the numbers it stored
        QHash<int, std::optional<QString>> before; // the numbers stored before it
    };
    Committed last_;
    QHash<int, std::optional<QString>> lockedNumbers_; // as lock() read them
    TaskLane lane_;                                    // declared last: its thread ends before what it uses goes
};

} // namespace rz
