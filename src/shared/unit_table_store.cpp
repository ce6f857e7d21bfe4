#include "shared/unit_table_store.h"

#include "platform/app_error.h"
#include "platform/chinese_collation.h"
#include "platform/db_error.h"

#include <QPromise>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <future>
#include <limits>
#include <optional>
#include <utility>

namespace rz {

namespace {

// More changed rows than this at once are read with the whole table.
constexpr size_t kMostRowsFollowed = 2000;

quint64 fileIdentity(const QString &path)
{
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return 0;
    return (static_cast<quint64>(st.st_dev) << 40) ^ static_cast<quint64>(st.st_ino);
}

// rowid, then the 21 list columns and PYM as UnitTexts stores them.
const QString &textColumns()
{
    static const QString columns = [] {
        QStringList names{QStringLiteral("rowid")};
        for (int k : UnitTexts::kStoredOrder)
            names << QLatin1Char('"') + UnitColumnField(k) + QLatin1Char('"');
        return names.join(QLatin1Char(','));
    }();
    return columns;
}

void addColumn(UnitTexts &texts, const SqlStatement &st, int c)
{
    if (st.isNull(c)) {
        texts.addNull();
        return;
    }
    const QByteArrayView bytes = st.utf8(c);
    texts.addUtf8(bytes.data(), bytes.size());
}

void addRow(UnitTexts &texts, const SqlStatement &st)
{
    for (int c = 1; c <= UnitTexts::kColumnCount; ++c)
        addColumn(texts, st, c);
}

// Units read by one statement: each is a short read of its own, so that a writer waits at most
// for one of them (a commit waits for every reader of the file), never for the whole table.
constexpr int kUnitsReadAtOnce = 1000;

// Every unit's texts, in parts of kUnitsReadAtOnce units in rowid order. A commit between two
// parts shows in the later ones; the caller follows it (rowsChanged, data_version).
// `beforePart` runs before each part with the units read so far.
std::shared_ptr<UnitTexts> readAllTexts(SqlConnection &conn, const std::function<void(qsizetype)> &beforePart = {})
{
    auto texts = std::make_shared<UnitTexts>();
    SqlStatement st(conn, QStringLiteral("SELECT %1 FROM khxx WHERE rowid > ? ORDER BY rowid LIMIT %2")
                              .arg(textColumns())
                              .arg(kUnitsReadAtOnce));
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        if (beforePart)
            beforePart(texts->size());
        st.bind({last});
        int read = 0;
        while (st.step()) {
            last = st.integer(0);
            texts->beginUnit(last);
            addRow(*texts, st);
            ++read;
        }
        if (read < kUnitsReadAtOnce)
            break;
    }
    st.reset();
    texts->squeeze();
    return texts;
}

// The units the query finds, from texts of its own columns alone (its filter and its order, all
// that find() reads), and every column of the first `fullUnits` of them.
UnitTableStore::FirstUnits readFirstUnits(SqlConnection &conn, const CustomerListQuery &query, int fullUnits)
{
    std::array<int, UnitTexts::kColumnCount + 1> selected{}; // the statement's column, 0: none
    QStringList names{QStringLiteral("rowid")};
    const auto select = [&](int k) {
        if (selected[static_cast<size_t>(k)] == 0) {
            selected[static_cast<size_t>(k)] = static_cast<int>(names.size());
            names << QLatin1Char('"') + UnitColumnField(k) + QLatin1Char('"');
        }
    };
    select(query.orderColumn >= 1 && query.orderColumn <= UnitColumnCount ? query.orderColumn : 3);
    if (query.filterColumn >= 1 && query.filterColumn <= UnitTexts::kColumnCount
        && !UnitColumnField(query.filterColumn).isEmpty())
        select(query.filterColumn);
    auto texts = std::make_shared<UnitTexts>();
    {
        // The short names alone come from their index, a tenth of the table.
        SqlStatement st(conn, QStringLiteral("SELECT %1 FROM khxx").arg(names.join(QLatin1Char(','))));
        while (st.step()) {
            texts->beginUnit(st.integer(0));
            for (int k : UnitTexts::kStoredOrder) {
                if (const int c = selected[static_cast<size_t>(k)])
                    addColumn(*texts, st, c);
                else
                    texts->addNull();
            }
        }
    }
    UnitTableStore::FirstUnits first;
    first.units = texts->find(query);
    SqlStatement row(conn, QStringLiteral("SELECT %1 FROM khxx WHERE rowid = ?").arg(textColumns()));
    const size_t full = std::min(first.units.size(), static_cast<size_t>(std::max(fullUnits, 0)));
    for (size_t i = 0; i < full; ++i) {
        const UnitTexts::Slot slot = first.units[i];
        row.bind({texts->rowId(slot)});
        if (!row.step())
            continue;
        texts->beginReplace(slot);
        addRow(*texts, row);
    }
    first.texts = std::move(texts);
    first.partial = true;
    return first;
}

std::function<void(qsizetype)> &pauseWhileReadingAll()
{
    static std::function<void(qsizetype)> pause;
    return pause;
}

std::unique_ptr<UnitTableStore> &current()
{
    // What the reading thread uses is made first, so that it ends after the store, whose end
    // waits for that thread.
    ChineseCollation::instance();
    textColumns();
    pauseWhileReadingAll();
    static std::unique_ptr<UnitTableStore> store;
    return store;
}

} // namespace

UnitTableStore &UnitTableStore::of(const QString &dbPath)
{
    std::unique_ptr<UnitTableStore> &store = current();
    const quint64 id = fileIdentity(dbPath);
    if (!store || store->path_ != dbPath || store->fileId_ != id || id == 0) {
        store.reset();
        store.reset(new UnitTableStore(dbPath, id));
    }
    return *store;
}

void UnitTableStore::close() { current().reset(); }

void UnitTableStore::setPauseWhileReadingAll(std::function<void(qsizetype unitsRead)> pause)
{
    pauseWhileReadingAll() = std::move(pause);
}

UnitTableStore::UnitTableStore(const QString &path, quint64 fileId)
    : connection_(SqlConnection::open(path)), path_(path), fileId_(fileId)
{
}

UnitTableStore::~UnitTableStore()
{
    if (reader_.joinable())
        reader_.join();
}

qint64 UnitTableStore::dataVersion()
{
    SqlStatement st(*connection_, QStringLiteral("PRAGMA data_version"));
    return st.step() ? st.value(0).toLongLong() : -1;
}

std::shared_ptr<const UnitTexts> UnitTableStore::texts()
{
    settleReading();
    // Taken before the read: a commit made meanwhile shows as a change next time.
    const qint64 version = dataVersion();
    if (!texts_ || version != textsVersion_) {
        texts_.reset();
        texts_ = readAllTexts(*connection_);
        textsVersion_ = version;
    }
    return texts_;
}

UnitTableStore::FirstUnits UnitTableStore::textsAtOnce(const CustomerListQuery &query, int fullUnits)
{
    const qint64 version = dataVersion();
    if (reader_.joinable() || (texts_ && version == textsVersion_)) {
        std::shared_ptr<const UnitTexts> all = texts();
        return {all, all->find(query), false};
    }
    texts_.reset();
    // The thread's own connection, opened here: the thread only reads through it.
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(path_);
    std::promise<FirstUnits> firstPromise;
    std::future<FirstUnits> first = firstPromise.get_future();
    QPromise<std::shared_ptr<UnitTexts>> allPromise;
    read_ = allPromise.future();
    readVersion_ = version;
    allPromise.start();
    reader_ = std::thread([conn = std::move(conn), query, fullUnits, firstPromise = std::move(firstPromise),
                           allPromise = std::move(allPromise)]() mutable {
        try {
            // One view of the table for what comes at once; the rest is read in short parts.
            conn->execute(QStringLiteral("BEGIN"));
            FirstUnits firstUnits = readFirstUnits(*conn, query, fullUnits);
            conn->rollback();
            firstPromise.set_value(std::move(firstUnits));
        } catch (...) {
            firstPromise.set_exception(std::current_exception());
            allPromise.setException(std::current_exception());
            allPromise.finish();
            return;
        }
        try {
            std::shared_ptr<UnitTexts> all = readAllTexts(*conn, [](qsizetype unitsRead) {
                if (pauseWhileReadingAll())
                    pauseWhileReadingAll()(unitsRead);
            });
            all->find(query); // the list's order made here, not by the first search
            allPromise.addResult(std::move(all));
        } catch (...) {
            allPromise.setException(std::current_exception());
        }
        allPromise.finish();
    });
    return first.get();
}

QFuture<void> UnitTableStore::textsReady() const
{
    return reader_.joinable() ? QFuture<void>(read_) : QtFuture::makeReadyFuture();
}

void UnitTableStore::settleReading()
{
    if (!reader_.joinable())
        return;
    reader_.join(); // the thread ends once the texts are read or have failed
    const QFuture<std::shared_ptr<UnitTexts>> read = std::exchange(read_, {});
    std::vector<qint64> changed = std::exchange(changedWhileRead_, {});
    try {
        texts_ = read.result(); // rethrows the failure of the read
    } catch (const DbError &e) {
        // Another program held the file past the busy wait: nothing is wrong with it, and the
        // texts are read again when next asked for.
        if (e.number() != DbErrorNumber::FileLocked)
            throw;
        texts_.reset();
        return;
    }
    textsVersion_ = readVersion_;
    // Texts read meanwhile may or may not hold those changes: they are followed on them.
    follow(changed);
}

void UnitTableStore::rowsChanged(const std::vector<qint64> &rowIds)
{
    if (reader_.joinable()) {
        // Followed once the texts are read: a write never waits for that.
        changedWhileRead_.insert(changedWhileRead_.end(), rowIds.begin(), rowIds.end());
        return;
    }
    follow(rowIds);
}

void UnitTableStore::follow(const std::vector<qint64> &rowIds)
{
    if (!texts_ || rowIds.empty())
        return;
    if (rowIds.size() > kMostRowsFollowed) {
        texts_.reset();
        return;
    }
    try {
        SqlStatement st(*connection_, QStringLiteral("SELECT %1 FROM khxx WHERE rowid = ?").arg(textColumns()));
        for (qint64 rowId : rowIds) {
            st.bind({rowId});
            const std::optional<UnitTexts::Slot> slot = texts_->slotOfRowId(rowId);
            if (!st.step()) {
                if (slot)
                    texts_->markGone(*slot);
                continue;
            }
            if (slot)
                texts_->beginReplace(*slot);
            else
                texts_->beginUnit(rowId);
            addRow(*texts_, st);
        }
    } catch (const AppError &) {
        texts_.reset(); // half followed: read whole next time
    }
}

void UnitTableStore::columnsChanged()
{
    try {
        settleReading();
    } catch (const AppError &) {
    }
    texts_.reset();
}

std::vector<qint64> UnitTableStore::rowIdsOfNumber(const QString &number)
{
    std::vector<qint64> rowIds;
    SqlStatement st(*connection_, QStringLiteral("SELECT rowid FROM khxx WHERE BH = ?"));
    st.bind({number});
    while (st.step())
        rowIds.push_back(st.value(0).toLongLong());
    return rowIds;
}

} // namespace rz
