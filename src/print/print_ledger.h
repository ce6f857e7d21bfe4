#pragma once
// What each printed document leaves behind, stored in one commit right after its pages are
// drawn and before the next page goes out: its print record, when records are kept, and the
// next numbers of its serial fields in the template's List rows. The numbers are read under the
// template file's write lock, which a second program printing the same template waits for, so
// two programs never print one number; a run killed part way keeps the record and the next
// number of every page it sent. For the run the files keep a write-ahead log, so a commit
// costs no flush to disk; they go back to their journal when the run ends.
#include "platform/app_error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace rz {

class PrintRecordSink;
class SqlConnection;
class SqlStatement;
struct RenderDocument;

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
    // After its pages are drawn: its record and the next numbers in one commit, which ends the
    // lock. A record that cannot be kept is left out and its error given back; the numbers are
    // stored all the same. A failing commit throws.
    std::optional<AppError> commit(const RenderDocument &printed, const QHash<int, QString> &next);
    // A document that did not print: nothing of it is stored.
    void release();
    // Serial fields that have no List row in the template, so their numbers were not stored.
    QStringList missingRows() const { return missing_; }

private:
    void keepLog(const QString &schema);
    void restoreJournals();

    QList<int> serialIds_;
    PrintRecordSink *records_ = nullptr;
    std::unique_ptr<SqlConnection> conn_;
    std::unique_ptr<SqlStatement> readNumber_;
    std::unique_ptr<SqlStatement> storeNumber_;
    QString recordSchema_; // where records go on conn_; "" when they are saved on their own
    QStringList logged_;   // schemas in write-ahead log for the run, back to the journal at its end
    bool locked_ = false;
    QStringList missing_;
};

} // namespace rz
