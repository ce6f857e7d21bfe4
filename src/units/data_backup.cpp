#include "units/data_backup.h"

#include "platform/database_copy.h"
#include "platform/db_error.h"
#include "platform/sql_connection.h"
#include "platform/text_excerpt.h"
#include "shared/number_text.h"
#include "shared/pinyin_initials.h"
#include "shared/product.h"
#include "shared/unit_table.h"

#include <QFile>

#include <algorithm>
#include <tuple>

namespace rz {

namespace {

// Jet's number for a value that the unique index already holds.
constexpr int kDuplicateInIndex = 3022;

void requireColumns(SqlConnection &backup, const QString &table, const QStringList &needed)
{
    const QStringList have = backup.columnNames(table);
    if (have.isEmpty())
        throw DbError(DbErrorNumber::TableNotFound, QStringLiteral("备份文件中没有表 %1，无法恢复。").arg(table));
    for (const QString &column : needed)
        if (!have.contains(column, Qt::CaseInsensitive))
            throw DbError(DbErrorNumber::ColumnNotFound,
                          QStringLiteral("备份文件的表 %1 中没有字段 %2，无法恢复。").arg(table, column));
}

// Every page of the file is read and checked: a cut-off or damaged backup is refused here.
void checkWholeFile(SqlConnection &conn, const QString &path)
{
    SqlStatement st(conn, QStringLiteral("PRAGMA quick_check"));
    const QString first = st.step() ? st.value(0).toString() : QString();
    if (first != QLatin1String("ok"))
        throw DbError(DbErrorNumber::NotADatabase, QStringLiteral("备份文件已损坏或不完整：%1（%2）").arg(path, first));
}

// Rows of a backup's table added to a live table of the same database, in the order the backup
// yields them; the text columns as texts.
qint64 copyTexts(SqlConnection &conn, const QString &fromTable, const QString &toTable, const QStringList &columns,
                 const QStringList &textColumns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << QuoteSqlName(c);
    const QString list = quoted.join(QLatin1Char(','));
    SqlStatement from(conn, QStringLiteral("SELECT %1 FROM %2").arg(list, QuoteSqlName(fromTable)));
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    SqlStatement to(conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QuoteSqlName(toTable), list, marks));
    qint64 count = 0;
    QVariantList values;
    while (from.step()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = from.value(i);
            values << (textColumns.contains(columns.at(i)) ? QVariant(v.toString()) : v);
        }
        to.bind(values);
        to.step();
        ++count;
    }
    return count;
}

// One entry of a database's schema: a table, an index, a trigger or a view as declared.
struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
    bool operator==(const SchemaEntry &) const = default;
    bool operator<(const SchemaEntry &o) const
    {
        return std::tie(type, name, table, sql) < std::tie(o.type, o.name, o.table, o.sql);
    }
};

// The entries of `schema` ("main", "live") in the order they were made, SQLite's own left out.
QList<SchemaEntry> schemaEntries(SqlConnection &conn, const QString &schema)
{
    QList<SchemaEntry> entries;
    SqlStatement st(conn, QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master "
                                         "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                              .arg(schema));
    while (st.step())
        entries.append(
            {st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString()});
    return entries;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The four tables a restore takes from the backup.
bool isRestoredTable(const QString &name)
{
    for (const char *t : {"djlb", "khxx", "ytlb", "ZJDW"})
        if (sameName(name, QLatin1String(t)))
            return true;
    return false;
}

// Whether the backup's unit table is declared as the live one, its indexes too, and the live one
// has no triggers: its pages can then stay as they are.
bool unitsDeclaredAlike(const QList<SchemaEntry> &backup, const QList<SchemaEntry> &live)
{
    auto ofUnits = [](const QList<SchemaEntry> &entries, bool withTriggers) {
        QList<SchemaEntry> found;
        for (const SchemaEntry &e : entries)
            if (sameName(e.table, QStringLiteral("khxx")) && (withTriggers || e.type != u"trigger"))
                found << e;
        std::sort(found.begin(), found.end());
        return found;
    };
    const QList<SchemaEntry> liveUnits = ofUnits(live, true);
    return !liveUnits.isEmpty() && ofUnits(backup, false) == liveUnits;
}

// The rows of a table of the live file not restored, rowids and all.
void copyLiveRows(SqlConnection &conn, const QString &table)
{
    const QString q = QuoteSqlName(table);
    QStringList columns;
    int keys = 0;
    bool integerKey = false;
    {
        SqlStatement st(conn, QStringLiteral("PRAGMA live.table_info(%1)").arg(q));
        while (st.step()) {
            columns << QuoteSqlName(st.value(1).toString());
            if (st.value(5).toInt() > 0) {
                ++keys;
                integerKey = st.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
    }
    // An INTEGER PRIMARY KEY is the rowid itself.
    if (!(keys == 1 && integerKey))
        columns.prepend(QStringLiteral("rowid"));
    const QString list = columns.join(QLatin1Char(','));
    conn.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM live.%1 ORDER BY rowid").arg(q, list));
}

const QString kSetAside = QStringLiteral("rz_backup_");

// Turns the copy of the backup (main) into the new data file, in transactions of its own: the
// live file's tables, indexes, triggers and views as the live file (attached as "live") declares
// them, the live rows of every table but the four, and the four refilled from the backup by the
// rules.
RestoredData rebuildAsLive(SqlConnection &work, const RestoreRules &rules)
{
    const QList<SchemaEntry> live = schemaEntries(work, QStringLiteral("live"));
    const QList<SchemaEntry> backup = schemaEntries(work, QStringLiteral("main"));
    const PinyinIndex &pinyin = BuiltInPinyinIndex();
    const std::function<QString(const QString &)> pinyinOf = [&pinyin](const QString &name) {
        return pinyin.initialsOf(name);
    };
    // The backup's unit pages stay where its table is declared as the live one: most of the file.
    const bool declaredAlike = unitsDeclaredAlike(backup, live);
    const BackupUnitsSurvey survey =
        declaredAlike ? SurveyBackupUnits(work, rules.countryColumns, pinyinOf) : BackupUnitsSurvey{};
    const bool keepUnits = declaredAlike && survey.numbersAreTexts;
    auto kept = [keepUnits](const SchemaEntry &e) { return keepUnits && sameName(e.table, QStringLiteral("khxx")); };
    work.execute(QStringLiteral("BEGIN"));

    // The backup's tables are set aside under other names; its triggers, views and indexes go
    // (those of kept units apart), the live file's are made instead.
    for (const SchemaEntry &e : backup)
        if (e.type == u"trigger" || e.type == u"view" || (e.type == u"index" && !kept(e)))
            work.execute(QStringLiteral("DROP %1 main.%2").arg(e.type.toUpper(), QuoteSqlName(e.name)));
    for (const SchemaEntry &e : backup)
        if (e.type == u"table" && !kept(e))
            work.execute(QStringLiteral("ALTER TABLE main.%1 RENAME TO %2")
                             .arg(QuoteSqlName(e.name), QuoteSqlName(kSetAside + e.name)));
    {
        QStringList statistics;
        SqlStatement st(work, QStringLiteral("SELECT name FROM main.sqlite_master WHERE name LIKE 'sqlite_stat%'"));
        while (st.step())
            statistics << st.value(0).toString();
        for (const QString &table : statistics)
            work.execute(QStringLiteral("DROP TABLE main.%1").arg(table));
    }

    for (const SchemaEntry &e : live)
        if (e.type == u"table" && !kept(e))
            work.execute(e.sql);
    const auto onUnits = [](const SchemaEntry &e) { return sameName(e.table, QStringLiteral("khxx")); };
    RestoredData restored;
    if (!keepUnits) {
        // The units first, row by row; the pages of the backup's own table are then given back
        // before anything else comes in (VACUUM numbers the rows of tables afresh).
        for (const SchemaEntry &e : live)
            if (e.type == u"trigger" && onUnits(e))
                work.execute(e.sql);
        restored.units = CopyBackupUnits(work, kSetAside + QStringLiteral("khxx"), rules.countryColumns, pinyinOf);
        work.execute(QStringLiteral("DROP TABLE main.%1").arg(QuoteSqlName(kSetAside + QStringLiteral("khxx"))));
        work.commit();
        work.execute(QStringLiteral("VACUUM"));
        work.execute(QStringLiteral("BEGIN"));
    }

    // The live rows of the tables not restored, and the numbers AUTOINCREMENT gave.
    for (const SchemaEntry &e : live)
        if (e.type == u"table" && !isRestoredTable(e.name))
            copyLiveRows(work, e.name);
    {
        SqlStatement st(work, QStringLiteral("SELECT 1 FROM live.sqlite_master WHERE name = 'sqlite_sequence'"));
        if (st.step()) {
            work.execute(QStringLiteral("DELETE FROM main.sqlite_sequence"));
            work.execute(QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM live.sqlite_sequence"));
        }
    }
    // The live triggers watch the refill as they watched the rows replaced in place.
    for (const SchemaEntry &e : live)
        if (e.type == u"trigger" && (keepUnits || !onUnits(e)))
            work.execute(e.sql);

    if (rules.documents)
        restored.documents = copyTexts(work, kSetAside + QStringLiteral("djlb"), QStringLiteral("djlb"),
                                       {QStringLiteral("ID"), QStringLiteral("MC")}, {QStringLiteral("MC")});
    if (keepUnits) {
        SettleBackupUnits(work, rules.countryColumns, pinyinOf, survey);
        restored.units = survey.units;
    }
    restored.purposes = copyTexts(work, kSetAside + rules.purposeTable, QStringLiteral("ytlb"), {QStringLiteral("YT")},
                                  {QStringLiteral("YT")});
    restored.ownUnits = copyTexts(work, kSetAside + QStringLiteral("ZJDW"), QStringLiteral("ZJDW"),
                                  {QStringLiteral("DWJC")}, {QStringLiteral("DWJC")});
    // Kept units under a unique index of their numbers hold none twice.
    const QString duplicate = keepUnits && UnitNumbersKeptUnique(work) ? QString() : DuplicateUnitNumber(work);
    if (!duplicate.isEmpty())
        throw DbError(kDuplicateInIndex,
                      QStringLiteral("备份文件中有多个单位使用编号“%1”，无法恢复。").arg(TextExcerpt(duplicate)));

    // Indexes once the rows are in: sorting once is faster than keeping them in order row by row.
    for (const SchemaEntry &e : live)
        if ((e.type == u"index" || e.type == u"view") && !e.sql.isEmpty() && !kept(e))
            work.execute(e.sql);
    for (const SchemaEntry &e : backup)
        if (e.type == u"table" && !onUnits(e))
            work.execute(QStringLiteral("DROP TABLE main.%1").arg(QuoteSqlName(kSetAside + e.name)));

    QList<SchemaEntry> made = schemaEntries(work, QStringLiteral("main"));
    QList<SchemaEntry> wanted = live;
    std::sort(made.begin(), made.end());
    std::sort(wanted.begin(), wanted.end());
    if (made != wanted)
        throw DbError(DbErrorNumber::NotADatabase, QStringLiteral("恢复后的数据库结构与当前数据库不同，未恢复。"));
    work.commit();
    return restored;
}

// Removes a file and its journal when the scope ends.
class ScratchDatabase {
public:
    explicit ScratchDatabase(QString path) : path_(std::move(path)) { remove(); }
    ~ScratchDatabase() { remove(); }
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

private:
    void remove()
    {
        QFile::remove(path_);
        QFile::remove(path_ + QStringLiteral("-journal"));
    }
    QString path_;
};

} // namespace

bool IsDataBackupPath(const QString &path) { return path.contains(kDataBackupName, Qt::CaseSensitive); }

bool IsRecordBackupPath(const QString &path) { return path.contains(kRecordBackupName, Qt::CaseSensitive); }

void StampBackupVersion(const QString &dataPath)
{
    auto conn = SqlConnection::open(dataPath);
    // The title ends in "V" and the version: "岚木打印助手V4.48" without its first seven characters.
    conn->execute(QStringLiteral("UPDATE Version SET Version = ? WHERE bh = '0001'"), {GetProductTitle().mid(7)});
    if (conn->changes() == 0)
        throw DbError(DbErrorNumber::NoCurrentRecord, QStringLiteral("数据库中没有版本记录（Version 表的 0001 行）。"));
}

void BackUpDatabase(const QString &livePath, const QString &backupPath)
{
    auto live = SqlConnection::open(livePath);
    CopyDatabaseToFile(*live, backupPath);
}

RestoreRules RestoreRulesFor(const QString &versionText)
{
    const DecimalNumber version = LeadingDecimal(versionText);
    const DecimalNumber four{false, QStringLiteral("4"), 0};
    const DecimalNumber fourOhFive{false, QStringLiteral("405"), -2};
    RestoreRules rules;
    rules.documents = version.compare(four) >= 0;
    rules.countryColumns = version.compare(fourOhFive) >= 0;
    rules.purposeTable = rules.documents ? QStringLiteral("ytlb") : QStringLiteral("kxyt");
    return rules;
}

QString BackupVersionText(SqlConnection &backup)
{
    try {
        SqlStatement st(backup, QStringLiteral("SELECT Version FROM Version WHERE bh='0001'"));
        return st.step() ? st.value(0).toString() : QString();
    } catch (const DbError &) {
        return QString(); // no Version table: a backup older than 4
    }
}

RestoredData RestoreDataBackup(const QString &backupPath, const QString &dataPath, const QString &stagingPath)
{
    // One restore at a time, another program's too: each works on the file in place once it has its
    // turn, and the staging file is its own till it ends.
    const DatabaseFolderLock turn(dataPath);
    ScratchDatabase scratch(stagingPath);
    // The whole backup in memory, each page checked against the key as it is read, then checked
    // as a database: nothing of it is read from the file again.
    std::unique_ptr<SqlConnection> work;
    {
        auto backup = SqlConnection::open(backupPath);
        work = CopyDatabaseToMemory(*backup);
    }
    checkWholeFile(*work, backupPath);
    const RestoreRules rules = RestoreRulesFor(BackupVersionText(*work));
    if (rules.documents)
        requireColumns(*work, QStringLiteral("djlb"), {QStringLiteral("ID"), QStringLiteral("MC")});
    requireColumns(*work, QStringLiteral("khxx"), BackupUnitColumns(rules.countryColumns));
    requireColumns(*work, rules.purposeTable, {QStringLiteral("YT")});
    requireColumns(*work, QStringLiteral("ZJDW"), {QStringLiteral("DWJC")});

    // No other writer of the live file from here until the new file has taken its place.
    auto live = SqlConnection::open(dataPath);
    live->beginTransaction();
    work->attach(dataPath, QStringLiteral("live"));
    const RestoredData restored = rebuildAsLive(*work, rules);
    work->execute(QStringLiteral("DETACH DATABASE live"));
    // The new file is written whole at the staging path and renamed over the live one: a stop at
    // any moment leaves the live file as it was or wholly restored.
    ReplaceDatabaseFile(*work, stagingPath, dataPath);
    live->rollback();
    return restored;
}

void RestoreRecordBackup(const QString &backupPath, const QString &recordPath)
{
    auto backup = SqlConnection::open(backupPath);
    checkWholeFile(*backup, backupPath);
    requireColumns(*backup, QStringLiteral("Record"),
                   {QStringLiteral("xh"), QStringLiteral("rq"), QStringLiteral("djmc"), QStringLiteral("dwmc"),
                    QStringLiteral("lxr")});
    auto live = SqlConnection::open(recordPath);
    CopyDatabase(*backup, *live);
}

} // namespace rz
