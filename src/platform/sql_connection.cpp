#include "platform/sql_connection.h"

#include "platform/bound_columns.h"
#include "platform/chinese_collation.h"
#include "platform/install_settings.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

// Defined before sqlite3.h so the header declares SQLCipher's key interface.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace rz {

namespace {

struct KeyCache {
    QString password;
    QByteArray pragma; // "PRAGMA key = \"x'...'\""
};

KeyCache &keyCache()
{
    // Function-local statics are built on first use, and the initialisation is thread-safe.
    static KeyCache cache;
    return cache;
}

// Connections are opened on other threads too (the unit list's texts, a print run's stores).
QMutex &keyCacheMutex()
{
    static QMutex mutex;
    return mutex;
}

// A raw 256-bit key derived once per run, so that opening a file skips SQLCipher's own
// (deliberately slow) passphrase derivation.
QByteArray keyPragma()
{
    const QString password = InstallSettings::databasePassword();
    const QMutexLocker lock(&keyCacheMutex());
    KeyCache &c = keyCache();
    // Derives only when nothing is cached or the configured password differs from the cached one.
    // The lock is held through the derivation, so two threads never derive at once.
    if (c.pragma.isEmpty() || c.password != password) {
        const QByteArray pw = password.toUtf8();
        static const QByteArray salt("RariZavezev.database.key.v1");
        unsigned char key[32];
        PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
                          100000, EVP_sha256(), sizeof key, key);
        c.password = password;
        // The key becomes 64 hex figures inside x'…', which SQLCipher takes as a raw key.
        c.pragma = "PRAGMA key = \"x'" + QByteArray(reinterpret_cast<const char *>(key), sizeof key).toHex() + "'\"";
        OPENSSL_cleanse(key, sizeof key);
    }
    return c.pragma;
}

QString errorText(sqlite3 *db, int rc)
{
    // With a handle, the message for its last error; without one, the generic text for the code.
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

int errorNumber(int rc)
{
    // Extended result codes are on for every connection, so only the low byte names the primary
    // code.
    switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return DbErrorNumber::NotADatabase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbErrorNumber::FileLocked;
    case SQLITE_CANTOPEN: return DbErrorNumber::FileNotFound;
    // Example: SQLITE_CONSTRAINT (19) gives -2147217900 + 19 = -2147217881.
    default: return -2147217900 + (rc & 0xFF); // provider-style numbers for statement errors
    }
}

// Out of room for the file: SQLite says SQLITE_FULL when a write finds no room, and passes the
// system's error on when a sync or a resize finds none.
bool isDiskFull(sqlite3 *db, int rc)
{
    if ((rc & 0xFF) == SQLITE_FULL)
        return true;
    // The system error is asked for only for I/O errors on a live handle; otherwise none is
    // assumed.
    const int system = db && (rc & 0xFF) == SQLITE_IOERR ? sqlite3_system_errno(db) : 0;
    return system == ENOSPC || system == EDQUOT;
}

// A failure as every other message says it: busy after the wait and a full disk in words of our
// own, naming the file; others with SQLite's text.
DbError sqliteFailure(sqlite3 *db, int rc, const QString &path)
{
    // Disk full is tested first, because it can arrive as SQLITE_IOERR, which the busy test would
    // not catch.
    if (isDiskFull(db, rc))
        return DbError(ErrorNumber::DiskFull, DiskFullText(path));
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        return DbError(DbErrorNumber::FileLocked, FileBusyText(path));
    return DbError(errorNumber(rc), errorText(db, rc));
}

[[noreturn]] void currencyOverflow() { throw DbError(ErrorNumber::Overflow, QStringLiteral("溢出")); }

// Ten-thousandths of a number or a decimal text ("12.5", "-3", "1e15"), rounded half away from
// zero at the fifth decimal as the currency type keeps four; no value when it is no number.
// Values beyond the type's range raise the overflow error.
std::optional<qint64> currencyScaled(const QVariant &v)
{
    QByteArray text;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            currencyOverflow();
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, d); // the shortest text that reads back as d
        text = QByteArray(buf, static_cast<qsizetype>(res.ptr - buf));
        break;
    }
    // A boolean is no amount and is passed on unconverted.
    case QMetaType::Bool: return std::nullopt;
    // Anything else is parsed from its trimmed text; characters Latin-1 cannot hold become '?',
    // where the number ends.
    default: text = v.toString().trimmed().toLatin1();
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    QByteArray digits;
    int exponent = 0; // value = digits x 10^exponent
    bool any = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros are not kept, so digits holds only significant figures, while a zero
            // after the point still lowers the exponent. Example: "0.05" gives digits "5" and
            // exponent -2.
            if (!digits.isEmpty() || c != '0')
                digits += c;
            if (point)
                --exponent;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Text with no figure at all ("", ".", "-") is no number.
    if (!any)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        bool ok = false;
        const int e = text.mid(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        // Zero with any exponent is zero, and the exponent's size is not checked then.
        if (digits.isEmpty())
            return qint64(0);
        // Above 40 the amount is surely out of range. Clamping below at -100 keeps the addition
        // from overflowing, and the amount then rounds to zero.
        if (e > 40)
            currencyOverflow();
        exponent += std::max(e, -100);
    } else if (i < text.size()) {
        // Characters after the number mean no number: "12abc" has no value.
        return std::nullopt;
    }
    if (digits.isEmpty())
        return qint64(0);
    // Ten-thousandths: shift four places, then drop (and round on) what lies below.
    exponent += 4;
    // Example: "12.34565" gives digits 1234565 and exponent -5; with the shift the exponent is -1,
    // keep is 6, and the dropped 5 rounds up to 123457, that is 12.3457.
    bool roundUp = false;
    if (exponent < 0) {
        const qsizetype keep = digits.size() + exponent;
        // keep == 0 means the first dropped figure is the leading one: 0.00005 rounds to 1. A
        // negative keep means everything is below half a unit.
        roundUp = keep >= 0 && digits[keep] >= '5';
        digits = keep > 0 ? digits.left(keep) : QByteArray();
        exponent = 0;
    }
    // More than 19 figures cannot fit in 64 bits. Exactly 19 may fit, and the loop below checks
    // that.
    if (digits.size() + exponent > 19)
        currencyOverflow();
    digits += QByteArray(exponent, '0');
    quint64 magnitude = 0;
    for (char c : digits) {
        const quint64 next = magnitude * 10 + static_cast<quint64>(c - '0');
        if (magnitude > (std::numeric_limits<quint64>::max() - 9) / 10)
            currencyOverflow();
        magnitude = next;
    }
    magnitude += roundUp ? 1 : 0;
    // The negative side reaches one further, to qint64's minimum.
    const quint64 limit =
        negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        currencyOverflow();
    // 0 - magnitude wraps in unsigned arithmetic, so the minimum converts without signed overflow.
    return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
}

// A currency column holds amounts as plain numbers, so that bound values, literals, comparisons
// and sums in SQL see the amount itself: whole amounts as integers, others as the double nearest
// to the exact decimal, which gives the decimal back while it has at most 15 significant digits.
QVariant currencyStorage(qint64 scaled)
{
    // Example: 120000 (12) is stored as the integer 12, while 125000 (12.5) goes on to the double
    // path.
    if (scaled % 10000 == 0)
        return QVariant(qlonglong(scaled / 10000));
    // More figures than a double keeps: refused rather than stored with other digits.
    constexpr qint64 exactLimit = 1'000'000'000'000'000; // 10^11 in ten-thousandths
    // Below 10^15 ten-thousandths an amount has at most 15 figures, which a double gives back
    // exactly.
    if (scaled >= exactLimit || scaled <= -exactLimit)
        currencyOverflow();
    const quint64 magnitude = scaled < 0 ? 0 - static_cast<quint64>(scaled) : static_cast<quint64>(scaled);
    // Example: -12345 becomes "-1.2345", which is then parsed to the nearest double.
    const QByteArray text = (scaled < 0 ? QByteArray("-") : QByteArray()) + QByteArray::number(magnitude / 10000) + '.'
                            + QByteArray::number(magnitude % 10000).rightJustified(4, '0');
    double d = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), d);
    return QVariant(d);
}

// The decimal text of a stored amount: four decimals at most, no trailing zeros.
QString currencyText(const QVariant &raw)
{
    // Whole amounts from currencyStorage are integers and print as they are.
    if (raw.typeId() == QMetaType::LongLong)
        return QString::number(raw.toLongLong());
    char buf[400];
    // Four fixed decimals round the double back to the decimal it was made from. Example: 12.5
    // prints "12.5000", then is trimmed to "12.5".
    const auto res = std::to_chars(buf, buf + sizeof buf, raw.toDouble(), std::chars_format::fixed, 4);
    if (res.ec != std::errc())
        return QString::number(raw.toDouble(), 'g', 17);
    QString s = QString::fromLatin1(buf, static_cast<qsizetype>(res.ptr - buf));
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative prints "-0.0000", which trimming leaves as "-0".
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

} // namespace

namespace sqlvalue {

QVariant FromStorage(const QVariant &raw, const QString &declType)
{
    if (raw.isNull())
        return raw;
    // Matched by prefix on the upper-cased declared type, so "bit" and "CURRENCY" followed by
    // anything both match.
    const QString t = declType.trimmed().toUpper();
    if (t.startsWith(u"BIT")) {
        if (raw.typeId() == QMetaType::QString) {
            // A text that reached the column through a plain statement.
            const QString s = raw.toString().trimmed();
            // Text counts as true when it says true in any case or reads as a non-zero integer;
            // "abc" is false.
            return QVariant(s.compare(u"true", Qt::CaseInsensitive) == 0 || (s.toLongLong() != 0));
        }
        // Other stored values are true when their integer value is not zero.
        return QVariant(raw.toLongLong() != 0);
    }
    if (t.startsWith(u"CURRENCY")) {
        if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Double)
            return QVariant(currencyText(raw));
        return raw; // text that was stored unconverted
    }
    return raw;
}

QVariant ToStorage(const QVariant &value, const QString &declType)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    const QString t = declType.trimmed().toUpper();
    if (t.startsWith(u"BIT")) {
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // Only "true" (any case), "1" and "-1" become 1; any other text, "yes" or "2"
            // included, becomes 0.
            return QVariant(qlonglong(s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"-1" || s == u"1"));
        }
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    }
    if (t.startsWith(u"CURRENCY")) {
        if (auto scaled = currencyScaled(value))
            return currencyStorage(*scaled);
        // A value that is no amount is stored as given; an out-of-range amount has already thrown.
        return value;
    }
    // Booleans in text columns are stored as the same words SqlStatement::text gives for a
    // boolean.
    if (value.typeId() == QMetaType::Bool && (t.startsWith(u"VARCHAR") || t.startsWith(u"LONGTEXT")))
        return QVariant(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    return value;
}

} // namespace sqlvalue

// ---- SqlConnection ----

std::unique_ptr<SqlConnection> SqlConnection::openWithFlags(const QString &path, int flags, bool probe)
{
    // Checked here, so a missing file raises FileNotFound with its path before SQLite is involved.
    if (!(flags & SQLITE_OPEN_CREATE) && !QFileInfo(path).isFile())
        throw DbError(DbErrorNumber::FileNotFound, QStringLiteral("找不到文件 '%1'。").arg(path));
    sqlite3 *db = nullptr;
    // NOMUTEX leaves locking to the caller: each connection must be used by one thread at a time.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = errorText(db, rc);
        const bool full = isDiskFull(db, rc);
        // sqlite3_open_v2 may return a handle even when it fails; it is closed only after its
        // message is read.
        sqlite3_close_v2(db);
        if (full)
            throw DbError(ErrorNumber::DiskFull, DiskFullText(path));
        throw DbError(errorNumber(rc), msg + QStringLiteral(" (") + path + QLatin1Char(')'));
    }
    // Owned from here on, so any throw below closes the handle through the destructor.
    std::unique_ptr<SqlConnection> conn(new SqlConnection(db, path));
    sqlite3_busy_timeout(db, kBusyWaitMilliseconds);
    // Turned on so the checks elsewhere, which mask with 0xFF, see extended codes.
    sqlite3_extended_result_codes(db, 1);
    RegisterChineseCollation(db);
    const QByteArray keySql = keyPragma();
    // The key must be set before anything reads the file.
    if (sqlite3_exec(db, keySql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(DbErrorNumber::NotADatabase, QStringLiteral("无法打开数据库。"));
    if (probe) {
        // The key is only checked when the file is first read: read it now.
        const int prc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (prc != SQLITE_OK) {
            // A file another process holds is reported as busy, not as a wrong key.
            if ((prc & 0xFF) == SQLITE_BUSY || (prc & 0xFF) == SQLITE_LOCKED)
                throw DbError(DbErrorNumber::FileLocked, FileBusyText(path));
            throw DbError(DbErrorNumber::NotADatabase,
                          QStringLiteral("不可识别的数据库格式或密码无效。(%1)").arg(path));
        }
    }
    return conn;
}

std::unique_ptr<SqlConnection> SqlConnection::open(const QString &path)
{
    return openWithFlags(path, SQLITE_OPEN_READWRITE, true);
}

std::unique_ptr<SqlConnection> SqlConnection::create(const QString &path)
{
    // Refused even for an empty file: create never takes over an existing path.
    if (QFileInfo::exists(path))
        throw DbError(DbErrorNumber::NotADatabase, QStringLiteral("文件已存在。(%1)").arg(path));
    // A new file has nothing yet to check the key against, so no probe.
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

std::unique_ptr<SqlConnection> SqlConnection::createInMemory()
{
    return openWithFlags(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

SqlConnection::~SqlConnection()
{
    // sqlite3_close_v2 defers the close until any statements still open are finalized.
    if (db_)
        sqlite3_close_v2(db_);
}

void SqlConnection::resetKeyCache()
{
    const QMutexLocker lock(&keyCacheMutex());
    // The next keyPragma() derives the key afresh.
    keyCache() = KeyCache();
}

void SqlConnection::raise(int rc) const { throw sqliteFailure(db_, rc, path_); }

QString QuoteSqlName(const QString &name)
{
    QString n = name;
    // Doubling embedded quotes makes any name one quoted identifier: a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void SqlConnection::execute(const QString &sql, const QVariantList &params)
{
    SqlStatement st(*this, sql);
    st.bind(params);
    // Stepped to the end, so a statement that returns rows still runs completely.
    while (st.step()) {
    }
}

void SqlConnection::executeScript(const QString &sql)
{
    // Runs each statement of the text in turn and stops at the first failure; there are no
    // parameters and no currency conversion.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc);
}

QVariant SqlConnection::selectValue(const QString &sql, const QVariantList &params)
{
    SqlStatement st(*this, sql);
    st.bind(params);
    // Only the first column of the first row, untyped; no row gives a null QVariant.
    return st.step() ? st.value(0) : QVariant();
}

void SqlConnection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

void SqlConnection::attach(const QString &path, const QString &alias)
{
    // The key clause takes the raw key as the key pragma does: PRAGMA key = "x'…'".
    const QByteArray pragma = keyPragma();
    // Takes everything from the first quote on, the quoted x'…' literal, for ATTACH's KEY clause.
    const QByteArray key = pragma.mid(pragma.indexOf('"'));
    // The path is bound and the alias quoted; the attached file uses the same key as the main one.
    execute(QStringLiteral("ATTACH DATABASE ? AS %1 KEY %2").arg(QuoteSqlName(alias), QString::fromLatin1(key)),
            {path});
}

qint64 SqlConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int SqlConnection::changes() const { return sqlite3_changes(db_); }

// IMMEDIATE takes the write lock at once, so a busy file fails here, after the busy wait, rather
// than at the first write.
void SqlConnection::beginTransaction() { execute(QStringLiteral("BEGIN IMMEDIATE")); }

void SqlConnection::commit() { execute(QStringLiteral("COMMIT")); }

void SqlConnection::rollback()
{
    // Runs only while a transaction is open, so calling it with none does nothing; the result is
    // not checked.
    if (inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Autocommit being off means a transaction is open.
bool SqlConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

QStringList SqlConnection::columnNames(const QString &table)
{
    QStringList names;
    SqlStatement st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(QuoteSqlName(table)));
    // table_info's second column is the name; an unknown table gives an empty list.
    while (st.step())
        names << st.value(1).toString();
    return names;
}

QString SqlConnection::declaredType(const QString &table, const QString &column, const QString &schema)
{
    const QString prefix = schema.isEmpty() ? QString() : QuoteSqlName(schema) + QLatin1Char('.');
    SqlStatement st(*this, QStringLiteral("PRAGMA %1table_info(%2)").arg(prefix, QuoteSqlName(table)));
    while (st.step()) {
        // Compared case-insensitively, as SQLite compares names; an unknown column gives an empty
        // type.
        if (st.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return st.value(2).toString();
    }
    return {};
}

void SqlConnection::addColumn(const QString &table, const QString &column, const QString &declaredType,
                              const QString &defaultValue, const QString &schema)
{
    const QString prefix = schema.isEmpty() ? QString() : QuoteSqlName(schema) + QLatin1Char('.');
    QString sql = QStringLiteral("ALTER TABLE %1%2 ADD COLUMN %3 %4")
                      .arg(prefix, QuoteSqlName(table), QuoteSqlName(column), declaredType);
    // The default goes in as SQL text, not bound, so callers pass a literal.
    if (!defaultValue.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + defaultValue;
    execute(sql);
}

namespace {

// The function a statement calls, and the one it stands for.
void callTextFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The user data is the SqlTextFunction held in functions_ under this name.
    const auto *function = static_cast<const SqlTextFunction *>(sqlite3_user_data(context));
    try {
        const QByteArray result = (*function)(SqlArgument(argv[0]));
        // SQLITE_TRANSIENT makes SQLite copy the result before the local array is released.
        sqlite3_result_text64(context, result.constData(), static_cast<sqlite3_uint64>(result.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8);
    } catch (const std::exception &e) {
        // Exceptions must not pass through SQLite's C frames; they become the statement's error
        // instead.
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "function failed", -1);
    }
}

} // namespace

void SqlConnection::defineFunction(const QString &name, SqlTextFunction function)
{
    const QByteArray utf8 = name.toUtf8();
    int rc = SQLITE_OK;
    if (!function) {
        // With no callbacks the name is unregistered; the held function is dropped after that.
        rc = sqlite3_create_function_v2(db_, utf8.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
        functions_.erase(name);
    } else {
        auto held = std::make_unique<SqlTextFunction>(std::move(function));
        // Registered as deterministic, so SQLite may reuse results and allow the function in index
        // expressions.
        rc = sqlite3_create_function_v2(db_, utf8.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, held.get(),
                                        callTextFunction, nullptr, nullptr, nullptr);
        // Stored only on success; assigning drops any earlier function for the name after SQLite
        // has taken the new one.
        if (rc == SQLITE_OK)
            functions_[name] = std::move(held);
    }
    if (rc != SQLITE_OK)
        raise(rc);
}

// SQLite cannot change a column's type in place: rebuild the table with the new declared
// type, inside one transaction so a failure leaves the old table as it was.
void SqlConnection::changeColumnType(const QString &table, const QString &column, const QString &declaredType)
{
    struct Col {
        QString name, type, dflt;
        bool notnull = false;
        int pk = 0;
    };
    QList<Col> cols;
    {
        SqlStatement st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(QuoteSqlName(table)));
        // table_info columns: 1 name, 2 type, 3 notnull, 4 default text, 5 position in the primary
        // key.
        while (st.step())
            cols.append({st.value(1).toString(), st.value(2).toString(), st.value(4).toString(),
                         st.value(3).toInt() != 0, st.value(5).toInt()});
    }
    if (cols.isEmpty())
        throw DbError(DbErrorNumber::TableNotFound, QStringLiteral("找不到表 '%1'。").arg(table));
    bool found = false;
    // Every column whose name matches without regard to case gets the new type.
    for (auto &c : cols)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
            c.type = declaredType;
            found = true;
        }
    if (!found)
        throw DbError(DbErrorNumber::ColumnNotFound, QStringLiteral("找不到字段 '%1'。").arg(column));

    bool autoinc = false;
    {
        SqlStatement st(*this, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"));
        st.bind({table});
        // AUTOINCREMENT shows only in the table's CREATE text, so it is looked for there.
        if (st.step())
            autoinc = st.value(0).toString().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
    }
    // The table's indexes go with the old table; they are made again on the new one.
    QStringList indexes;
    {
        // Indexes without CREATE text are made by SQLite itself and are not copied.
        SqlStatement st(*this, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=? "
                                              "AND sql IS NOT NULL"));
        st.bind({table});
        while (st.step())
            indexes << st.value(0).toString();
    }
    QStringList defs, names;
    for (const auto &c : cols) {
        QString d = QuoteSqlName(c.name) + QLatin1Char(' ') + c.type;
        // The declared type leaves out the collation: keep the column's own (text compares
        // without regard to case).
        const char *collation = nullptr;
        // The collation is read from the old table while it still exists; a type that names its
        // own COLLATE keeps that one.
        if (!c.type.contains(u"COLLATE", Qt::CaseInsensitive)
            && sqlite3_table_column_metadata(db_, nullptr, table.toUtf8().constData(), c.name.toUtf8().constData(),
                                             nullptr, &collation, nullptr, nullptr, nullptr)
                   == SQLITE_OK
            && collation && qstricmp(collation, "BINARY") != 0)
            d += QStringLiteral(" COLLATE ") + QString::fromUtf8(collation);
        // The primary key comes from table_info's pk unless the type text already says PRIMARY.
        if (c.pk && autoinc && !c.type.contains(u"PRIMARY", Qt::CaseInsensitive))
            d += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        else if (c.pk && !c.type.contains(u"PRIMARY", Qt::CaseInsensitive))
            d += QStringLiteral(" PRIMARY KEY");
        if (c.notnull)
            d += QStringLiteral(" NOT NULL");
        // table_info gives the default as SQL text, so it goes back in as written.
        if (!c.dflt.isEmpty())
            d += QStringLiteral(" DEFAULT ") + c.dflt;
        defs << d;
        names << QuoteSqlName(c.name);
    }
    // Example: table Units is rebuilt as "__rz_rebuild_Units", then renamed to "Units".
    const QString tmp = QuoteSqlName(QStringLiteral("__rz_rebuild_") + table);
    const QString q = QuoteSqlName(table);
    // Inside a caller's transaction the rebuild joins it, and the caller decides on commit or
    // rollback.
    const bool own = !inTransaction();
    if (own)
        beginTransaction();
    try {
        execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(tmp, defs.join(QStringLiteral(", "))));
        // Columns are copied by name in one statement; values take the new column's type affinity
        // as they are inserted.
        execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(tmp, names.join(u','), q));
        execute(QStringLiteral("DROP TABLE %1").arg(q));
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, q));
        // Dropping the old table took its indexes with it; their CREATE text names the table, so
        // they now apply to the renamed one.
        for (const QString &index : indexes)
            execute(index);
        if (own)
            commit();
    } catch (...) {
        if (own)
            rollback();
        // A failure inside a caller's transaction is rethrown without a rollback, which is left to
        // the caller.
        throw;
    }
}

// ---- SqlStatement ----

SqlStatement::SqlStatement(SqlConnection &conn, const QString &sql) : conn_(conn)
{
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is prepared; whatever follows it is ignored.
    const int rc = sqlite3_prepare_v2(conn.handle(), text.constData(), static_cast<int>(text.size()), &stmt_, nullptr);
    // raise throws from the constructor, so no object exists and the destructor never runs.
    if (rc != SQLITE_OK)
        conn.raise(rc);
}

// Finalizing a null statement does nothing.
SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

void SqlStatement::bind(const QVariantList &params, const QStringList &declaredTypes)
{
    // Bound bytes stay alive in held_ until the next bind or the statement's end, so SQLite need
    // not copy them: a template's background picture is a megabyte.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    // held_ is cleared only after the statement is reset and its bindings cleared, so no binding
    // still points into freed bytes. The reset is needed because a statement in mid-step takes no
    // new bindings.
    held_.clear();
    held_.reserve(static_cast<std::size_t>(params.size()));
    // With no types given, the currency columns of the statement's target table are looked up once
    // and cached. When there are none, the list is empty and nothing is converted.
    const QStringList &types = declaredTypes.isEmpty() && !params.isEmpty() ? storedAmountTypes() : declaredTypes;
    for (int i = 0; i < params.size(); ++i) {
        // Parameters past the end of the types list are bound as given.
        QVariant v = i < types.size() ? sqlvalue::ToStorage(params[i], types[i]) : params[i];
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt_, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: rc = sqlite3_bind_int(stmt_, idx, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort: rc = sqlite3_bind_int64(stmt_, idx, v.toLongLong()); break;
            // Values above qint64's maximum wrap to negative numbers.
            case QMetaType::ULongLong: rc = sqlite3_bind_int64(stmt_, idx, static_cast<qint64>(v.toULongLong())); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt_, idx, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray &b = held_.emplace_back(v.toByteArray());
                rc = sqlite3_bind_blob64(stmt_, idx, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                         SQLITE_STATIC);
                break;
            }
            // Every other type, dates included, is bound as its toString() text in UTF-8.
            default: {
                const QByteArray &s = held_.emplace_back(v.toString().toUtf8());
                rc = sqlite3_bind_text64(stmt_, idx, s.constData(), static_cast<sqlite3_uint64>(s.size()),
                                         SQLITE_STATIC, SQLITE_UTF8);
            }
            }
        }
        if (rc != SQLITE_OK)
            conn_.raise(rc);
    }
}

const QStringList &SqlStatement::storedAmountTypes()
{
    if (storedAmountTypes_)
        return *storedAmountTypes_;
    // Emplaced before the lookup, so a statement without currency columns is looked up once and
    // keeps an empty list.
    storedAmountTypes_.emplace();
    sqlite3 *db = conn_.handle();
    auto tableColumns = [this](const QString &table) { return conn_.columnNames(table); };
    // Its result is read as a table name plus one column name per parameter position; an empty
    // column leaves that parameter unconverted.
    const StoredParameters stored = StoredColumnsOfParameters(QString::fromUtf8(sqlite3_sql(stmt_)), tableColumns);
    if (stored.table.isEmpty())
        return *storedAmountTypes_;
    const QByteArray table = stored.table.toUtf8();
    QStringList types;
    bool any = false;
    for (const QString &column : stored.columns) {
        const char *declared = nullptr;
        QString type;
        if (!column.isEmpty()
            && sqlite3_table_column_metadata(db, nullptr, table.constData(), column.toUtf8().constData(), &declared,
                                             nullptr, nullptr, nullptr, nullptr)
                   == SQLITE_OK
            && declared && QString::fromUtf8(declared).trimmed().startsWith(u"CURRENCY", Qt::CaseInsensitive)) {
            type = QString::fromUtf8(declared);
            any = true;
        }
        types << type;
    }
    // The list is kept only if some column is a currency column; otherwise it stays empty and
    // bind() converts nothing.
    if (any)
        *storedAmountTypes_ = types;
    return *storedAmountTypes_;
}

bool SqlStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // raise always throws, so no value is needed after it.
    conn_.raise(rc);
}

void SqlStatement::reset() { sqlite3_reset(stmt_); }

int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_); }

QString SqlStatement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }

int SqlStatement::columnIndex(const QString &name) const
{
    // A linear, case-insensitive search: the first match wins, and -1 means none.
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SqlStatement::columnDeclType(int i) const
{
    // Expressions have no declared type; typedValue then leaves their values unconverted.
    const char *t = sqlite3_column_decltype(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
}

QString SqlStatement::columnTable(int i) const
{
    const char *t = sqlite3_column_table_name(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
}

QString SqlStatement::columnOrigin(int i) const
{
    const char *t = sqlite3_column_origin_name(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
}

QVariant SqlStatement::value(int i) const
{
    // Returns the stored form; typedValue applies the declared type on top of it.
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(stmt_, i);
        // An empty blob may give a null pointer; with size 0 that yields an empty array.
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(stmt_, i)));
    }
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i));
        // Text is taken with its byte count, so embedded NUL characters survive.
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)));
    }
    }
}

QVariant SqlStatement::typedValue(int i) const { return sqlvalue::FromStorage(value(i), columnDeclType(i)); }

QString SqlStatement::text(int i) const
{
    const QVariant v = typedValue(i);
    if (v.isNull())
        return {};
    // Booleans come out as True or False, the same words ToStorage writes to text columns.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

bool SqlStatement::isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

// Uses SQLite's own conversion: text and doubles are coerced, and null gives 0.
qint64 SqlStatement::integer(int i) const { return sqlite3_column_int64(stmt_, i); }

// The view points into SQLite's buffer and is valid only until the next step, reset or other
// conversion of this column.
QByteArrayView SqlStatement::utf8(int i) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i));
    return QByteArrayView(p, sqlite3_column_bytes(stmt_, i));
}

// ---- SqlArgument ----

namespace {
sqlite3_value *argumentValue(void *value) { return static_cast<sqlite3_value *>(value); }
} // namespace

bool SqlArgument::isText() const { return sqlite3_value_type(argumentValue(value_)) == SQLITE_TEXT; }

QByteArrayView SqlArgument::utf8() const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argumentValue(value_)));
    return QByteArrayView(p, sqlite3_value_bytes(argumentValue(value_)));
}

QString SqlArgument::text() const
{
    switch (sqlite3_value_type(argumentValue(value_))) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(argumentValue(value_)));
    // Doubles take QVariant's text for them.
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(argumentValue(value_))).toString();
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_value_blob(argumentValue(value_)));
        // Blob bytes are read as UTF-8 text.
        return QString::fromUtf8(bytes, sqlite3_value_bytes(argumentValue(value_)));
    }
    default: return QString::fromUtf8(utf8());
    }
}

// ---- SqlTransaction, SqlSavepoint ----

SqlTransaction::SqlTransaction(SqlConnection &conn) : conn_(conn) { conn_.beginTransaction(); }

SqlTransaction::~SqlTransaction()
{
    // A transaction that was never committed rolls back when it leaves scope, by an exception too.
    if (!done_)
        conn_.rollback();
}

void SqlTransaction::commit()
{
    // done_ is set only after the commit succeeds; if the commit throws, the destructor still
    // rolls back.
    conn_.commit();
    done_ = true;
}

SqlSavepoint::SqlSavepoint(SqlConnection &conn, const QString &name) : conn_(conn), name_(QuoteSqlName(name))
{
    // A savepoint opens a transaction itself when none is open, and savepoints nest.
    conn_.execute(QStringLiteral("SAVEPOINT ") + name_);
}

SqlSavepoint::~SqlSavepoint()
{
    if (done_)
        return;
    // The destructor must not throw, so an AppError from the rollback is caught and dropped.
    try {
        rollBack();
    } catch (const AppError &) {
        // The transaction it stood in has gone already.
    }
}

void SqlSavepoint::release()
{
    // done_ is set first, so a failed release is not followed by a rollback attempt in the
    // destructor.
    done_ = true;
    conn_.execute(QStringLiteral("RELEASE ") + name_);
}

void SqlSavepoint::rollBack()
{
    done_ = true;
    conn_.execute(QStringLiteral("ROLLBACK TO ") + name_);
    // ROLLBACK TO leaves the savepoint open, and RELEASE then removes it, so the savepoint ends
    // either way.
    conn_.execute(QStringLiteral("RELEASE ") + name_);
}

} // namespace rz
