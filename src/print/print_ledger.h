#pragma once
// What each printed document leaves behind: the next numbers of its serial fields in the template's
// List rows, stored before any of its pages is drawn, and its print record, when records are kept,
// stored before its first page goes out. A page once drawn goes out with the job whatever happens
// after, so a number on paper is always one the template has moved past. The numbers are read and
// stored under the template file's write lock, which a second program printing the same template
// waits for, so two programs never print one number; a run killed part way keeps the record and the
// next number of every page it sent. For the run the files keep a write-ahead log where they can,
// so a commit costs no flush to disk; they go back to their journal when the run ends. The template
// and Record.mdb are written on connections of their own and commit one after the other, the
// numbers first, whatever journal each file keeps: a kill between the two leaves a number taken for
// a document whose page had not gone out, without its record, and never a record of a number that
// could print again. The record's commit is written on a thread of the ledger's own while the pages
// are drawn.
#include "platform/app_error.h"
#include "platform/task_lane.h"
#include "print/print_run.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    // Stores a document's next numbers in a commit that ends the lock; the caller draws none of
    // its pages before this returns. Serial fields missing from `next` keep the number the
    // template holds. When the template does not take them, nothing is stored, the lock is given
    // back and AppError is thrown.
    void commitNumbers(const QHash<int, QString> &next);
    // Whether the record can be written before the document's pages are drawn and taken back when
    // none goes out: it goes to Record.mdb on the ledger's own connection. Otherwise the caller
    // gives it only once a whole copy has gone onto the printer.
    bool recordsBeforeDrawing() const { return records_ && recordFile_; }
    // The record of the document whose numbers were committed last, when records are kept: written
    // on the ledger's own thread where recordsBeforeDrawing(), else saved here. What the commit
    // needs of the document is taken now. The caller settle()s before the document's first page
    // goes out or the ledger is used again.
    void commitRecord(const RenderDocument &printed);
    // Waits for the record's commit under way. A record that could not be kept was left out and
    // its error is given back. A failure of another kind throws.
    std::optional<AppError> settle();
    // The document committed last did not print after all: once its record's commit has ended,
    // its record goes, then each of its numbers goes back, unless another program has taken the
    // next one since (then that number is left out, never printed twice). Failures here are left
    // unsaid: the run fails for the document already.
    void withdraw();
    // The document committed last went out unfinished: once its record's commit has ended, its
    // record goes and its numbers stay used. Failures here are left unsaid, as for withdraw().
    void withdrawRecord();
    // Serial fields that have no List row in the template, so their numbers were not stored.
    QStringList missingRows() const { return missing_; }

private:
    // Opens a file for the run, on its write-ahead log where it can keep one.
    std::unique_ptr<SqlConnection> openForRun(const QString &path);
    void storeRecord(const PrintRecordSink::RecordWriter &writeRecord);
    void rollBack();

    QList<int> serialIds_;
    PrintRecordSink *records_ = nullptr;
    std::unique_ptr<SqlConnection> template_;   // the numbers' file, with keepsNumbers()
    std::unique_ptr<SqlConnection> recordFile_; // Record.mdb, where the ledger writes the records
    std::unique_ptr<SqlStatement> readNumber_;
    std::unique_ptr<SqlStatement> storeNumber_;
    QList<SqlConnection *> logged_; // files on the write-ahead log for the run, back to the journal at its end
    bool locked_ = false;           // the template's write lock is held
    QStringList missing_;
    std::optional<AppError> recordError_; // of the record's commit under way
    // What withdraw() takes back of the document committed last.
    struct Committed {
        qint64 record = 0;                         // xh of its committed record, 0 none
        QHash<int, QString> next;                  // the numbers it stored
        QHash<int, std::optional<QString>> before; // the numbers stored before it
    };
    // Deletes `last`'s record; false when it stays.
    bool dropLastRecord(const Committed &last);
    Committed last_;
    QHash<int, std::optional<QString>> lockedNumbers_; // as lock() read them
    TaskLane lane_;                                    // declared last: its thread ends before what it uses goes
};

} // namespace rz
