/*
 * Builds print-record rows from a filled render document and stores them, either on a log that
 * opens Record.mdb itself or on a connection and schema a print job lends. RunRecordSink keeps one
 * PrintRecordLog per run and remembers which borrowed connection it stands on, replacing the log
 * whenever the connection asked for differs. A failed save drops the log, and endRun releases it.
 */
#include "printing/print_records.h"

#include "print/field_renderer.h"

namespace rz {

PrintRecordRow MakePrintRecordRow(const RenderDocument &doc, const QString &documentName, const QString &amountText,
                                  const QDateTime &savedAt)
{
    PrintRecordRow row;
    row.savedAt = savedAt;
    row.documentName = documentName;
    row.amountText = amountText;
    // Without a template the row carries only its date, document name and amount, and no TX<id>
    // text.
    if (doc.tmpl) {
        for (const TemplateField &f : std::as_const(doc.tmpl->fields)) {
            row.texts.insert(f.id, doc.values.value(f.id));
            row.kinds.insert(f.id, f.kind());
        }
    }
    return row;
}

RunRecordSink::RunRecordSink(QString documentName) : documentName_(std::move(documentName)) {}

qint64 RunRecordSink::saveOn(PrintRecordLog &log, const PrintRecordRow &row)
{
    try {
        return log.save(row);
    } catch (...) {
        // Columns added within a failed save may be gone with it: look them up again next time.
        log_.reset();
        logConnection_ = nullptr;
        throw;
    }
}

void RunRecordSink::save(const RenderDocument &doc)
{
    // A log standing on a borrowed connection is not reused here; save gets a log with its own
    // connection to Record.mdb.
    if (!log_ || logConnection_) {
        log_ = std::make_unique<PrintRecordLog>();
        logConnection_ = nullptr;
    }
    saveOn(*log_, MakePrintRecordRow(doc, documentName_, doc.recordAmount));
}

PrintRecordSink::RecordWriter RunRecordSink::recordWriter(const RenderDocument &doc)
{
    // The row is made here, from the document as it printed; the writer only stores it.
    return [this, row = MakePrintRecordRow(doc, documentName_, doc.recordAmount)](SqlConnection &conn,
                                                                                  const QString &schema) {
        // A log on its own connection, or on another borrowed one, is replaced by one on this
        // connection and schema, so a run's writers share a log only while the job lends the same
        // connection.
        if (!log_ || logConnection_ != &conn) {
            log_ = std::make_unique<PrintRecordLog>(conn, schema);
            logConnection_ = &conn;
        }
        return saveOn(*log_, row);
    };
}

qint64 SavePrintRecord(const PrintRecordRow &row)
{
    PrintRecordLog log;
    return log.save(row);
}

} // namespace rz
