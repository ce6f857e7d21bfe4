/*
 * Reads, adds, changes and deletes single khxx rows in data/data.mdb under the program folder.
 * Each public function holds the shared connection through a SharedConnectionScope for its own
 * duration. kUnitColumns drives the insert list, the update's SET list, the values and the
 * read-back, so all of them share one column order. SaveUnit either numbers a new unit or checks
 * an edited row against what the editor last stored, inside one transaction, and it turns an
 * AppError into a failed outcome instead of throwing.
 */
#include "units/unit_store.h"

#include "platform/app_error.h"
#include "platform/db_error.h"
#include "platform/program_folder.h"
#include "shared/data_access.h"
#include "units/unit_numbering.h"

#include <QStringList>

namespace rz {

namespace {

QString dataPath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

QStringList columnNames()
{
    QStringList names;
    for (const UnitColumn &c : kUnitColumns)
        names << QLatin1String(c.column);
    return names;
}

QVariantList columnValues(const UnitRecord &record)
{
    QVariantList values;
    for (const UnitColumn &c : kUnitColumns)
        values << record.*c.member;
    return values;
}

// Built once, on the first call; the number of placeholders equals the number of columns, so
// columnValues fills them in the same order.
const QString &insertSql()
{
    static const QString sql = [] {
        const QStringList names = columnNames();
        return QStringLiteral("insert into khxx (%1) values (%2)")
            .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    }();
    return sql;
}

// The BH placeholder comes after every SET placeholder, so the caller appends the number after the
// column values.
const QString &updateSql()
{
    static const QString sql = [] {
        QStringList sets;
        for (const QString &name : columnNames())
            sets << name + QStringLiteral("=?");
        return QStringLiteral("update khxx set %1 where BH=?").arg(sets.join(QLatin1Char(',')));
    }();
    return sql;
}

// The unit with this number through the shared recordset (open on the shared connection).
std::optional<UnitRecord> readUnit(const QString &number)
{
    OpenSharedRecordset(QStringLiteral("select * from khxx where BH=?"), CursorType::Keyset, LockType::ReadOnly,
                        {number});
    Recordset &rs = SharedRecordset();
    if (rs.eof())
        return std::nullopt;
    UnitRecord record;
    // A column the table lacks leaves that member at the record's default value.
    for (const UnitColumn &c : kUnitColumns) {
        if (rs.hasField(QLatin1String(c.column)))
            record.*c.member = rs.text(QLatin1String(c.column));
    }
    rs.close();
    return record;
}

} // namespace

std::optional<UnitRecord> LoadUnit(const QString &number)
{
    SharedConnectionScope scope(dataPath());
    return readUnit(number);
}

QString ProposeCustomerNumber()
{
    SharedConnectionScope scope(dataPath());
    return NextCustomerNumber(SharedConnection());
}

UnitSaveOutcome SaveUnit(const UnitRecord &record, const UnitEditTarget &target)
{
    UnitSaveOutcome outcome;
    try {
        SharedConnectionScope scope(dataPath());
        SqlConnection &conn = SharedConnection();
        // Immediate: no other writer can take a number or change the row until the commit.
        conn.beginTransaction();
        UnitRecord stored = record;
        if (target.isNew()) {
            stored.number = NextCustomerNumber(conn);
            conn.execute(insertSql(), columnValues(stored));
        } else {
            stored.number = *target.editingNumber;
            // The whole row is compared with what the editor stored, not just its number. A number
            // that was freed and then reused by another unit therefore differs in some column, and
            // the save is refused.
            const std::optional<UnitRecord> now = readUnit(stored.number);
            if (!now || *now != target.stored) {
                conn.rollback();
                // If the row was found but differs, the result is kUnitChangedElsewhere (3197); if
                // no row was found, it is NoCurrentRecord.
                outcome.errorNumber = now ? kUnitChangedElsewhere : DbErrorNumber::NoCurrentRecord;
                outcome.reason = now ? QStringLiteral("编号为 %1 的单位已在别处修改或删除后另有单位用了这个编号，"
                                                      "本次修改未保存。")
                                           .arg(stored.number)
                                     : QStringLiteral("编号为 %1 的单位已不存在，可能已被删除。").arg(stored.number);
                return outcome;
            }
            QVariantList values = columnValues(stored);
            // This is the value for the trailing BH=? of updateSql.
            values << stored.number;
            conn.execute(updateSql(), values);
        }
        conn.commit();
        outcome.saved = true;
        outcome.number = stored.number;
        outcome.stored = stored;
    } catch (const AppError &e) {
        // The scope's connection closes with the transaction open, which rolls it back.
        outcome.saved = false;
        outcome.errorNumber = e.number();
        outcome.reason = e.description();
    }
    return outcome;
}

bool DeleteUnit(const QString &number)
{
    SharedConnectionScope scope(dataPath());
    SqlConnection &conn = SharedConnection();
    conn.execute(QStringLiteral("delete from khxx where BH=?"), {number});
    // changes() is zero when no row held the number, which gives false.
    return conn.changes() > 0;
}

} // namespace rz
