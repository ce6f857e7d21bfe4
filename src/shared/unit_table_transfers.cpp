#include "shared/unit_table.h"

#include "platform/chinese_collation.h"
#include "platform/jet_sql.h"
#include "platform/sql_connection.h"
#include "shared/unit_numbering.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <array>

namespace rz {

namespace {

QString selectionWhere(const UnitSelection &selection, QVariantList &params)
{
    if (selection.field.isEmpty())
        return QString();
    params << QVariant(QLatin1Char('%') + selection.text + QLatin1Char('%'));
    return QStringLiteral(" WHERE %1 LIKE ?").arg(jet::QuoteIdentifier(selection.field));
}

// The columns an imported unit fills, in table order; PYM is computed from the name.
constexpr std::array<const char *, 20> kTransferredColumns{"BH",   "DWMC", "DWJC", "LXDZ", "YZBM", "LXR", "YHSJ",
                                                           "YHDH", "FAX",  "SF",   "DS",   "WEB",  "BZ",  "KH",
                                                           "GYS",  "KHYH", "ZH",   "PYM",  "GJ",   "QZ"};

} // namespace

qint64 CountSelectedUnits(SqlConnection &conn, const UnitSelection &selection)
{
    QVariantList params;
    SqlStatement st(conn, QStringLiteral("SELECT count(*) FROM khxx") + selectionWhere(selection, params));
    st.bind(params);
    return st.step() ? st.value(0).toLongLong() : 0;
}

void ForEachSelectedUnit(SqlConnection &conn, const UnitSelection &selection,
                         const std::function<void(const QStringList &columns)> &columns,
                         const std::function<void(const QVariantList &values)> &row)
{
    QVariantList params;
    const QString where = selectionWhere(selection, params);
    // rowid settles ties, so units of one short name keep the order they were added in.
    SqlStatement st(conn, QStringLiteral("SELECT * FROM khxx%1 ORDER BY DWJC COLLATE %2, rowid")
                              .arg(where, QLatin1String(ChineseCollationName)));
    st.bind(params);
    QStringList names;
    for (int i = 0; i < st.columnCount(); ++i)
        names << st.columnName(i);
    columns(names);
    QVariantList values;
    while (st.step()) {
        values.clear();
        for (int i = 0; i < names.size(); ++i)
            values << st.value(i);
        row(values);
    }
}

QStringList InsertNewUnits(SqlConnection &conn, const QList<UnitRecord> &units,
                           const std::function<void(qsizetype done)> &progress)
{
    QStringList names;
    for (const char *c : kTransferredColumns)
        names << QLatin1String(c);
    SqlStatement st(conn, QStringLiteral("INSERT INTO khxx (%1) VALUES (%2)")
                              .arg(names.join(QLatin1Char(',')),
                                   QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    QStringList numbers;
    QString number = HighestCustomerNumber(conn);
    for (qsizetype i = 0; i < units.size(); ++i) {
        number = CustomerNumberAfter(number);
        const UnitRecord &u = units.at(i);
        st.bind({number,         u.name, u.shortName, u.address,    u.postCode, u.contact, u.mobile,
                 u.telephone,    u.fax,  u.province,  u.city,       u.web,      u.remark,  u.customerFlag,
                 u.supplierFlag, u.bank, u.account,   u.pinyinCode, u.country,  u.district});
        while (st.step()) {
        }
        sqlite3_reset(st.get());
        numbers << number;
        if (progress)
            progress(i + 1);
    }
    return numbers;
}

QStringList BackupUnitColumns(bool withCountry)
{
    QStringList columns;
    for (const char *c : kTransferredColumns)
        columns << QLatin1String(c);
    columns.removeOne(QStringLiteral("PYM"));
    if (!withCountry) {
        columns.removeOne(QStringLiteral("GJ"));
        columns.removeOne(QStringLiteral("QZ"));
    }
    return columns;
}

qint64 CopyBackupUnits(SqlConnection &conn, const QString &fromTable, bool withCountry,
                       const std::function<QString(const QString &)> &pinyinOf)
{
    const QStringList read = BackupUnitColumns(withCountry);
    QStringList quoted;
    for (const QString &c : read)
        quoted << jet::QuoteIdentifier(c);
    SqlStatement from(
        conn, QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QLatin1Char(',')), jet::QuoteIdentifier(fromTable)));
    SqlStatement to(conn, QStringLiteral("INSERT INTO khxx (%1, PYM) VALUES (%2)")
                              .arg(quoted.join(QLatin1Char(',')),
                                   QStringList(read.size() + 1, QStringLiteral("?")).join(QLatin1Char(','))));
    qint64 count = 0;
    QVariantList values;
    while (from.step()) {
        values.clear();
        for (int i = 0; i < read.size(); ++i)
            values << from.value(i).toString(); // NULL becomes ""
        values << pinyinOf(values.at(1).toString());
        to.bind(values);
        while (to.step()) {
        }
        sqlite3_reset(to.get());
        ++count;
    }
    return count;
}

namespace {

// A value of a backup's unit as the copy stores it: the text a read of it gives, NULL as "".
QString restoredUnitText(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(value)).toString();
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_value_blob(value));
        return QString::fromUtf8(bytes, sqlite3_value_bytes(value));
    }
    default: {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
        return QString::fromUtf8(bytes, sqlite3_value_bytes(value));
    }
    }
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_result_text64(context, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

void restoredTextFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, restoredUnitText(argv[0]));
}

// The pinyin of a name, with the last one kept: a statement asks for the same row's twice.
struct RestoredPinyin {
    const std::function<QString(const QString &)> &pinyinOf;
    QByteArray lastName;
    QByteArray lastInitials;
};

void restoredPinyinFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *pinyin = static_cast<RestoredPinyin *>(sqlite3_user_data(context));
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        resultText(context, pinyin->pinyinOf(restoredUnitText(argv[0])));
        return;
    }
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArrayView name(bytes, sqlite3_value_bytes(argv[0]));
    if (name != pinyin->lastName) {
        pinyin->lastName = name.toByteArray();
        pinyin->lastInitials = pinyin->pinyinOf(QString::fromUtf8(name)).toUtf8();
    }
    sqlite3_result_text64(context, pinyin->lastInitials.constData(),
                          static_cast<sqlite3_uint64>(pinyin->lastInitials.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The two functions on the connection while it lives.
class RestoredUnitFunctions {
public:
    RestoredUnitFunctions(SqlConnection &conn, const std::function<QString(const QString &)> &pinyinOf)
        : conn_(conn), pinyin_{pinyinOf, {}, {}}
    {
        define("rz_restored_text", restoredTextFunction, nullptr);
        define("rz_restored_pinyin", restoredPinyinFunction, &pinyin_);
    }
    ~RestoredUnitFunctions()
    {
        for (const char *name : {"rz_restored_text", "rz_restored_pinyin"})
            sqlite3_create_function_v2(conn_.handle(), name, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
    }
    RestoredUnitFunctions(const RestoredUnitFunctions &) = delete;
    RestoredUnitFunctions &operator=(const RestoredUnitFunctions &) = delete;

private:
    void define(const char *name, void (*function)(sqlite3_context *, int, sqlite3_value **), void *data)
    {
        const int rc = sqlite3_create_function_v2(conn_.handle(), name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, data,
                                                  function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            conn_.raise(rc);
    }
    SqlConnection &conn_;
    RestoredPinyin pinyin_;
};

// The indexes of khxx that an UPDATE rewrites for every row it changes, whatever the column: the
// partial ones and those on expressions. Their names and statements, to make them again.
QList<std::pair<QString, QString>> indexesEveryChangeRewrites(SqlConnection &conn)
{
    QStringList names;
    {
        SqlStatement st(conn, QStringLiteral("PRAGMA index_list(khxx)"));
        while (st.step())
            if (st.columnCount() > 4 && st.value(4).toInt() != 0) // partial
                names << st.value(1).toString();
    }
    QList<std::pair<QString, QString>> indexes;
    SqlStatement st(conn, QStringLiteral("SELECT name, sql FROM sqlite_master "
                                         "WHERE type = 'index' AND tbl_name = 'khxx' AND sql IS NOT NULL"));
    while (st.step()) {
        const QString name = st.value(0).toString();
        bool onExpression = false;
        SqlStatement columns(conn, QStringLiteral("PRAGMA index_info(%1)").arg(jet::QuoteIdentifier(name)));
        while (columns.step())
            onExpression = onExpression || columns.value(1).toInt() < 0;
        if (onExpression || names.contains(name))
            indexes.append({name, st.value(1).toString()});
    }
    return indexes;
}

// The statements that settle a backup's own units, from the table's columns.
struct UnitSettling {
    QStringList converted; // SET: each written value but BH as a text
    QString notText;       // WHERE: a written value but BH is not a text
    QStringList sets;      // SET: PYM computed, the other columns as a new row has them
    QString differs;       // WHERE: PYM or another column differs from that
};

UnitSettling unitSettling(SqlConnection &conn, const QStringList &written)
{
    UnitSettling settling;
    // The columns have text affinity: a value is NULL, a text or a blob, and a blob sorts after
    // every text.
    QStringList notText;
    for (const QString &c : written) {
        if (c == QLatin1String("BH"))
            continue;
        const QString q = jet::QuoteIdentifier(c);
        settling.converted << QStringLiteral("%1 = rz_restored_text(%1)").arg(q);
        notText << QStringLiteral("%1 IS NULL OR %1 >= x''").arg(q);
    }
    settling.notText = notText.join(QStringLiteral(" OR "));
    QStringList differs;
    settling.sets << QStringLiteral("PYM = rz_restored_pinyin(DWMC)");
    SqlStatement st(conn, QStringLiteral("PRAGMA table_info(khxx)"));
    while (st.step()) {
        const QString c = st.value(1).toString();
        if (written.contains(c, Qt::CaseInsensitive) || c.compare(QLatin1String("PYM"), Qt::CaseInsensitive) == 0)
            continue;
        const QString q = jet::QuoteIdentifier(c);
        const QString fresh = st.value(4).isNull() ? QStringLiteral("NULL") : st.value(4).toString();
        settling.sets << QStringLiteral("%1 = %2").arg(q, fresh);
        differs << QStringLiteral("%1 IS NOT (%2)").arg(q, fresh);
    }
    differs << QStringLiteral("PYM IS NOT rz_restored_pinyin(DWMC) COLLATE BINARY");
    settling.differs = differs.join(QStringLiteral(" OR "));
    return settling;
}

} // namespace

BackupUnitsSurvey SurveyBackupUnits(SqlConnection &conn, bool withCountry,
                                    const std::function<QString(const QString &)> &pinyinOf)
{
    RestoredUnitFunctions functions(conn, pinyinOf);
    const UnitSettling settling = unitSettling(conn, BackupUnitColumns(withCountry));
    SqlStatement st(conn, QStringLiteral("SELECT count(*), sum(BH IS NULL OR BH >= x''), sum(%1), sum(%2) FROM khxx")
                              .arg(settling.notText, settling.differs));
    BackupUnitsSurvey survey;
    if (st.step()) {
        survey.units = st.value(0).toLongLong();
        survey.numbersAreTexts = st.value(1).toLongLong() == 0;
        survey.notTexts = st.value(2).toLongLong();
        survey.toChange = st.value(3).toLongLong();
    }
    return survey;
}

void SettleBackupUnits(SqlConnection &conn, bool withCountry, const std::function<QString(const QString &)> &pinyinOf,
                       const BackupUnitsSurvey &survey)
{
    RestoredUnitFunctions functions(conn, pinyinOf);
    const UnitSettling settling = unitSettling(conn, BackupUnitColumns(withCountry));
    // Values that are not texts are seldom: the few rows holding one are changed by themselves.
    if (survey.notTexts > 0)
        conn.executeNative(QStringLiteral("UPDATE khxx SET %1 WHERE %2")
                               .arg(settling.converted.join(QStringLiteral(", ")), settling.notText));
    if (survey.toChange == 0)
        return;
    // Units carry the day they were added, so most rows change here as a rule: the indexes every
    // changed row rewrites are then made again once, instead.
    QList<std::pair<QString, QString>> remade;
    if (survey.toChange * 4 > survey.units) {
        remade = indexesEveryChangeRewrites(conn);
        for (const auto &[name, sql] : std::as_const(remade))
            conn.executeNative(QStringLiteral("DROP INDEX %1").arg(jet::QuoteIdentifier(name)));
    }
    conn.executeNative(
        QStringLiteral("UPDATE khxx SET %1 WHERE %2").arg(settling.sets.join(QStringLiteral(", ")), settling.differs));
    for (const auto &[name, sql] : std::as_const(remade))
        conn.executeNative(sql);
}

bool UnitNumbersKeptUnique(SqlConnection &conn)
{
    QStringList unique;
    {
        SqlStatement st(conn, QStringLiteral("PRAGMA index_list(khxx)"));
        while (st.step())
            if (st.value(2).toInt() != 0 && (st.columnCount() <= 4 || st.value(4).toInt() == 0)) // unique, whole
                unique << st.value(1).toString();
    }
    for (const QString &name : std::as_const(unique)) {
        QStringList keys;
        SqlStatement st(conn, QStringLiteral("PRAGMA index_xinfo(%1)").arg(jet::QuoteIdentifier(name)));
        while (st.step())
            if (st.value(5).toInt() != 0) // a key column, not the rowid
                keys << st.value(2).toString() + QLatin1Char(' ') + st.value(4).toString().toUpper();
        if (keys == QStringList{QStringLiteral("BH NOCASE")})
            return true;
    }
    return false;
}

QString DuplicateUnitNumber(SqlConnection &conn)
{
    SqlStatement st(conn, QStringLiteral("SELECT BH FROM khxx GROUP BY BH COLLATE NOCASE HAVING count(*) > 1 LIMIT 1"));
    return st.step() ? st.value(0).toString() : QString();
}

} // namespace rz
