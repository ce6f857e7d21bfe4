#pragma once
#include "platform/db_error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rz {

// One open, keyed SQLCipher database file. Closing happens in the destructor.
class SqlConnection {
public:
    // Opens an existing file; never creates one. Fails here (not on first use) for a wrong
    // password, a foreign or a truncated file. A locked file is waited for briefly.
    static std::unique_ptr<SqlConnection> open(const QString &path);
    // Creates a new empty keyed file (build tool and tests only); fails when it exists.
    static std::unique_ptr<SqlConnection> create(const QString &path);
    // A new empty keyed database held in memory only, gone when the connection closes.
    static std::unique_ptr<SqlConnection> createInMemory();
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    QString path() const { return path_; }
    sqlite3 *handle() const { return db_; }

    // Runs one statement of Jet's dialect (translated) with bound values; rows are discarded.
    void execute(const QString &jetSql, const QVariantList &params = {});
    // Runs SQLite text as is (schema files, internal statements).
    void executeNative(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertRowId() const;
    int changes() const;

    // Attaches another database file of the program, keyed like every one, under `alias`, so that
    // one statement can read from both; outside a transaction.
    void attach(const QString &path, const QString &alias);

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Declared type of a column, "" when the table or column is missing.
    QString declaredType(const QString &table, const QString &column);

    [[noreturn]] void raise(int rc) const;

    // Key material is derived once per run from the installation's DatabasePassword.
    static void resetKeyCache();

private:
    SqlConnection(sqlite3 *db, QString path) : db_(db), path_(std::move(path)) {}
    static std::unique_ptr<SqlConnection> openWithFlags(const QString &path, int flags, bool probe);
    void alterColumnType(const QString &table, const QString &column, const QString &sqliteType);

    sqlite3 *db_ = nullptr;
    QString path_;
};

// Prepared statement owner.
class SqlStatement {
public:
    SqlStatement(SqlConnection &conn, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Values are stored as given, converted by `declaredTypes` where given. Without them, a value
    // an INSERT or UPDATE stores into a Currency column is converted (and an amount the column
    // cannot hold refused with the overflow error) as a recordset does.
    void bind(const QVariantList &params, const QStringList &declaredTypes = {});
    bool step();  // true while a row is available
    void reset(); // ready to bind and step again
    sqlite3_stmt *get() const { return stmt_; }
    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const;
    QString columnTable(int i) const;
    QString columnOrigin(int i) const;
    QVariant value(int i) const;

private:
    const QStringList &storedAmountTypes();

    SqlConnection &conn_;
    sqlite3_stmt *stmt_ = nullptr;
    std::vector<QByteArray> held_;                 // bytes of the current bindings
    std::optional<QStringList> storedAmountTypes_; // per "?": "CURRENCY" where it stores an amount
};

// Conversions shared by statements and recordsets.
namespace sqlvalue {
// Value as read from a column of the given declared type (bit -> bool, Currency -> exact text).
QVariant FromStorage(const QVariant &raw, const QString &declType);
// Value as stored in a column of the given declared type. A Currency column holds the amount as a
// plain number (integer when whole), so every statement agrees with the recordset on it; amounts
// beyond +-922337203685477.5807, or with decimals beyond 15 significant figures, raise overflow (6).
QVariant ToStorage(const QVariant &value, const QString &declType);
} // namespace sqlvalue

} // namespace rz
