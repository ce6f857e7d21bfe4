#include "printing/print_record_store.h"

#include "platform/db_error.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/number_text.h"
#include "shared/unit_table.h"

#include <sys/stat.h>

namespace rz {

namespace {

QString recordTextColumn(int id) { return QStringLiteral("TX") + QString::number(id); }

const char *const kRecordListColumns[] = {"xh", "rq", "djmc", "dwmc", "lxr", "JE"};

// A cell's text: NULL as "", an amount in its plain decimal writing.
QString recordCellText(const SqlStatement &st, int i)
{
    const QVariant v = sqlvalue::FromStorage(st.value(i), st.columnDeclType(i));
    return v.isNull() ? QString() : v.toString();
}

quint64 recordFileIdentity(const QString &path)
{
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return 0;
    return (static_cast<quint64>(st.st_dev) << 40) ^ static_cast<quint64>(st.st_ino);
}

} // namespace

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
        add(recordTextColumn(id), sqltype::Memo);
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
            columns << recordTextColumn(id);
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
        r.texts.insert(id, st.text(st.columnIndex(recordTextColumn(id))));
    return r;
}

PrintRecordFile::PrintRecordFile(QString path) : path_(std::move(path)) {}

PrintRecordFile::~PrintRecordFile() = default;

SqlConnection &PrintRecordFile::connection()
{
    const QString path = path_.isEmpty() ? RecordDatabasePath() : path_;
    const quint64 id = recordFileIdentity(path);
    if (!connection_ || openPath_ != path || id != fileId_) {
        connection_.reset();
        connection_ = SqlConnection::open(path);
        // Room for the list's index and a good part of the records in decrypted pages.
        connection_->execute(QStringLiteral("PRAGMA cache_size = -65536"));
        openPath_ = path;
        fileId_ = id;
    }
    return *connection_;
}

void PrintRecordFile::release() { connection_.reset(); }

QString PrintRecordListColumn(int listColumn)
{
    if (listColumn < 1 || listColumn > 6)
        return {};
    return QString::fromLatin1(kRecordListColumns[listColumn - 1]);
}

void EnsurePrintRecordListColumns(SqlConnection &conn)
{
    if (conn.declaredType(QStringLiteral("Record"), QStringLiteral("JE")).isEmpty())
        conn.addColumn(QStringLiteral("Record"), QStringLiteral("JE"), sqltype::Currency);
    conn.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS Record_list ON Record (djmc, rq, dwmc, lxr)"));
}

std::vector<qint64> ReadPrintRecordNumbers(SqlConnection &conn, const PrintRecordQuery &query)
{
    const PrintRecordFilter f = PrintRecordFilterOf(query);
    SqlStatement st(conn, QStringLiteral("SELECT xh FROM Record WHERE ") + f.condition + QStringLiteral(" ORDER BY ")
                              + PrintRecordOrder);
    st.bind(f.params);
    std::vector<qint64> out;
    while (st.step())
        out.push_back(st.value(0).toLongLong());
    return out;
}

std::vector<qint64> ReadPrintRecordNumbers(const PrintRecordQuery &query, const QString &path)
{
    auto conn = SqlConnection::open(path);
    return ReadPrintRecordNumbers(*conn, query);
}

QHash<qint64, PrintRecordCells> ReadPrintRecordCells(SqlConnection &conn, const QList<qint64> &numbers)
{
    QHash<qint64, PrintRecordCells> out;
    if (numbers.isEmpty())
        return out;
    out.reserve(numbers.size());
    constexpr qsizetype kChunk = 500; // well below SQLite's limit of bound values
    for (qsizetype from = 0; from < numbers.size(); from += kChunk) {
        const QList<qint64> part = numbers.mid(from, kChunk);
        QVariantList params;
        params.reserve(part.size());
        for (qint64 n : part)
            params << n;
        QString marks = QStringLiteral("?");
        marks += QStringLiteral(",?").repeated(part.size() - 1);
        SqlStatement st(conn, QStringLiteral("SELECT xh, rq, djmc, dwmc, lxr, JE FROM Record WHERE xh IN (") + marks
                                  + QLatin1Char(')'));
        st.bind(params);
        while (st.step()) {
            PrintRecordCells &cells = out[st.value(0).toLongLong()];
            for (int i = 0; i < 5; ++i)
                cells[static_cast<size_t>(i)] = recordCellText(st, i + 1);
        }
    }
    return out;
}

QHash<qint64, QString> ReadPrintRecordColumn(SqlConnection &conn, const PrintRecordQuery &query, int listColumn)
{
    QHash<qint64, QString> out;
    if (listColumn < 2 || listColumn > 6)
        return out;
    const PrintRecordFilter f = PrintRecordFilterOf(query);
    SqlStatement st(conn, QStringLiteral("SELECT xh, ") + PrintRecordListColumn(listColumn)
                              + QStringLiteral(" FROM Record WHERE ") + f.condition);
    st.bind(f.params);
    while (st.step())
        out.insert(st.value(0).toLongLong(), recordCellText(st, 1));
    return out;
}

qint64 CountPrintRecords(SqlConnection &conn, const PrintRecordQuery &query)
{
    const PrintRecordFilter f = PrintRecordFilterOf(query);
    SqlStatement st(conn, QStringLiteral("SELECT count(*) FROM Record WHERE ") + f.condition);
    st.bind(f.params);
    return st.step() ? st.value(0).toLongLong() : 0;
}

qint64 CountPrintRecords(const PrintRecordQuery &query, const QString &path)
{
    auto conn = SqlConnection::open(path);
    return CountPrintRecords(*conn, query);
}

std::unique_ptr<SqlStatement> SelectPrintRecords(SqlConnection &conn, const PrintRecordQuery &query)
{
    const PrintRecordFilter f = PrintRecordFilterOf(query);
    auto st = std::make_unique<SqlStatement>(conn, QStringLiteral("SELECT * FROM Record WHERE ") + f.condition
                                                       + QStringLiteral(" ORDER BY ") + PrintRecordOrder);
    st->bind(f.params);
    return st;
}

int DeletePrintRecords(const QList<qint64> &numbers, const QString &path)
{
    if (numbers.isEmpty())
        return 0;
    auto conn = SqlConnection::open(path);
    conn->beginTransaction();
    int deleted = 0;
    try {
        SqlStatement st(*conn, QStringLiteral("DELETE FROM Record WHERE xh = ?"));
        for (qint64 n : numbers) {
            st.bind({n});
            st.step();
            deleted += conn->changes();
            st.reset();
        }
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }
    return deleted;
}

} // namespace rz
