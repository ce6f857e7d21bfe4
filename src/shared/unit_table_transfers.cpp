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

qint64 StageBackupUnits(SqlConnection &backup, SqlConnection &staging, bool withCountry,
                        const std::function<QString(const QString &)> &pinyinOf)
{
    QStringList names;
    for (const char *c : kTransferredColumns)
        names << QLatin1String(c);
    // Untyped columns keep the texts as they are.
    staging.executeNative(QStringLiteral("CREATE TABLE khxx (%1)").arg(names.join(QLatin1Char(','))));
    const QStringList read = BackupUnitColumns(withCountry);
    QStringList quoted;
    for (const QString &c : read)
        quoted << jet::QuoteIdentifier(c);
    SqlStatement from(backup, QStringLiteral("SELECT %1 FROM khxx").arg(quoted.join(QLatin1Char(','))));
    SqlStatement to(staging, QStringLiteral("INSERT INTO khxx (%1, PYM) VALUES (%2)")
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

QString DuplicateStagedUnitNumber(SqlConnection &staging)
{
    SqlStatement st(staging,
                    QStringLiteral("SELECT BH FROM khxx GROUP BY BH COLLATE NOCASE HAVING count(*) > 1 LIMIT 1"));
    return st.step() ? st.value(0).toString() : QString();
}

void ReplaceUnitsFromStaging(SqlConnection &live)
{
    QStringList names;
    for (const char *c : kTransferredColumns)
        names << QLatin1String(c);
    const QString columns = names.join(QLatin1Char(','));
    // The indexes are made again once the rows are in: sorting once is faster than keeping them
    // in order row by row. All of it inside the caller's transaction.
    QStringList indexes, indexNames;
    {
        SqlStatement st(live, QStringLiteral("SELECT name, sql FROM main.sqlite_master "
                                             "WHERE type='index' AND tbl_name='khxx' AND sql IS NOT NULL"));
        while (st.step()) {
            indexNames << st.value(0).toString();
            indexes << st.value(1).toString();
        }
    }
    for (const QString &name : indexNames)
        live.executeNative(QStringLiteral("DROP INDEX main.%1").arg(jet::QuoteIdentifier(name)));
    live.executeNative(QStringLiteral("DELETE FROM main.khxx"));
    live.executeNative(
        QStringLiteral("INSERT INTO main.khxx (%1) SELECT %1 FROM staging.khxx ORDER BY rowid").arg(columns));
    for (const QString &sql : indexes)
        live.executeNative(sql);
}

} // namespace rz
