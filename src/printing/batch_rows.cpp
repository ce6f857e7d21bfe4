#include "printing/batch_rows.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"
#include "shared/data_access.h"

#include <sqlite3.h>

#include <limits>

namespace rz {

TempRow ReadTempRow(const QString &tempDbPath, qint64 rowId)
{
    SharedConnectionScope scope(tempDbPath);
    OpenSharedRecordset(QStringLiteral("select * from [Temp] where id=?"), CursorType::Keyset, LockType::ReadOnly,
                        {rowId});
    Recordset &rs = SharedRecordset();
    if (rs.eof())
        return std::nullopt;
    QHash<QString, QString> row;
    for (int i = 0; i < rs.fieldCount(); ++i)
        row.insert(rs.fieldName(i), rs.text(i));
    return row;
}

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
    sqlite3_reset(reader_->rows->get());
    reader_->onRow = false;
    reader_->done = true;
}

TempRow TempRowStream::rowById(qint64 rowId)
{
    Reader &r = *reader_;
    if (!r.byId)
        r.byId = std::make_unique<SqlStatement>(*r.conn, QStringLiteral("SELECT * FROM Temp WHERE id = ?"));
    sqlite3_reset(r.byId->get());
    r.byId->bind({rowId});
    TempRow row = r.byId->step() ? currentRow(*r.byId) : std::nullopt;
    sqlite3_reset(r.byId->get());
    return row;
}

void ApplyTempRow(PrintingDocument &doc, const TempRow &row, const TempRowRules &rules, UnitDetails &counterparty)
{
    if (rules.layout == TempLayout::Units) {
        if (row)
            for (const UnitDetail detail : kUnitDetails)
                counterparty[detail] = row->value(QString::number(SlotNumber(detail)));
        doc.refreshCounterparty(counterparty);
        return;
    }
    if (!row)
        throw DbError(DbErrorNumber::NoCurrentRecord, QStringLiteral("无当前记录。"));
    QHash<int, QString> cells;
    for (const int id : doc.ids()) {
        const QString column = QString::number(id);
        if (!row->contains(column))
            throw DbError(DbErrorNumber::ItemNotFound, QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
        cells.insert(id, row->value(column));
    }
    doc.applySheetRow(cells, rules.emptyOverwrites);
}

void FillFieldsFromTempRow(PrintingDocument &doc, const QString &tempDbPath, qint64 rowId, const TempRowRules &rules,
                           UnitDetails &counterparty)
{
    ApplyTempRow(doc, ReadTempRow(tempDbPath, rowId), rules, counterparty);
}

qint64 TakeRunDocumentCount(PrintingHandOver &handOver, SeriesState &series)
{
    if (series.importPrinting) {
        series.importPrinting = false; // the import's run keeps its count and layout
    } else {
        if (series.sheetRowsStaged)
            handOver.printCount = 1;
        series.sheetRowsStaged = false;
    }
    return handOver.printCount;
}

void EndImportedSeries(PrintingHandOver &handOver, SeriesState &series)
{
    if (!series.sheetRowsStaged)
        return;
    handOver.printCount = 1;
    series.sheetRowsStaged = false;
}

DocumentBatchSource::DocumentBatchSource(const PrintingDocument &doc, RenderDocument base, QString tempDbPath,
                                         TempRowRules rules, const UnitDetails &counterparty)
    : run_(doc.runCopy()), base_(std::move(base)), tempDbPath_(std::move(tempDbPath)), rules_(rules),
      counterparty_(counterparty)
{
}

DocumentBatchSource::~DocumentBatchSource() = default;

RenderDocument DocumentBatchSource::currentDocument()
{
    RenderDocument r = base_;
    run_->fillRenderDocument(r);
    return r;
}

QHash<int, QString> DocumentBatchSource::documentValues(qint64 recordNumber)
{
    if (!rows_)
        rows_ = std::make_unique<TempRowStream>(tempDbPath_);
    ApplyTempRow(*run_, rows_->row(recordNumber), rules_, counterparty_);
    return run_->values();
}

QString DocumentBatchSource::serialToPrint(int id, const QString &shown, const std::optional<QString> &stored)
{
    if (shown != run_->storedSerials.value(id))
        return shown;
    const QString number = SerialStartValue(stored);
    run_->storedSerials.insert(id, number);
    run_->setFieldText(id, number);
    return number;
}

void DocumentBatchSource::serialMovedOn(int id, const QString &next, bool stored)
{
    run_->setFieldText(id, next);
    if (stored)
        run_->storedSerials.insert(id, next);
}

void DocumentBatchSource::beginRun()
{
    runBegun_ = true;
    rows_.reset(); // each run reads the series from its start
}

void DocumentBatchSource::endRun()
{
    if (rows_)
        rows_->stop(); // its connection stays for the first row's return
}

TempRow DocumentBatchSource::firstRowAgain() { return rows_ ? rows_->rowById(1) : ReadTempRow(tempDbPath_, 1); }

} // namespace rz
