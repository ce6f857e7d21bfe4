#pragma once
// Print records: what a print run and the menu's 保存至打印记录 store of a filled document.
// The table itself, its statements and checks, is in print_record_store.
#include "platform/program_folder.h"
#include "print/print_run.h"
#include "printing/print_record_store.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace rz {

class SqlConnection;
struct RenderDocument;

// The row for a filled document: every field of its template with its value.
PrintRecordRow MakePrintRecordRow(const RenderDocument &doc, const QString &documentName, const QString &amountText,
                                  const QDateTime &savedAt = QDateTime::currentDateTime());

// The print job's records: each printed document gets its row with the document name and the
// document's amount, written within the job's commit of the document (with its serial
// numbers, if any); where that cannot be, on Record.mdb opened at the first document of a run and
// closed at its end. A run's writers run one at a time and share what they open.
class RunRecordSink : public PrintRecordSink {
public:
    // Each record keeps the amount its document gives (RenderDocument::recordAmount).
    explicit RunRecordSink(QString documentName);
    void save(const RenderDocument &doc) override;
    QString databasePath() const override { return RecordDatabasePath(); }
    RecordWriter recordWriter(const RenderDocument &doc) override;
    void endRun() override { log_.reset(); }

private:
    qint64 saveOn(PrintRecordLog &log, const PrintRecordRow &row);

    QString documentName_;
    std::unique_ptr<PrintRecordLog> log_;
    SqlConnection *logConnection_ = nullptr; // the borrowed connection log_ stands on, if any
};

// One row on a connection of its own (the menu's 保存至打印记录).
qint64 SavePrintRecord(const PrintRecordRow &row);

} // namespace rz
