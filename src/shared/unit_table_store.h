#pragma once
// The unit table's own connection to its data file, kept open, and the texts of every unit
// beside it for the unit list. Every statement on khxx runs on this connection, so the texts
// follow the table's own writes at once (rowsChanged); a commit by any other connection, or
// another file put in the data file's place, makes the next texts() read the table again.
//
// The texts of a large table take a while to read: textsAtOnce() reads them on a thread of their
// own and gives at once what a list needs to show (the units a query finds, with texts of their
// first rows); everything else that needs them waits for that thread. Writes do not: the thread
// holds no read of the file for longer than a short part of the table (a commit waits for every
// reader), and the table's own writes meanwhile are followed on the texts once read.
// For the unit table's routines only (shared/unit_table.h, shared/unit_list_source.h).
#include "platform/sql_connection.h"
#include "shared/unit_list_columns.h"
#include "shared/unit_texts.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <thread>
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

    // Every unit's texts, as the table holds them now; waits for texts being read.
    std::shared_ptr<const UnitTexts> texts();

    // The units `query` finds, in its order, as soon as a list can show them. While every unit's
    // texts are read already, with those. Otherwise they are read on a thread of their own, and
    // what comes at once is texts holding every unit's texts of the query's columns, and every
    // column of the first `fullUnits` units found; `partial` is then set. Both are read in one
    // view of the table. Failures are DbError exceptions.
    struct FirstUnits {
        std::shared_ptr<const UnitTexts> texts;
        std::vector<UnitTexts::Slot> units;
        bool partial = false;
    };
    FirstUnits textsAtOnce(const CustomerListQuery &query, int fullUnits);
    // Finishes when the texts being read are ready (at once when none are); follow it with
    // QFuture::then on a window to learn that texts() no longer waits.
    QFuture<void> textsReady() const;

    // For tests: runs on the reading thread once the first units are handed over, before each
    // part of the rest is read (no read of the file is going on then), with the units read so far.
    static void setPauseWhileReadingAll(std::function<void(qsizetype unitsRead)> pause);

    // After a commit on connection(): the rows with these rowids were added, changed or deleted.
    // Never fails and never waits: texts being read follow them once read; texts that cannot
    // follow are read again when next asked for.
    void rowsChanged(const std::vector<qint64> &rowIds);
    // The table's columns changed: the texts are read again when next asked for.
    void columnsChanged();
    // The rowids of the rows whose BH is `number`.
    std::vector<qint64> rowIdsOfNumber(const QString &number);

private:
    UnitTableStore(const QString &path, quint64 fileId);
    qint64 dataVersion();
    // Takes the texts read on the other thread, waiting for them; rethrows its failure, except a
    // busy file's, after which they are read again when next asked for.
    void settleReading();
    void follow(const std::vector<qint64> &rowIds);

    std::unique_ptr<SqlConnection> connection_;
    QString path_;
    quint64 fileId_ = 0;
    std::shared_ptr<UnitTexts> texts_;
    qint64 textsVersion_ = -1; // the file's data version the texts were read at
    std::thread reader_;       // reading every unit's texts, while joinable
    QFuture<std::shared_ptr<UnitTexts>> read_;
    qint64 readVersion_ = -1;              // the data version before that read began
    std::vector<qint64> changedWhileRead_; // rows changed on connection() during that read
};

} // namespace rz
