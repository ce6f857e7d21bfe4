#pragma once
// The series of documents staged for a print run: table Temp of data/temp.mdb, the one place that
// reads and writes it. A row is one document: its id (1, 2, ...) and text columns, "1".."15" for a
// batch of units or one per field id for an imported sheet. Failures are DbError exceptions.
#include "platform/program_folder.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace rz {

class SqlConnection;
class SqlRowBinder;
class SqlStatement;
class SqlTransaction;

// A Temp row, columns by name (Null as ""); nullopt when there is none.
using TempRow = std::optional<QHash<QString, QString>>;

// Row `rowId` of Temp in the file `tempDbPath`; fails (DbError) without the file.
TempRow ReadTempRow(const QString &tempDbPath, qint64 rowId);

// Temp's rows in id order through one connection and one statement, for a whole run.
class TempRowStream {
public:
    explicit TempRowStream(const QString &tempDbPath);
    ~TempRowStream();
    TempRowStream(const TempRowStream &) = delete;
    TempRowStream &operator=(const TempRowStream &) = delete;
    // Row `rowId`; the stream moves on past the rows before it, so ids are asked in rising order.
    TempRow row(qint64 rowId);
    // Ends the stream, and with it its hold on the file; rowById still works.
    void stop();
    // Row `rowId` looked up on its own, wherever the stream stands.
    TempRow rowById(qint64 rowId);

private:
    bool advance();
    TempRow currentRow(SqlStatement &from) const;
    struct Reader;
    std::unique_ptr<Reader> reader_;
};

// Staging a column of a row, empty or not, takes about as long as writing 4 bytes of the file, one
// of which is its byte of the row's header.
inline constexpr qint64 kStagedColumnTimeBytes = 3;

// A new series in place of Temp's rows, in one transaction: nothing changes until commit(), and
// a writer ended without it leaves Temp (rows and columns) as it was.
class TempSeriesWriter {
public:
    // `columns`: the text columns each row fills after its id; those Temp lacks are added.
    TempSeriesWriter(const QString &tempDbPath, const QStringList &columns);
    ~TempSeriesWriter();
    TempSeriesWriter(const TempSeriesWriter &) = delete;
    TempSeriesWriter &operator=(const TempSeriesWriter &) = delete;
    // Adds row `id` with one text per column, in the columns' order (a null text as "").
    void add(qint64 id, const QStringList &values);
    void commit();

    // What adding a row of these values costs, in bytes of the file: those it takes there
    // (SqlRowFileBytes, a column for every column of Temp), and for the time staging spends over
    // each of those columns, kStagedColumnTimeBytes more a column.
    qint64 stagedBytes(const QStringList &values) const;

private:
    int tableColumns_ = 0;
    int pageSize_ = 0;
    std::unique_ptr<SqlConnection> conn_;
    std::unique_ptr<SqlTransaction> transaction_;
    std::unique_ptr<SqlRowBinder> insert_;
};

} // namespace rz
