#include "shared/temp_table.h"

#include "platform/sql_connection.h"
#include "platform/sql_row_binder.h"

#include <limits>

namespace rz {

TempRow ReadTempRow(const QString &tempDbPath, qint64 rowId) { return TempRowStream(tempDbPath).rowById(rowId); }

struct TempRowStream::Reader {
    std::unique_ptr<SqlConnection> conn;
    std::unique_ptr<SqlStatement> rows;
    std::unique_ptr<SqlStatement> byId; // made on first use
    QStringList names;
    bool onRow = false; // `rows` stands on a row not yet handed out
    bool done = false;
};

TempRowStream::TempRowStream(const QString &tempDbPath) : reader_(std::make_unique<Reader>())
{
    reader_->conn = SqlConnection::open(tempDbPath);
    reader_->rows = std::make_unique<SqlStatement>(*reader_->conn, QStringLiteral("SELECT * FROM Temp ORDER BY id"));
    for (int i = 0; i < reader_->rows->columnCount(); ++i)
        reader_->names << reader_->rows->columnName(i);
}

TempRowStream::~TempRowStream() = default;

bool TempRowStream::advance()
{
    Reader &r = *reader_;
    if (!r.onRow && !r.done) {
        r.onRow = r.rows->step();
        r.done = !r.onRow;
    }
    return r.onRow;
}

TempRow TempRowStream::row(qint64 rowId)
{
    Reader &r = *reader_;
    const int idColumn = int(r.names.indexOf(QStringLiteral("id")));
    while (advance()) {
        const QVariant id = r.rows->value(idColumn);
        const qint64 current = id.isNull() ? std::numeric_limits<qint64>::min() : id.toLongLong();
        if (current > rowId)
            return std::nullopt; // kept for a later row
        r.onRow = false;
        if (current < rowId)
            continue;
        return currentRow(*r.rows);
    }
    return std::nullopt;
}

TempRow TempRowStream::currentRow(SqlStatement &from) const
{
    const QStringList &names = reader_->names;
    QHash<QString, QString> row;
    row.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QVariant v = from.value(i);
        row.insert(names.at(i), v.isNull() ? QString() : v.toString());
    }
    return row;
}

void TempRowStream::stop()
{
    reader_->rows->reset();
    reader_->onRow = false;
    reader_->done = true;
}

TempRow TempRowStream::rowById(qint64 rowId)
{
    Reader &r = *reader_;
    if (!r.byId)
        r.byId = std::make_unique<SqlStatement>(*r.conn, QStringLiteral("SELECT * FROM Temp WHERE id = ?"));
    r.byId->bind({rowId});
    TempRow row = r.byId->step() ? currentRow(*r.byId) : std::nullopt;
    r.byId->reset();
    return row;
}

TempSeriesWriter::TempSeriesWriter(const QString &tempDbPath, const QStringList &columns)
    : conn_(SqlConnection::open(tempDbPath))
{
    transaction_ = std::make_unique<SqlTransaction>(*conn_);
    QStringList present;
    {
        SqlStatement st(*conn_, QStringLiteral("PRAGMA table_info(Temp)"));
        while (st.step())
            present << st.value(1).toString();
    }
    tableColumns_ = int(present.size());
    QStringList names{QStringLiteral("id")};
    for (const QString &column : columns) {
        if (!present.contains(column)) {
            conn_->addColumn(QStringLiteral("Temp"), column, sqltype::Memo);
            ++tableColumns_;
        }
        names << QuoteSqlName(column);
    }
    pageSize_ = conn_->selectValue(QStringLiteral("PRAGMA page_size")).toInt();
    conn_->execute(QStringLiteral("DELETE FROM Temp"));
    insert_ = std::make_unique<SqlRowBinder>(
        *conn_,
        QStringLiteral("INSERT INTO Temp (%1) VALUES (%2)")
            .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
}

TempSeriesWriter::~TempSeriesWriter()
{
    // The statement goes before the transaction it belongs to is rolled back.
    insert_.reset();
    transaction_.reset();
}

void TempSeriesWriter::add(qint64 id, const QStringList &values) { insert_->run(id, values); }

qint64 TempSeriesWriter::stagedBytes(const QStringList &values) const
{
    return SqlRowFileBytes(tableColumns_, values, pageSize_) + kStagedColumnTimeBytes * tableColumns_;
}

void TempSeriesWriter::commit()
{
    insert_.reset();
    transaction_->commit();
}

} // namespace rz
