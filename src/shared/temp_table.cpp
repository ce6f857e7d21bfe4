#include "shared/temp_table.h"

#include "platform/database_copy.h"
#include "platform/sql_connection.h"
#include "platform/sql_row_binder.h"
#include "platform/table_definition.h"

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

void TempRowStream::rewind()
{
    stop();
    reader_->done = false;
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

namespace {

const QString kTempTable = QStringLiteral("Temp");

// The columns of the shipped Temp, which every series keeps: id and the units' slots "1".."15".
bool IsShippedTempColumn(const QString &name)
{
    if (name.compare(u"id", Qt::CaseInsensitive) == 0)
        return true;
    bool number = false;
    const int slot = name.toInt(&number);
    return number && slot >= 1 && slot <= 15 && QString::number(slot) == name;
}

} // namespace

// The new temp.mdb, beside the file it is to replace.
struct TempSeriesWriter::Scratch {
    QString path;
    bool inPlace = false;
    ~Scratch()
    {
        if (!inPlace && !path.isEmpty())
            RemoveScratchDatabaseFile(path);
    }
};

TempSeriesWriter::TempSeriesWriter(const QString &tempDbPath, const QStringList &columns)
    : path_(tempDbPath), lock_(std::make_unique<DatabaseFolderLock>(tempDbPath))
{
    // Another writer's new file goes with its turn: one there now was left by a writer stopped.
    RemoveLeftoverDatabaseFiles(tempDbPath);
    // The file in place now, which no writer replaces before this one ends. Held for writing all
    // the same, so that nothing writes into it meanwhile (nor leaves a journal that would belong to
    // the old file); readers go on.
    live_ = SqlConnection::open(tempDbPath);
    liveHold_ = std::make_unique<SqlTransaction>(*live_);
    QString definition;
    QStringList onTable; // Temp's indexes and triggers
    {
        SqlStatement st(*live_, QStringLiteral("SELECT type, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE "
                                               "AND sql IS NOT NULL ORDER BY rowid"));
        st.bind({kTempTable});
        while (st.step()) {
            if (st.value(0).toString() == u"table")
                definition = st.value(1).toString();
            else
                onTable << st.value(1).toString();
        }
    }
    if (definition.isEmpty())
        throw DbError(DbErrorNumber::TableNotFound, QStringLiteral("找不到表 '%1'。").arg(kTempTable));
    const QStringList present = live_->columnNames(kTempTable);
    QStringList kept, dropped, added, addedDefinitions;
    for (const QString &column : present)
        (IsShippedTempColumn(column) || columns.contains(column, Qt::CaseInsensitive) ? kept : dropped) << column;
    for (const QString &column : columns) {
        if (!present.contains(column, Qt::CaseInsensitive)) {
            added << column;
            addedDefinitions << QuoteSqlName(column) + QLatin1Char(' ') + sqltype::Memo;
        }
    }

    scratch_ = std::make_unique<Scratch>();
    scratch_->path = CreateDatabaseFileBeside(tempDbPath);
    conn_ = SqlConnection::open(scratch_->path);
    conn_->execute(QStringLiteral("PRAGMA journal_mode=OFF")); // a new file: nothing to go back to
    transaction_ = std::make_unique<SqlTransaction>(*conn_);
    // Temp as the file defines it, less the columns no longer used and with the new ones, all
    // added in one statement: one by one they cost a second on a template of a thousand fields.
    conn_->execute(EditedTableDefinition(definition, dropped, addedDefinitions));
    for (const QString &sql : onTable)
        conn_->execute(sql);
    const QStringList made = conn_->columnNames(kTempTable);
    if (made != kept + added)
        throw DbError(DbErrorNumber::ColumnNotFound,
                      QStringLiteral("表 '%1' 的字段与定义不符：%2").arg(kTempTable, definition.left(80)));
    tableColumns_ = int(made.size());
    pageSize_ = conn_->selectValue(QStringLiteral("PRAGMA page_size")).toInt();
    QStringList names{QStringLiteral("id")};
    for (const QString &column : columns)
        names << QuoteSqlName(column);
    insert_ = std::make_unique<SqlRowBinder>(
        *conn_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QuoteSqlName(kTempTable), names.join(QLatin1Char(',')),
                         QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
}

TempSeriesWriter::~TempSeriesWriter()
{
    // The statement goes before its transaction, the new file's connection before the file.
    insert_.reset();
    transaction_.reset();
    conn_.reset();
}

void TempSeriesWriter::add(qint64 id, const QStringList &values) { insert_->run(id, values); }

qint64 TempSeriesWriter::stagedBytes(const QStringList &values) const
{
    return SqlRowFileBytes(tableColumns_, values, pageSize_) + kStagedColumnTimeBytes * tableColumns_;
}

std::shared_ptr<TempRowStream> TempSeriesWriter::commit()
{
    insert_.reset();
    transaction_->commit();
    transaction_.reset();
    conn_.reset();
    // Opened on the new file before it takes the place: its rows are this series' for good.
    auto held = std::make_shared<TempRowStream>(scratch_->path);
    PutDatabaseFileInPlace(scratch_->path, path_);
    scratch_->inPlace = true;
    // The old file was never written: letting it go rolls nothing back, and its space goes with it.
    liveHold_.reset();
    live_.reset();
    lock_.reset();
    return held;
}

} // namespace rz
