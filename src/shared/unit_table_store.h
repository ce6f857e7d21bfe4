#pragma once
// The unit table's own connection to its data file, kept open, and the texts of every unit
// beside it for the unit list. Every statement on khxx runs on this connection, so the texts
// follow the table's own writes at once (rowsChanged); a commit by any other connection, or
// another file put in the data file's place, makes the next texts() read the table again.
// For the unit table's routines only (shared/unit_table.h, shared/unit_list_source.h).
#include "platform/sql_connection.h"
#include "shared/unit_texts.h"

#include <QString>

#include <memory>
#include <vector>

namespace rz {

class UnitTableStore {
public:
    // The store of this data file: the one kept, or the file opened afresh when the kept one is
    // another file or was replaced. A failure to open is a DbError, and nothing is kept then.
    static UnitTableStore &of(const QString &dbPath);
    // Closes the kept file, as after a failure that the next use should meet afresh.
    static void close();
    ~UnitTableStore();
    UnitTableStore(const UnitTableStore &) = delete;
    UnitTableStore &operator=(const UnitTableStore &) = delete;

    SqlConnection &connection() { return *connection_; }

    // Every unit's texts, as the table holds them now.
    std::shared_ptr<const UnitTexts> texts();
    // After a commit on connection(): the rows with these rowids were added, changed or deleted.
    // Never fails: texts that cannot follow are read again when next asked for.
    void rowsChanged(const std::vector<qint64> &rowIds);
    // The table's columns changed: the texts are read again when next asked for.
    void columnsChanged() { texts_.reset(); }
    // The rowids of the rows whose BH is `number`.
    std::vector<qint64> rowIdsOfNumber(const QString &number);

private:
    UnitTableStore(const QString &path, quint64 fileId);
    qint64 dataVersion();
    std::shared_ptr<UnitTexts> readAll();

    std::unique_ptr<SqlConnection> connection_;
    QString path_;
    quint64 fileId_ = 0;
    std::shared_ptr<UnitTexts> texts_;
    qint64 textsVersion_ = -1; // the file's data version the texts were read at
};

} // namespace rz
