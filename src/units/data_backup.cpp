#include "units/data_backup.h"

#include "platform/database_copy.h"
#include "platform/db_error.h"
#include "platform/jet_sql.h"
#include "platform/sql_connection.h"
#include "shared/number_text.h"
#include "shared/pinyin_initials.h"
#include "shared/product.h"
#include "shared/unit_table.h"

#include <QFile>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace rz {

namespace {

// Jet's number for a value that the unique index already holds.
constexpr int kDuplicateInIndex = 3022;

QStringList columnsOf(SqlConnection &conn, const QString &table)
{
    QStringList columns;
    SqlStatement st(conn, QStringLiteral("PRAGMA table_info(%1)").arg(jet::QuoteIdentifier(table)));
    while (st.step())
        columns << st.value(1).toString();
    return columns;
}

void requireColumns(SqlConnection &backup, const QString &table, const QStringList &needed)
{
    const QStringList have = columnsOf(backup, table);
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

// A one-column table copied as texts, in the order the backup yields it.
qint64 stageTexts(SqlConnection &backup, SqlConnection &staging, const QString &fromTable, const QString &toTable,
                  const QStringList &columns, const QStringList &textColumns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << jet::QuoteIdentifier(c);
    staging.executeNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(toTable, quoted.join(QLatin1Char(','))));
    SqlStatement from(
        backup,
        QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QLatin1Char(',')), jet::QuoteIdentifier(fromTable)));
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    SqlStatement to(staging, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(toTable, marks));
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
        sqlite3_reset(to.get());
        ++count;
    }
    return count;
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
    conn->execute(QStringLiteral("update Version set Version=? where bh='0001'"), {GetProductTitle().mid(7)});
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
    auto backup = SqlConnection::open(backupPath);
    checkWholeFile(*backup, backupPath);
    const RestoreRules rules = RestoreRulesFor(BackupVersionText(*backup));
    if (rules.documents)
        requireColumns(*backup, QStringLiteral("djlb"), {QStringLiteral("ID"), QStringLiteral("MC")});
    requireColumns(*backup, QStringLiteral("khxx"), BackupUnitColumns(rules.countryColumns));
    requireColumns(*backup, rules.purposeTable, {QStringLiteral("YT")});
    requireColumns(*backup, QStringLiteral("ZJDW"), {QStringLiteral("DWJC")});

    RestoredData restored;
    ScratchDatabase scratch(stagingPath);
    {
        auto staging = SqlConnection::create(stagingPath);
        // A scratch file: removed whatever happens, so it needs no journal.
        staging->executeNative(QStringLiteral("PRAGMA journal_mode=OFF"));
        staging->executeNative(QStringLiteral("PRAGMA synchronous=OFF"));
        staging->beginTransaction();
        if (rules.documents)
            restored.documents = stageTexts(*backup, *staging, QStringLiteral("djlb"), QStringLiteral("djlb"),
                                            {QStringLiteral("ID"), QStringLiteral("MC")}, {QStringLiteral("MC")});
        const PinyinIndex &pinyin = BuiltInPinyinIndex();
        restored.units = StageBackupUnits(*backup, *staging, rules.countryColumns,
                                          [&pinyin](const QString &name) { return pinyin.initialsOf(name); });
        restored.purposes = stageTexts(*backup, *staging, rules.purposeTable, QStringLiteral("ytlb"),
                                       {QStringLiteral("YT")}, {QStringLiteral("YT")});
        restored.ownUnits = stageTexts(*backup, *staging, QStringLiteral("ZJDW"), QStringLiteral("ZJDW"),
                                       {QStringLiteral("DWJC")}, {QStringLiteral("DWJC")});
        const QString duplicate = DuplicateStagedUnitNumber(*staging);
        if (!duplicate.isEmpty())
            throw DbError(kDuplicateInIndex,
                          QStringLiteral("备份文件中有多个单位使用编号“%1”，无法恢复。").arg(duplicate));
        staging->commit();
    }
    backup.reset();

    auto live = SqlConnection::open(dataPath);
    // The unit table and its indexes in memory while they are rewritten.
    live->executeNative(QStringLiteral("PRAGMA cache_size=-65536"));
    live->attach(stagingPath, QStringLiteral("staging"));
    try {
        live->beginTransaction();
        live->executeNative(QStringLiteral("DELETE FROM main.djlb"));
        live->executeNative(QStringLiteral("DELETE FROM main.ytlb"));
        live->executeNative(QStringLiteral("DELETE FROM main.ZJDW"));
        if (rules.documents)
            live->executeNative(
                QStringLiteral("INSERT INTO main.djlb (ID, MC) SELECT ID, MC FROM staging.djlb ORDER BY rowid"));
        ReplaceUnitsFromStaging(*live);
        live->executeNative(QStringLiteral("INSERT INTO main.ytlb (YT) SELECT YT FROM staging.ytlb ORDER BY rowid"));
        live->executeNative(
            QStringLiteral("INSERT INTO main.ZJDW (DWJC) SELECT DWJC FROM staging.ZJDW ORDER BY rowid"));
        live->commit();
    } catch (...) {
        live->rollback();
        throw;
    }
    live->executeNative(QStringLiteral("DETACH DATABASE staging"));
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
