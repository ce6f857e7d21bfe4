#include "printing/print_records.h"

#include "platform/program_folder.h"
#include "platform/recordset.h"
#include "platform/sql_connection.h"
#include "print/field_renderer.h"
#include "shared/number_text.h"
#include "document/field_kinds.h"

namespace rz {

namespace {

const QString kTable = QStringLiteral("Record");

QString textColumn(int id) { return QStringLiteral("TX") + QString::number(id); }

} // namespace

PrintRecordRow MakePrintRecordRow(const RenderDocument &doc, const QString &documentName, const QString &amountText,
                                  const QDateTime &savedAt)
{
    PrintRecordRow row;
    row.savedAt = savedAt;
    row.documentName = documentName;
    row.amountText = amountText;
    if (doc.tmpl) {
        for (const TemplateField &f : std::as_const(doc.tmpl->fields)) {
            row.texts.insert(f.id, doc.values.value(f.id));
            row.kinds.insert(f.id, f.kind());
        }
    }
    return row;
}

QString RecordDatabasePath() { return ProgramFolder::rel(QStringLiteral("data/Record.mdb")); }

PrintRecordLog::PrintRecordLog(const QString &path) : conn_(SqlConnection::open(path))
{
    SchemaRowset schema(*conn_);
    schema.setFilter(QStringLiteral("TABLE_NAME='Record'"));
    for (; !schema.eof(); schema.moveNext())
        columns_.insert(schema.value(QStringLiteral("COLUMN_NAME")).toString().toLower());
}

PrintRecordLog::~PrintRecordLog() = default;

void PrintRecordLog::ensureColumns(const QList<int> &fieldIds)
{
    auto add = [&](const QString &name, const QString &type) {
        if (columns_.contains(name.toLower()))
            return;
        // The name is made of a fixed prefix and a whole number, never of user text.
        conn_->execute(QStringLiteral("alter table Record add column ") + name + QLatin1Char(' ') + type);
        columns_.insert(name.toLower());
    };
    for (int id : fieldIds)
        add(textColumn(id), QStringLiteral("Memo"));
    add(QStringLiteral("sj"), QStringLiteral("Memo"));
    add(QStringLiteral("JE"), QStringLiteral("Currency"));
}

qint64 PrintRecordLog::save(const PrintRecordRow &row)
{
    ensureColumns(row.texts.keys());
    Recordset rs;
    rs.open(QStringLiteral("select * from Record where xh = 0"), *conn_, CursorType::Static, LockType::Optimistic);
    rs.addNew();
    rs.setValue(QStringLiteral("rq"), row.savedAt.date().toString(QStringLiteral("yyyy-MM-dd")));
    rs.setValue(QStringLiteral("sj"), row.savedAt.time().toString(QStringLiteral("HH:mm:ss")));
    rs.setValue(QStringLiteral("JE"), LeadingDecimal(row.amountText).toPlainText());
    rs.setValue(QStringLiteral("djmc"), row.documentName);
    for (auto it = row.texts.cbegin(); it != row.texts.cend(); ++it) {
        rs.setValue(textColumn(it.key()), it.value());
        const FieldKind kind = row.kinds.value(it.key());
        if (kind == FieldKindId::CounterpartyName)
            rs.setValue(QStringLiteral("dwmc"), it.value());
        else if (kind == FieldKindId::CounterpartyContact)
            rs.setValue(QStringLiteral("lxr"), it.value());
    }
    rs.update();
    const qint64 xh = conn_->lastInsertRowId();
    rs.close();
    return xh;
}

RunRecordSink::RunRecordSink(QString documentName, std::function<QString()> amountText)
    : documentName_(std::move(documentName)), amountText_(std::move(amountText))
{
}

void RunRecordSink::save(const RenderDocument &doc)
{
    if (!log_)
        log_ = std::make_unique<PrintRecordLog>();
    log_->save(MakePrintRecordRow(doc, documentName_, amountText_ ? amountText_() : QString()));
}

qint64 SavePrintRecord(const PrintRecordRow &row)
{
    PrintRecordLog log;
    return log.save(row);
}

std::optional<StoredPrintRecord> ReadStoredPrintRecord(qint64 xh, const QList<int> &fieldIds, const QString &path)
{
    PrintRecordLog log(path);
    log.ensureColumns(fieldIds);
    Recordset rs;
    rs.open(QStringLiteral("select * from Record where xh = ?"), log.connection(), CursorType::Keyset,
            LockType::ReadOnly, {xh});
    if (rs.eof())
        return std::nullopt;
    StoredPrintRecord r;
    r.date = rs.text(QStringLiteral("rq"));
    r.amount = rs.text(QStringLiteral("JE"));
    for (int id : fieldIds)
        r.texts.insert(id, rs.text(textColumn(id)));
    rs.close();
    return r;
}

} // namespace rz
