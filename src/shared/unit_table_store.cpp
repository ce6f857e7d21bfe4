#include "shared/unit_table_store.h"

#include "platform/app_error.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <sys/stat.h>

#include <optional>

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

void addRow(UnitTexts &texts, sqlite3_stmt *stmt)
{
    for (int c = 1; c <= UnitTexts::kColumnCount; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
            texts.addNull();
            continue;
        }
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
        texts.addUtf8(bytes, sqlite3_column_bytes(stmt, c));
    }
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

UnitTableStore::UnitTableStore(const QString &path, quint64 fileId)
    : connection_(SqlConnection::open(path)), path_(path), fileId_(fileId)
{
}

UnitTableStore::~UnitTableStore() = default;

qint64 UnitTableStore::dataVersion()
{
    SqlStatement st(*connection_, QStringLiteral("PRAGMA data_version"));
    return st.step() ? st.value(0).toLongLong() : -1;
}

std::shared_ptr<const UnitTexts> UnitTableStore::texts()
{
    // Taken before the read: a commit made meanwhile shows as a change next time.
    const qint64 version = dataVersion();
    if (!texts_ || version != textsVersion_) {
        texts_.reset();
        texts_ = readAll();
        textsVersion_ = version;
    }
    return texts_;
}

std::shared_ptr<UnitTexts> UnitTableStore::readAll()
{
    auto texts = std::make_shared<UnitTexts>();
    // One statement: one view of the table.
    SqlStatement st(*connection_, QStringLiteral("SELECT %1 FROM khxx ORDER BY rowid").arg(textColumns()));
    sqlite3_stmt *stmt = st.get();
    while (st.step()) {
        texts->beginUnit(sqlite3_column_int64(stmt, 0));
        addRow(*texts, stmt);
    }
    texts->squeeze();
    return texts;
}

void UnitTableStore::rowsChanged(const std::vector<qint64> &rowIds)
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
            sqlite3_reset(st.get());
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
            addRow(*texts_, st.get());
        }
    } catch (const AppError &) {
        texts_.reset(); // half followed: read whole next time
    }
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
