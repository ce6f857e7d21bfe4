#include "shared/data_access.h"

namespace rz {

DataAccessState &DataAccess()
{
    static DataAccessState state;
    return state;
}

void OpenConnection()
{
    DataAccessState &s = DataAccess();
    // Fresh objects every time; whatever an earlier use left behind is released first.
    s.SharedRecordset = std::make_unique<Recordset>();
    s.SharedConnection.reset();
    s.SharedConnection = SqlConnection::open(s.CurrentDatabasePath);
}

void CloseConnection()
{
    DataAccessState &s = DataAccess();
    std::unique_ptr<Recordset> rs = std::move(s.SharedRecordset);
    // The connection goes in every case: a file left open blocks backup and restore.
    std::unique_ptr<SqlConnection> conn = std::move(s.SharedConnection);
    if (conn && conn->inTransaction())
        conn->rollback();
    conn.reset();
    if (!rs)
        throw DbError(DbErrorNumber::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。"));
    rs->close();
}

SqlConnection &SharedConnection()
{
    DataAccessState &s = DataAccess();
    if (!s.SharedConnection)
        throw DbError(DbErrorNumber::ObjectClosed, QStringLiteral("连接未打开。"));
    return *s.SharedConnection;
}

Recordset &SharedRecordset()
{
    DataAccessState &s = DataAccess();
    if (!s.SharedRecordset)
        s.SharedRecordset = std::make_unique<Recordset>();
    return *s.SharedRecordset;
}

void OpenSharedRecordset(const QString &sql, CursorType cursor, LockType lock, const QVariantList &params)
{
    DataAccess().CurrentSql = sql;
    SharedRecordset().open(sql, SharedConnection(), cursor, lock, params);
}

bool ColumnExists(const QString &dbPath, const QString &table, const QString &column)
{
    auto conn = SqlConnection::open(dbPath);
    SchemaRowset schema(*conn);
    schema.setFilter(QStringLiteral("COLUMN_NAME='") + QString(column).replace(u'\'', QStringLiteral("''"))
                     + QStringLiteral("' And  TABLE_NAME='") + QString(table).replace(u'\'', QStringLiteral("''"))
                     + QStringLiteral("' "));
    return !schema.eof();
}

void ExecuteSql(const QString &sql, const QVariantList &params)
{
    auto conn = SqlConnection::open(DataAccess().CurrentDatabasePath);
    Recordset rs;
    rs.open(sql, *conn, CursorType::Static, LockType::Optimistic, params);
}

namespace {
struct UpgradeStep {
    const char *column;
    const char *table;
    QStringList statements;
};

const QList<UpgradeStep> &upgradeSteps()
{
    static const QList<UpgradeStep> steps = {
        {"FontBold",
         "List",
         {QStringLiteral("alter table List add column FontBold bit default False"),
          QStringLiteral("alter table List add column FontItalic bit default False"),
          QStringLiteral("alter table List add column FontStrikethru bit default False"),
          QStringLiteral("alter table List add column FontUnderline bit default False")}},
        {"Formula", "List", {QStringLiteral("alter table List add column Formula Memo ")}},
        {"NoPrint",
         "List",
         {QStringLiteral("alter table List add column NoPrint Memo "),
          QStringLiteral("alter table List add column Prefix Memo "),
          QStringLiteral("alter table List add column Suffix Memo "),
          QStringLiteral("alter table List add column Format Memo "),
          QStringLiteral("alter table List add column AlignLR Memo "),
          QStringLiteral("alter table List add column AlignTB Memo ")}},
        {"LineSpacing", "List", {QStringLiteral("alter table List add column LineSpacing Memo ")}},
        {"Pic", "List", {QStringLiteral("alter table List add column Pic image")}},
        {"PRTname",
         "TT",
         {QStringLiteral("alter table TT add column PRTname Memo"),
          QStringLiteral("alter table TT add column PRTPaperSize Memo"),
          QStringLiteral("alter table TT add column PRTmod Memo")}},
        {"SameJE",
         "TT",
         {QStringLiteral("alter table TT add column SameJE bit default True"),
          QStringLiteral("update TT set SameJE=True")}},
        {"LineL",
         "List",
         {QStringLiteral("alter table List add column LineL Memo"),
          QStringLiteral("alter table List add column LineR Memo"),
          QStringLiteral("alter table List add column LineU Memo"),
          QStringLiteral("alter table List add column LineD Memo"),
          QStringLiteral("alter table List add column LineLR Memo"),
          QStringLiteral("alter table List add column LineRL Memo"),
          QStringLiteral("alter table List add column MarginL Memo"),
          QStringLiteral("alter table List add column MarginR Memo"),
          QStringLiteral("alter table List add column MarginU Memo"),
          QStringLiteral("alter table List add column MarginD Memo")}},
    };
    return steps;
}

// The column an "alter table X add column C ..." statement adds.
QString addedColumn(const QString &statement)
{
    const QStringList words = statement.simplified().split(u' ');
    const qsizetype at = words.indexOf(QStringLiteral("column"));
    return at >= 0 && at + 1 < words.size() ? words[at + 1] : QString();
}
} // namespace

void UpgradeTemplateSchema(const QString &templatePath)
{
    DataAccessState &s = DataAccess();
    auto conn = SqlConnection::open(templatePath);
    auto run = [&](const QString &sql) {
        s.CurrentSql = sql;
        Recordset rs;
        rs.open(sql, *conn, CursorType::Static, LockType::Optimistic);
    };
    for (const UpgradeStep &step : upgradeSteps()) {
        const QString table = QString::fromLatin1(step.table);
        // Each column of a group is checked on its own, so a group that a failure left half
        // added is completed on the next upgrade instead of being skipped for good. Statements
        // that add nothing (the SameJE update) run only in the pass that added the column.
        bool addedNow = false;
        for (const QString &statement : step.statements) {
            const QString column = addedColumn(statement);
            if (column.isEmpty()) {
                if (addedNow)
                    run(statement);
                continue;
            }
            if (!conn->declaredType(table, column).isEmpty())
                continue;
            run(statement);
            addedNow = true;
        }
    }
    // Step 9: a Text "initialize" column becomes Memo once the table holds a row.
    Recordset rs;
    s.CurrentSql = QStringLiteral("select initialize from List");
    rs.open(s.CurrentSql, *conn, CursorType::Static, LockType::Optimistic);
    const bool hasRow = !rs.eof();
    const int type = hasRow ? rs.fieldType(0) : 0;
    rs.close();
    if (hasRow && type == 202) {
        s.CurrentSql = QStringLiteral("ALTER TABLE List ALTER COLUMN initialize Memo");
        conn->execute(s.CurrentSql);
    }
}

SharedConnectionScope::SharedConnectionScope(const QString &dbPath)
{
    DataAccess().CurrentDatabasePath = dbPath;
    OpenConnection();
}

SharedConnectionScope::~SharedConnectionScope()
{
    DataAccessState &s = DataAccess();
    s.SharedRecordset.reset();
    s.SharedConnection.reset();
}

} // namespace rz
