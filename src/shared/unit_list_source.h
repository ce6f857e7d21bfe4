#pragma once
// Reads the rows of a CustomerListQuery from data/data.mdb. The list keeps a connection of its
// own open between searches, so its page cache saves decrypting the unit table again on every
// key typed into the pinyin box; a file replaced under the same path is opened afresh.
#include "platform/sql_connection.h"
#include "shared/customer_list_query.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace rz {

// One unit as the list shows it: list columns 1..21 at index 0..20; NULL reads as "".
using UnitRow = std::array<QString, UnitColumnCount>;

class UnitListSource {
public:
    // Failures (missing, foreign or damaged file) are DbError exceptions.
    std::vector<UnitRow> load(const QString &dbPath, const CustomerListQuery &query);
    // Drops the kept connection (the next load opens the file again).
    void release() { connection_.reset(); }

private:
    SqlConnection &connectionFor(const QString &dbPath);

    std::unique_ptr<SqlConnection> connection_;
    QString path_;
    quint64 fileId_ = 0;
    size_t expectedRows_ = 1024; // the largest list loaded so far: room made at once
};

} // namespace rz
