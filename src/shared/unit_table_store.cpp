#include "shared/unit_table_store.h"

#include "platform/app_error.h"
#include "platform/chinese_collation.h"

#include <QPromise>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <future>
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

std::unique_ptr<UnitTableStore> &current()
{
    // Made first, so that it ends after the store, whose reading thread may still make keys.
    ChineseCollation::instance();
    static std::unique_ptr<UnitTableStore> store;
    return store;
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

std::shared_ptr<UnitTexts> readAllTexts(SqlConnection &conn)
{
    auto texts = std::make_shared<UnitTexts>();
    // One statement: one view of the table.
    SqlStatement st(conn, QStringLiteral("SELECT %1 FROM khxx ORDER BY rowid").arg(textColumns()));
    while (st.step()) {
        texts->beginUnit(st.integer(0));
        addRow(*texts, st);
    }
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

std::function<void()> &pauseBeforeReadingAll()
{
    static std::function<void()> pause;
    return pause;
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

void UnitTableStore::setPauseBeforeReadingAll(std::function<void()> pause)
{
    pauseBeforeReadingAll() = std::move(pause);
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
            // One view of the table for what comes at once and for the rest.
            conn->execute(QStringLiteral("BEGIN"));
            firstPromise.set_value(readFirstUnits(*conn, query, fullUnits));
        } catch (...) {
            firstPromise.set_exception(std::current_exception());
            allPromise.setException(std::current_exception());
            allPromise.finish();
            return;
        }
        try {
            if (pauseBeforeReadingAll())
                pauseBeforeReadingAll()();
            std::shared_ptr<UnitTexts> all = readAllTexts(*conn);
            all->find(query); // the list's order made here, not by the first search
            conn->rollback();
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
    texts_ = read.result(); // rethrows the failure of the read
    textsVersion_ = readVersion_;
}

void UnitTableStore::rowsChanged(const std::vector<qint64> &rowIds)
{
    try {
        settleReading(); // texts read meanwhile may or may not hold the change: it is followed on them
    } catch (const AppError &) {
        texts_.reset();
        return;
    }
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
