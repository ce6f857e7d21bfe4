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

class DatabaseFolderLock;
class SqlConnection;
class SqlRowBinder;
class SqlStatement;
class SqlTransaction;

// A Temp row, columns by name (Null as ""); nullopt when there is none.
using TempRow = std::optional<QHash<QString, QString>>;

// Row `rowId` of Temp in the file `tempDbPath`; fails (DbError) without the file.
TempRow ReadTempRow(const QString &tempDbPath, qint64 rowId);

// Temp's rows in id order through one connection and one statement, for a whole run. A stream
// open while a new series takes the file's place (TempSeriesWriter) reads on in its own series:
// held, a series outlives the file's later series, of this program or of another.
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
    // Back to the series' first row, for another run over it.
    void rewind();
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

// A new series in place of Temp's rows. It is written into a new temp.mdb beside the file, which
// then takes the file's place in one step at commit(): the old series is never read, copied to a
// journal or kept in the file, so replacing a large series costs what the new one costs, and the
// space of the old one goes with its file. Nothing changes until commit(), and a writer ended
// without it leaves the file (rows and columns) as it was; a stop at any point leaves the old
// series or the new one whole. The file must exist: it is never made afresh.
//
// Writers, of this program or of others on the folder, take turns on the folder's lock, from
// before they open temp.mdb until their file is in place or removed: each works on the file in
// place when its turn comes, in a new file of its own beside it, and whoever commits finds its
// series there when commit() returns. A writer waits for its turn as long as for a busy file, and
// is then refused as for one. Readers (TempRowStream) neither wait for writers nor keep them waiting.
class TempSeriesWriter {
public:
    // `columns`: the text columns each row fills after its id. The new Temp has the shipped
    // columns (id and "1".."15"), those among `columns` Temp had, in their place, and a Memo column
    // for each of the others; no column only an earlier series used.
    TempSeriesWriter(const QString &tempDbPath, const QStringList &columns);
    ~TempSeriesWriter();
    TempSeriesWriter(const TempSeriesWriter &) = delete;
    TempSeriesWriter &operator=(const TempSeriesWriter &) = delete;
    // Adds row `id` with one text per column, in the columns' order (a null text as "").
    void add(qint64 id, const QStringList &values);
    // Puts the series in place, and gives it held (its rows, whatever takes the file's place later).
    std::shared_ptr<TempRowStream> commit();

    // What adding a row of these values costs, in bytes of the file: those it takes there
    // (SqlRowFileBytes, a column for every column of the new Temp), and for the time staging spends
    // over each of those columns, kStagedColumnTimeBytes more a column.
    qint64 stagedBytes(const QStringList &values) const;

private:
    struct Scratch;
    QString path_;
    int tableColumns_ = 0;
    int pageSize_ = 0;
    std::unique_ptr<DatabaseFolderLock> lock_;    // this writer's turn, till the end
    std::unique_ptr<SqlConnection> live_;         // the file in place, held for writing till the end
    std::unique_ptr<SqlTransaction> liveHold_;    // writes nothing: only keeps other writers out
    std::unique_ptr<Scratch> scratch_;            // the new file, removed unless it took the place
    std::unique_ptr<SqlConnection> conn_;         // on the new file
    std::unique_ptr<SqlTransaction> transaction_; // on the new file
    std::unique_ptr<SqlRowBinder> insert_;
};

} // namespace rz
