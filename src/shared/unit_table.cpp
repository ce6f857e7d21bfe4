/*
 * Reads and writes rows of khxx through the connection of a UnitTableStore, and after each commit
 * tells the store which rowids changed so its kept texts follow. Statements are built from
 * kUnitColumns, so column names, record members and bound values line up one to one. SaveUnit
 * checks lengths, draws a number or checks the row is unchanged, and writes, all in one
 * transaction; deletes work the same way for many numbers.
 */
#include "shared/unit_table.h"

#include "platform/app_error.h"
#include "platform/db_error.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/unit_numbering.h"
#include "shared/unit_table_store.h"

namespace rz {

namespace {

const QString kTable = QStringLiteral("khxx");
const QString kUsualDocumentColumn = QStringLiteral("cydj");

bool hasColumn(SqlConnection &conn, const QString &column) { return !conn.declaredType(kTable, column).isEmpty(); }

// The connection belongs to the store of that file, not to the caller.
SqlConnection &keptConnection(const QString &dbPath = MainDatabasePath())
{
    return UnitTableStore::of(dbPath).connection();
}

// Adds each missing column with its declared type; true when any was added.
bool addMissingColumns(std::initializer_list<std::pair<QString, QString>> columns)
{
    // Always works on the main data file; columnsChanged runs once after all additions, and only
    // when one was made.
    UnitTableStore &store = UnitTableStore::of(MainDatabasePath());
    bool added = false;
    for (const auto &[column, type] : columns) {
        if (hasColumn(store.connection(), column))
            continue;
        store.connection().addColumn(kTable, column, type);
        added = true;
    }
    if (added)
        store.columnsChanged();
    return added;
}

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

const QString &insertSql()
{
    // Built once on first use: with the 22 entries of kUnitColumns the VALUES list holds 22
    // placeholders, which columnValues fills in the same order.
    static const QString sql = [] {
        const QStringList names = columnNames();
        return QStringLiteral("INSERT INTO khxx (%1) VALUES (%2)")
            .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    }();
    return sql;
}

const QString &updateSql()
{
    static const QString sql = [] {
        QStringList sets;
        for (const QString &name : columnNames())
            sets << name + QStringLiteral("=?");
        // The trailing placeholder takes the number, so the caller appends it after the 22 column
        // values, 23 bound values in all.
        return QStringLiteral("UPDATE khxx SET %1 WHERE BH = ?").arg(sets.join(QLatin1Char(',')));
    }();
    return sql;
}

// The first row the statement finds, as the editor holds a unit; none without a row.
std::optional<UnitRecord> readUnit(SqlConnection &conn, const QString &sql, const QString &value)
{
    SqlStatement st(conn, sql);
    st.bind({value});
    if (!st.step())
        return std::nullopt;
    UnitRecord record;
    // Columns are found by name, so SELECT * works in any table column order, and a column the
    // table lacks leaves its member empty.
    for (const UnitColumn &c : kUnitColumns) {
        const int i = st.columnIndex(QLatin1String(c.column));
        if (i >= 0)
            record.*c.member = st.text(i);
    }
    return record;
}

std::optional<UnitRecord> readUnitByNumber(SqlConnection &conn, const QString &number)
{
    return readUnit(conn, QStringLiteral("SELECT * FROM khxx WHERE BH = ?"), number);
}

// The editor shows this number as a proposal; the save asks again inside its write
// transaction, so two editors or an import never hand out one number twice.
QString nextCustomerNumber(SqlConnection &conn) { return CustomerNumberAfter(HighestCustomerNumber(conn)); }

} // namespace

QString HighestCustomerNumber(SqlConnection &conn)
{
    // By value: fewer significant digits first, then the digits as text. Text functions stop at a
    // NUL: a number holding one ("S00003" NUL "7") is no plain number, and its byte length tells.
    SqlStatement st(
        conn,
        QStringLiteral(
            "SELECT BH FROM khxx WHERE (BH GLOB 'S[0-9]*' OR BH GLOB 's[0-9]*') AND substr(BH, 2) NOT GLOB '*[^0-9]*' "
            "AND length(CAST(BH AS BLOB)) = length(BH) "
            "ORDER BY length(ltrim(substr(BH, 2), '0')) DESC, ltrim(substr(BH, 2), '0') DESC LIMIT 1"));
    // Order example: S100000 has six significant digits to S99999's five and comes first; S012 and
    // S0011 compare as "12" against "11". No plain number gives an empty string.
    return st.step() ? st.value(0).toString() : QString();
}

void UpgradeCustomerSchema()
{
    addMissingColumns({{QStringLiteral("Mail"), sqltype::Memo}, {QStringLiteral("AddDate"), sqltype::Memo}});
}

bool EnsureUsualDocumentColumn() { return addMissingColumns({{kUsualDocumentColumn, sqltype::Text(50)}}); }

std::optional<UnitRecord> LoadUnit(const QString &number) { return readUnitByNumber(keptConnection(), number); }

std::optional<UnitRecord> LoadUnitByShortName(const QString &shortName)
{
    // Several units may share a short name; ORDER BY rowid makes the earliest stored one win.
    return readUnit(keptConnection(), QStringLiteral("SELECT * FROM khxx WHERE DWJC = ? ORDER BY rowid"), shortName);
}

QString ProposeCustomerNumber() { return nextCustomerNumber(keptConnection()); }

UnitSaveOutcome SaveUnit(const UnitRecord &record, const UnitEditTarget &target)
{
    UnitSaveOutcome outcome;
    try {
        UnitTableStore &store = UnitTableStore::of(MainDatabasePath());
        SqlConnection &conn = store.connection();
        // Immediate: no other writer can take a number or change the row until the commit.
        SqlTransaction transaction(conn);
        UnitRecord stored = record;
        std::vector<qint64> changedRows;
        // A new unit's number is drawn inside the transaction, ignoring record.number; an edited
        // unit keeps the number it was opened with.
        stored.number = target.isNew() ? nextCustomerNumber(conn) : *target.editingNumber;
        // SQLite keeps no declared length: a value longer than its column is refused here, and
        // nothing of the unit is stored.
        if (const std::optional<QString> tooLong = OverLongUnitValue(stored, DeclaredUnitColumnLengths(conn))) {
            outcome.errorNumber = DbErrorNumber::ValueTooLong;
            outcome.reason = *tooLong;
            return outcome;
        }
        if (target.isNew()) {
            conn.execute(insertSql(), columnValues(stored));
            // The rowid is read right after the insert, before another statement can change
            // lastInsertRowId.
            changedRows.push_back(conn.lastInsertRowId());
        } else {
            const std::optional<UnitRecord> now = readUnitByNumber(conn, stored.number);
            // The row must equal, field by field, what the editor loaded; any difference or a
            // vanished row refuses the save, so another writer's change is not overwritten.
            if (!now || *now != target.stored) {
                outcome.errorNumber = now ? kUnitChangedElsewhere : DbErrorNumber::NoCurrentRecord;
                outcome.reason = now ? QStringLiteral("编号为 %1 的单位已在别处修改或删除后另有单位用了这个编号，"
                                                      "本次修改未保存。")
                                           .arg(stored.number)
                                     : QStringLiteral("编号为 %1 的单位已不存在，可能已被删除。").arg(stored.number);
                return outcome;
            }
            // Rowids are collected before the update; every row carrying this number is rewritten
            // by WHERE BH = ?.
            changedRows = store.rowIdsOfNumber(stored.number);
            QVariantList values = columnValues(stored);
            values << stored.number;
            conn.execute(updateSql(), values);
        }
        transaction.commit();
        // The store hears of the rows only after the commit, so its texts never show a write that
        // was rolled back.
        store.rowsChanged(changedRows);
        outcome.saved = true;
        outcome.number = stored.number;
        outcome.stored = stored;
    } catch (const AppError &e) {
        // The transaction was rolled back on the way out.
        outcome.saved = false;
        outcome.errorNumber = e.number();
        outcome.reason = e.description();
    }
    return outcome;
}

bool DeleteUnit(const QString &number) { return DeleteUnits({number}) > 0; }

qint64 DeleteUnits(const QStringList &numbers, const QString &dbPath)
{
    UnitTableStore &store = UnitTableStore::of(dbPath);
    SqlConnection &conn = store.connection();
    std::vector<qint64> deletedRows;
    {
        SqlTransaction transaction(conn);
        for (const QString &number : numbers) {
            // Rowids are read before the delete removes their rows; a number with no rows adds
            // none.
            const std::vector<qint64> rows = store.rowIdsOfNumber(number);
            deletedRows.insert(deletedRows.end(), rows.begin(), rows.end());
            conn.execute(QStringLiteral("DELETE FROM khxx WHERE BH = ?"), {number});
        }
        transaction.commit();
    }
    // The count is of rows, not numbers: a number held by two rows counts twice.
    store.rowsChanged(deletedRows);
    return static_cast<qint64>(deletedRows.size());
}

std::optional<QString> FindUnitNumberByShortName(const QString &shortName, const QString &dbPath)
{
    SqlStatement st(keptConnection(dbPath),
                    QStringLiteral("SELECT BH FROM khxx WHERE DWJC = ? ORDER BY rowid LIMIT 1"));
    st.bind({shortName});
    if (!st.step())
        return std::nullopt;
    return st.value(0).toString();
}

bool ShortNameUsedBesides(SqlConnection &conn, const QString &shortName, const QString &besides)
{
    // With shortName equal to besides the condition can never hold, so the answer is false.
    SqlStatement st(conn, QStringLiteral("SELECT COUNT(*) FROM khxx WHERE DWJC = ? AND NOT DWJC = ?"));
    st.bind({shortName, besides});
    return st.step() && st.value(0).toLongLong() > 0;
}

void RenameUnitsShortName(SqlConnection &conn, const QString &from, const QString &to)
{
    conn.execute(QStringLiteral("UPDATE khxx SET DWJC = ? WHERE DWJC = ?"), {to, from});
}

std::optional<QString> ReadUsualDocument(const QString &customerNumber)
{
    SqlStatement st(keptConnection(), QStringLiteral("SELECT * FROM khxx WHERE BH = ?"));
    st.bind({customerNumber});
    if (!st.step())
        return std::nullopt;
    // A file without cydj gives an empty string for an existing unit, while an unknown number
    // gives no value.
    const int column = st.columnIndex(kUsualDocumentColumn);
    return column >= 0 ? st.text(column) : QString();
}

void StoreUsualDocument(const QString &customerNumber, const QString &documentName)
{
    // An empty number or a file without cydj makes the call do nothing; an unknown number updates
    // no row.
    if (customerNumber.isEmpty())
        return;
    SqlConnection &conn = keptConnection();
    if (!hasColumn(conn, kUsualDocumentColumn))
        return;
    conn.execute(QStringLiteral("UPDATE khxx SET cydj = ? WHERE BH = ?"), {documentName, customerNumber});
}

} // namespace rz
