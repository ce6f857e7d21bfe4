#include "shared/unit_table.h"

#include "platform/chinese_collation.h"
#include "platform/sql_connection.h"
#include "shared/unit_numbering.h"

#include <array>

namespace rz {

namespace {

QString selectionWhere(const UnitSelection &selection, QVariantList &params)
{
    if (selection.field.isEmpty())
        return QString();
    params << QVariant(QLatin1Char('%') + selection.text + QLatin1Char('%'));
    return QStringLiteral(" WHERE %1 LIKE ?").arg(QuoteSqlName(selection.field));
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
        quoted << QuoteSqlName(c);
    SqlStatement from(conn,
                      QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QLatin1Char(',')), QuoteSqlName(fromTable)));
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
        ++count;
    }
    return count;
}

namespace {

// The pinyin of a name, with the last one kept: a statement asks for the same row's twice.
struct RestoredPinyin {
    const std::function<QString(const QString &)> &pinyinOf;
    QByteArray lastName;
    QByteArray lastInitials;
};

// The two functions on the connection while it lives: a value of a backup's unit as the copy
// stores it (the text a read of it gives, NULL as ""), and the pinyin of a name.
class RestoredUnitFunctions {
public:
    RestoredUnitFunctions(SqlConnection &conn, const std::function<QString(const QString &)> &pinyinOf)
        : conn_(conn), pinyin_{pinyinOf, {}, {}}
    {
        conn_.defineFunction(QStringLiteral("rz_restored_text"),
                             [](const SqlArgument &value) { return value.text().toUtf8(); });
        conn_.defineFunction(QStringLiteral("rz_restored_pinyin"), [this](const SqlArgument &name) {
            if (!name.isText())
                return pinyin_.pinyinOf(name.text()).toUtf8();
            if (name.utf8() != pinyin_.lastName) {
                pinyin_.lastName = name.utf8().toByteArray();
                pinyin_.lastInitials = pinyin_.pinyinOf(QString::fromUtf8(pinyin_.lastName)).toUtf8();
            }
            return pinyin_.lastInitials;
        });
    }
    ~RestoredUnitFunctions()
    {
        for (const char *name : {"rz_restored_text", "rz_restored_pinyin"}) {
            try {
                conn_.defineFunction(QString::fromLatin1(name), nullptr);
            } catch (const AppError &) {
                // Still defined: it goes with the connection.
            }
        }
    }
    RestoredUnitFunctions(const RestoredUnitFunctions &) = delete;
    RestoredUnitFunctions &operator=(const RestoredUnitFunctions &) = delete;

private:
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
        SqlStatement columns(conn, QStringLiteral("PRAGMA index_info(%1)").arg(QuoteSqlName(name)));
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
        const QString q = QuoteSqlName(c);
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
        const QString q = QuoteSqlName(c);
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
        conn.execute(QStringLiteral("UPDATE khxx SET %1 WHERE %2")
                         .arg(settling.converted.join(QStringLiteral(", ")), settling.notText));
    if (survey.toChange == 0)
        return;
    // Units carry the day they were added, so most rows change here as a rule: the indexes every
    // changed row rewrites are then made again once, instead.
    QList<std::pair<QString, QString>> remade;
    if (survey.toChange * 4 > survey.units) {
        remade = indexesEveryChangeRewrites(conn);
        for (const auto &[name, sql] : std::as_const(remade))
            conn.execute(QStringLiteral("DROP INDEX %1").arg(QuoteSqlName(name)));
    }
    conn.execute(
        QStringLiteral("UPDATE khxx SET %1 WHERE %2").arg(settling.sets.join(QStringLiteral(", ")), settling.differs));
    for (const auto &[name, sql] : std::as_const(remade))
        conn.execute(sql);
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
        SqlStatement st(conn, QStringLiteral("PRAGMA index_xinfo(%1)").arg(QuoteSqlName(name)));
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
