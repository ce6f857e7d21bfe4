#include "shared/unit_list_source.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <sys/stat.h>

namespace rz {

namespace {

quint64 fileIdentity(const QString &path)
{
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return 0;
    return (static_cast<quint64>(st.st_dev) << 40) ^ static_cast<quint64>(st.st_ino);
}

} // namespace

SqlConnection &UnitListSource::connectionFor(const QString &dbPath)
{
    const quint64 id = fileIdentity(dbPath);
    if (!connection_ || path_ != dbPath || id != fileId_) {
        connection_.reset();
        connection_ = SqlConnection::open(dbPath);
        // Room for the whole unit table of a large list in decrypted pages.
        connection_->executeNative(QStringLiteral("PRAGMA cache_size = -65536"));
        path_ = dbPath;
        fileId_ = id;
    }
    return *connection_;
}

std::vector<UnitRow> UnitListSource::load(const QString &dbPath, const CustomerListQuery &query)
{
    const BoundSql q = CustomerListSql(query);
    std::vector<UnitRow> rows;
    try {
        SqlStatement st(connectionFor(dbPath), q.sql);
        st.bind(q.params);
        rows.reserve(expectedRows_);
        // Texts straight from the statement: this loop runs for every unit of a large list.
        sqlite3_stmt *stmt = st.get();
        while (st.step()) {
            UnitRow &row = rows.emplace_back();
            for (int i = 0; i < UnitColumnCount; ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                const int bytes = sqlite3_column_bytes(stmt, i);
                if (text && bytes > 0)
                    row[static_cast<size_t>(i)] = QString::fromUtf8(text, bytes);
            }
        }
        expectedRows_ = std::max(expectedRows_, rows.size());
    } catch (...) {
        connection_.reset(); // a failed file is opened afresh next time
        throw;
    }
    return rows;
}

} // namespace rz
