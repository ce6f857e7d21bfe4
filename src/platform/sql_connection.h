#pragma once
// The one way to the program's databases: a connection to a keyed SQLCipher file and the
// prepared statements run on it. Values from users and files always go in as bound values;
// names of tables and columns only through QuoteSqlName. Failures are DbError exceptions.
#include "platform/db_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rz {

// Declared types of the columns our files add, as they have always been declared: text keeps
// SQLite's text affinity ("007" stays "007") and compares without regard to case.
namespace sqltype {
inline const QString Memo = QStringLiteral("LONGTEXT COLLATE NOCASE");
inline const QString Bit = QStringLiteral("BIT");
inline const QString Image = QStringLiteral("BLOB");
inline const QString Currency = QStringLiteral("CURRENCY");
// Text of at most `size` characters.
inline QString Text(int size) { return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size); }
} // namespace sqltype

// How long a statement waits for a file another connection holds before it fails (FileLocked),
// unless the connection is told otherwise.
inline constexpr int kBusyWaitMilliseconds = 2000;

// A table's or column's name quoted for a statement's text.
QString QuoteSqlName(const QString &name);

// One argument of a function defined on a connection (defineFunction), read while it runs.
class SqlArgument {
public:
    // `value` is the sqlite3_value the function is called with.
    explicit SqlArgument(void *value) : value_(value) {}
    bool isText() const;
    // The bytes of a text argument.
    QByteArrayView utf8() const;
    // The argument as a read of its column gives it as text: NULL as "", numbers written out.
    QString text() const;

private:
    void *value_;
};

// A deterministic function of one argument that gives a text (its UTF-8 bytes).
using SqlTextFunction = std::function<QByteArray(const SqlArgument &argument)>;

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
    // For the platform's data layer alone (whole-database copies).
    sqlite3 *handle() const { return db_; }

    // Runs one statement with bound values; rows are discarded.
    void execute(const QString &sql, const QVariantList &params = {});
    // Runs statements separated by ";" with no values (a schema's text).
    void executeScript(const QString &sql);
    // The first column of the statement's first row; an invalid value when there is no row.
    QVariant selectValue(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertRowId() const;
    int changes() const;

    // How long a statement waits for a file another connection holds before it fails.
    void setBusyTimeout(int milliseconds);

    // Attaches another database file of the program, keyed like every one, under `alias`, so that
    // one statement can read from both; outside a transaction.
    void attach(const QString &path, const QString &alias);

    // Prefer SqlTransaction, which rolls back on every way out.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // The names of a table's columns in order; none when it is missing.
    QStringList columnNames(const QString &table);
    // Declared type of a column, "" when the table or column is missing.
    QString declaredType(const QString &table, const QString &column, const QString &schema = {});
    // Adds a column of the declared type (sqltype), with a default when `defaultValue` is not
    // empty (SQL text: "0", "1").
    void addColumn(const QString &table, const QString &column, const QString &declaredType,
                   const QString &defaultValue = {}, const QString &schema = {});
    // Gives a column another declared type. SQLite cannot change one in place: the table is
    // made again with its rows and indexes, in one transaction (the caller's, when it has one),
    // and its text columns keep comparing without regard to case.
    void changeColumnType(const QString &table, const QString &column, const QString &declaredType);

    // Defines (or, with a null function, removes) a function statements on this connection can
    // call while it stays open.
    void defineFunction(const QString &name, SqlTextFunction function);

    [[noreturn]] void raise(int rc) const;

    // Key material is derived once per run from the installation's DatabasePassword.
    static void resetKeyCache();

private:
    SqlConnection(sqlite3 *db, QString path) : db_(db), path_(std::move(path)) {}
    static std::unique_ptr<SqlConnection> openWithFlags(const QString &path, int flags, bool probe);

    sqlite3 *db_ = nullptr;
    QString path_;
    std::map<QString, std::unique_ptr<SqlTextFunction>> functions_;
};

// A write transaction, begun at once (no other writer can come between its reads and its writes)
// and rolled back when the scope ends without commit().
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection &conn);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;
    void commit();

private:
    SqlConnection &conn_;
    bool done_ = false;
};

// A savepoint inside a transaction: what is written after it can be taken back alone. The scope
// ending without release() takes it back.
class SqlSavepoint {
public:
    SqlSavepoint(SqlConnection &conn, const QString &name);
    ~SqlSavepoint();
    SqlSavepoint(const SqlSavepoint &) = delete;
    SqlSavepoint &operator=(const SqlSavepoint &) = delete;
    // Keeps what was written since the savepoint, as part of the transaction.
    void release();
    // Takes back what was written since the savepoint; the transaction goes on.
    void rollBack();

private:
    SqlConnection &conn_;
    QString name_;
    bool done_ = false;
};

// Prepared statement owner.
class SqlStatement {
public:
    SqlStatement(SqlConnection &conn, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Starts the statement afresh with these values. They are stored as given, converted by
    // `declaredTypes` where given. Without them, a value an INSERT or UPDATE stores into a
    // Currency column is converted (and an amount the column cannot hold refused with the
    // overflow error).
    void bind(const QVariantList &params, const QStringList &declaredTypes = {});
    bool step();                                // true while a row is available
    void reset();                               // stops the statement where it stands (a read lets go of the file)
    sqlite3_stmt *get() const { return stmt_; } // TEMPORARY until the last callers move

    int columnCount() const;
    QString columnName(int i) const;
    // The column named `name` without regard to case; -1 when there is none.
    int columnIndex(const QString &name) const;
    QString columnDeclType(int i) const;
    QString columnTable(int i) const;
    QString columnOrigin(int i) const;

    // The value of column i of the current row, as stored.
    QVariant value(int i) const;
    // The value as its declared type reads: a bit column's as a boolean, a currency column's as
    // its decimal text.
    QVariant typedValue(int i) const;
    // typedValue as a text: NULL as "", booleans as "True" and "False".
    QString text(int i) const;
    bool isNull(int i) const;
    qint64 integer(int i) const;
    // The bytes of a text value, valid until the statement moves on.
    QByteArrayView utf8(int i) const;

private:
    const QStringList &storedAmountTypes();

    SqlConnection &conn_;
    sqlite3_stmt *stmt_ = nullptr;
    std::vector<QByteArray> held_;                 // bytes of the current bindings
    std::optional<QStringList> storedAmountTypes_; // per "?": "CURRENCY" where it stores an amount
};

// Conversions of stored values by their column's declared type.
namespace sqlvalue {
// Value as read from a column of the given declared type (bit -> bool, Currency -> exact text).
QVariant FromStorage(const QVariant &raw, const QString &declType);
// Value as stored in a column of the given declared type. A Currency column holds the amount as a
// plain number (integer when whole), so every statement agrees on it; amounts beyond
// +-922337203685477.5807, or with decimals beyond 15 significant figures, raise overflow (6).
QVariant ToStorage(const QVariant &value, const QString &declType);
} // namespace sqlvalue

} // namespace rz
