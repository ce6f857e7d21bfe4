#include "printing/print_records.h"

#include "platform/db_error.h"
#include "platform/program_folder.h"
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

PrintRecordLog::PrintRecordLog(const QString &path) : own_(SqlConnection::open(path)), conn_(own_.get())
{
    readColumns();
}

PrintRecordLog::PrintRecordLog(SqlConnection &conn, QString schema) : conn_(&conn), schema_(std::move(schema))
{
    readColumns();
}

PrintRecordLog::~PrintRecordLog() = default;

QString PrintRecordLog::table() const { return QuoteSqlName(schema_) + QStringLiteral(".\"Record\""); }

void PrintRecordLog::readColumns()
{
    SqlStatement info(*conn_, QStringLiteral("PRAGMA %1.table_info(\"Record\")").arg(QuoteSqlName(schema_)));
    while (info.step())
        columns_.insert(info.value(1).toString().toLower(), info.value(2).toString());
    if (columns_.isEmpty())
        throw DbError(DbErrorNumber::TableNotFound, QStringLiteral("找不到表 Record。"));
}

void PrintRecordLog::ensureColumns(const QList<int> &fieldIds)
{
    auto add = [&](const QString &name, const QString &type) {
        if (columns_.contains(name.toLower()))
            return;
        // The name is made of a fixed prefix and a whole number, never of user text.
        conn_->addColumn(QStringLiteral("Record"), name, type, {}, schema_);
        columns_.insert(name.toLower(), type);
    };
    for (int id : fieldIds)
        add(textColumn(id), sqltype::Memo);
    add(QStringLiteral("sj"), sqltype::Memo);
    add(QStringLiteral("JE"), sqltype::Currency);
}

qint64 PrintRecordLog::save(const PrintRecordRow &row)
{
    // A run saves rows of one template: the columns and the statement stand from its first row.
    const QList<int> ids = row.texts.keys();
    if (!insert_ || ids != insertIds_) {
        ensureColumns(ids);
        QStringList columns{QStringLiteral("rq"),   QStringLiteral("sj"),   QStringLiteral("JE"),
                            QStringLiteral("djmc"), QStringLiteral("dwmc"), QStringLiteral("lxr")};
        for (int id : ids)
            columns << textColumn(id);
        QStringList quoted, marks;
        insertTypes_.clear();
        for (const QString &c : std::as_const(columns)) {
            quoted << QuoteSqlName(c);
            marks << QStringLiteral("?");
            insertTypes_ << columns_.value(c.toLower());
        }
        insert_.reset();
        insert_ = std::make_unique<SqlStatement>(
            *conn_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table(), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        insertIds_ = ids;
    }
    QVariant name, contact; // dwmc and lxr: Null unless a field of the kind is there, the last one's
    for (auto it = row.texts.cbegin(); it != row.texts.cend(); ++it) {
        const FieldKind kind = row.kinds.value(it.key());
        if (kind == FieldKindId::CounterpartyName)
            name = it.value();
        else if (kind == FieldKindId::CounterpartyContact)
            contact = it.value();
    }
    QVariantList values{row.savedAt.date().toString(QStringLiteral("yyyy-MM-dd")),
                        row.savedAt.time().toString(QStringLiteral("HH:mm:ss")),
                        LeadingDecimal(row.amountText).toPlainText(),
                        row.documentName,
                        name,
                        contact};
    values.reserve(values.size() + row.texts.size());
    for (auto it = row.texts.cbegin(); it != row.texts.cend(); ++it)
        values << it.value();
    insert_->bind(values, insertTypes_);
    insert_->step();
    insert_->reset();
    return conn_->lastInsertRowId();
}

RunRecordSink::RunRecordSink(QString documentName, std::function<QString()> amountText)
    : documentName_(std::move(documentName)), amountText_(std::move(amountText))
{
}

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
    if (!log_ || logConnection_) {
        log_ = std::make_unique<PrintRecordLog>();
        logConnection_ = nullptr;
    }
    saveOn(*log_, MakePrintRecordRow(doc, documentName_, amountText_ ? amountText_() : QString()));
}

PrintRecordSink::RecordWriter RunRecordSink::recordWriter(const RenderDocument &doc)
{
    // The row is made here, from the document as it printed; the writer only stores it.
    return [this, row = MakePrintRecordRow(doc, documentName_, amountText_ ? amountText_() : QString())](
               SqlConnection &conn, const QString &schema) {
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

std::optional<StoredPrintRecord> ReadStoredPrintRecord(qint64 xh, const QList<int> &fieldIds, const QString &path)
{
    PrintRecordLog log(path);
    log.ensureColumns(fieldIds);
    SqlStatement st(log.connection(), QStringLiteral("SELECT * FROM Record WHERE xh = ?"));
    st.bind({xh});
    if (!st.step())
        return std::nullopt;
    StoredPrintRecord r;
    r.date = st.text(st.columnIndex(QStringLiteral("rq")));
    r.amount = st.text(st.columnIndex(QStringLiteral("JE")));
    for (int id : fieldIds)
        r.texts.insert(id, st.text(st.columnIndex(textColumn(id))));
    return r;
}

} // namespace rz
