// Amounts bound into plain INSERT and UPDATE statements are converted and refused by the Currency
// column exactly as the recordset does it, and a refused amount leaves the table as it was.
#include "recordset.h"
#include "rz_test.h"

#include "platform/bound_columns.h"
#include "platform/sql_connection.h"

#include <limits>

using namespace rz;

namespace {

// A table with an amount column among others, on a fresh file.
std::unique_ptr<SqlConnection> amountTable(const test::TempProgramFolder &folder)
{
    auto conn = SqlConnection::create(folder.file(QStringLiteral("amounts.db")));
    conn->execute(QStringLiteral("CREATE TABLE Amounts (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "note VARCHAR(20) COLLATE NOCASE, JE CURRENCY)"));
    return conn;
}

// The amount of the row noted `note` as the recordset reads it; "(none)" without such a row.
QString storedAmount(SqlConnection &conn, const QString &note)
{
    Recordset rs;
    rs.open(QStringLiteral("select JE from Amounts where note = ?"), conn, CursorType::Keyset, LockType::ReadOnly,
            {note});
    return rs.eof() ? QStringLiteral("(none)") : rs.text(0);
}

// Runs a step; "refused" when it failed with the overflow error, "" when it went through.
template <class F>
QString outcomeOf(F step)
{
    try {
        step();
    } catch (const DbError &e) {
        return e.number() == ErrorNumber::Overflow ? QStringLiteral("refused") : e.description();
    }
    return {};
}

} // namespace

class TestCurrencyStatements : public QObject {
    Q_OBJECT
private slots:
    void boundAmountAgreesWithTheRecordset_data();
    void boundAmountAgreesWithTheRecordset();
    void parametersFindTheirColumns_data();
    void parametersFindTheirColumns();
};

void TestCurrencyStatements::boundAmountAgreesWithTheRecordset_data()
{
    // One row per line, as tables read best. "stored" is what reads back; "refused" when refused.
    // clang-format off
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QString>("stored");
    QTest::newRow("decimal text") << QVariant(QStringLiteral("12.5")) << "12.5";
    QTest::newRow("double") << QVariant(0.29) << "0.29";
    QTest::newRow("whole number") << QVariant(qlonglong(100)) << "100";
    QTest::newRow("fifth decimal rounds") << QVariant(QStringLiteral("1.23456")) << "1.2346";
    QTest::newRow("largest whole") << QVariant(QStringLiteral("922337203685477")) << "922337203685477";
    QTest::newRow("smallest whole") << QVariant(QStringLiteral("-922337203685477")) << "-922337203685477";
    QTest::newRow("largest with decimals") << QVariant(QStringLiteral("99999999999.9999")) << "99999999999.9999";
    QTest::newRow("not a number stays text") << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("1e15") << QVariant(1e15) << "refused";
    QTest::newRow("1e16") << QVariant(1e16) << "refused";
    QTest::newRow("1e20") << QVariant(1e20) << "refused";
    QTest::newRow("1e15 as text") << QVariant(QStringLiteral("1e15")) << "refused";
    QTest::newRow("the column's maximum") << QVariant(QStringLiteral("922337203685477.5807")) << "refused";
    QTest::newRow("one above the largest") << QVariant(QStringLiteral("922337203685478")) << "refused";
    QTest::newRow("one below the smallest") << QVariant(QStringLiteral("-922337203685478")) << "refused";
    QTest::newRow("more figures than kept") << QVariant(QStringLiteral("123456789012.5")) << "refused";
    QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << "refused";
    QTest::newRow("huge integer") << QVariant(qlonglong(std::numeric_limits<qint64>::max())) << "refused";
    // clang-format on
}

void TestCurrencyStatements::boundAmountAgreesWithTheRecordset()
{
    QFETCH(QVariant, amount);
    QFETCH(QString, stored);
    const bool refused = stored == u"refused";
    test::TempProgramFolder folder;
    auto conn = amountTable(folder);
    conn->execute(QStringLiteral("INSERT INTO Amounts (note, JE) VALUES ('set', 7), ('set literal', 7)"));

    // The recordset is the measure.
    const QString byRecordset = outcomeOf([&] {
        Recordset rs;
        rs.open(QStringLiteral("select * from Amounts"), *conn, CursorType::Static, LockType::Optimistic);
        rs.addNew();
        rs.setValue(QStringLiteral("note"), QStringLiteral("recordset"));
        rs.setValue(QStringLiteral("JE"), amount);
        rs.update();
    });
    QCOMPARE(byRecordset, refused ? QStringLiteral("refused") : QString());

    // Every way a plain statement stores a bound amount.
    struct Path {
        const char *note;
        QString sql;
        QVariantList params;
    };
    const QList<Path> paths{
        {"insert", QStringLiteral("insert into Amounts (note, JE) values (?, ?)"), {QStringLiteral("insert"), amount}},
        {"no column list",
         QStringLiteral("insert into Amounts values (null, ?, ?)"),
         {QStringLiteral("no column list"), amount}},
        {"second row",
         QStringLiteral("insert into Amounts (JE, note) values (0, 'first row'), (?, ?)"),
         {amount, QStringLiteral("second row")}},
        {"set", QStringLiteral("update Amounts set JE = ? where note = ?"), {amount, QStringLiteral("set")}},
        {"bracketed names",
         QStringLiteral("insert into [Amounts] ([note], [JE]) values (?, ?)"),
         {QStringLiteral("bracketed names"), amount}},
    };
    for (const Path &p : paths) {
        const QString note = QString::fromLatin1(p.note);
        const QString outcome = outcomeOf([&] { conn->execute(p.sql, p.params); });
        QVERIFY2(outcome == (refused ? QStringLiteral("refused") : QString()),
                 qPrintable(note + QStringLiteral(": ") + outcome));
        // A refused amount changes nothing: no row added, the earlier amount kept.
        const QString expected = !refused ? stored : note == u"set" ? QStringLiteral("7") : QStringLiteral("(none)");
        QVERIFY2(storedAmount(*conn, note) == expected,
                 qPrintable(note + QStringLiteral(": ") + storedAmount(*conn, note)));
    }
    // The first row of a refused two-row insert is not stored either.
    QCOMPARE(storedAmount(*conn, QStringLiteral("first row")),
             refused ? QStringLiteral("(none)") : QStringLiteral("0"));
    if (!refused)
        QCOMPARE(storedAmount(*conn, QStringLiteral("recordset")), stored);
}

void TestCurrencyStatements::parametersFindTheirColumns_data()
{
    // One row per line, as tables read best. "table|column of each ?" ("" where none).
    // clang-format off
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mapped");
    QTest::newRow("column list") << "INSERT INTO t (a, b) VALUES (?, ?)" << "t|a,b";
    QTest::newRow("several rows") << "insert into \"Record\" (\"JE\", djmc) values (?, 'x'), (?, ?)" << "Record|JE,JE,djmc";
    QTest::newRow("table's columns") << "INSERT INTO t VALUES (?, ?)" << "t|a,b";
    QTest::newRow("or replace, schema") << "INSERT OR REPLACE INTO main.t (a) VALUES (?)" << "t|a";
    QTest::newRow("replace") << "REPLACE INTO t (b) VALUES (?)" << "t|b";
    QTest::newRow("expression and where") << "UPDATE t SET a = ?, b = ? + 1 WHERE c = ?" << "t|a,,";
    QTest::newRow("bracketed value") << "update t set a=(?) where x=?" << "t|,";
    QTest::newRow("question mark in a comment") << "UPDATE t SET a = ? -- or ?\n WHERE b = ?" << "t|a,";
    QTest::newRow("question mark in a text") << "UPDATE t SET note = 'a?b', a = ?" << "t|a";
    QTest::newRow("bracketed names") << "update [Record] set [JE]=? where xh=?" << "Record|JE,";
    QTest::newRow("insert from a select") << "INSERT INTO t (a) SELECT ?" << "t|";
    QTest::newRow("select") << "SELECT * FROM t WHERE a = ?" << "|";
    QTest::newRow("numbered parameter") << "INSERT INTO t (a) VALUES (?1)" << "|";
    QTest::newRow("named parameter") << "INSERT INTO t (a) VALUES (:a)" << "|";
    // clang-format on
}

void TestCurrencyStatements::parametersFindTheirColumns()
{
    QFETCH(QString, sql);
    QFETCH(QString, mapped);
    const StoredParameters p = StoredColumnsOfParameters(sql, [](const QString &) {
        return QStringList{QStringLiteral("a"), QStringLiteral("b")};
    });
    QCOMPARE(p.table + u'|' + p.columns.join(u','), mapped);
}

RZ_TEST_MAIN(TestCurrencyStatements)
#include "tst_currency_statements.moc"
