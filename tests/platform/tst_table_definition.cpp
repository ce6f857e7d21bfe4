// A table's definition with columns taken out and added (EditedTableDefinition): SQLite makes the
// table it describes, and the text is SQLite's own where SQLite would have written it.
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "platform/table_definition.h"

using namespace rz;

namespace {

// The CREATE text SQLite keeps for the named table in sqlite_master, which is the text every
// comparison below is checked against.
QString definitionOf(SqlConnection &conn, const QString &table)
{
    return conn.selectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table}).toString();
}

} // namespace

class TestTableDefinition : public QObject {
    Q_OBJECT
private slots:
    // The shipped Temp, with the columns imports added, comes back to the shipped text once they
    // are taken out; and columns added to it read as ALTER TABLE ... ADD COLUMN writes them.
    void shippedTemp()
    {
        test::TempProgramFolder folder;
        QString shipped;
        QString altered;
        {
            // The connection lives only in this block, and just the two definition texts are taken
            // out of it for the comparisons after it.
            auto conn = SqlConnection::open(TempDatabasePath());
            shipped = definitionOf(*conn, QStringLiteral("Temp"));
            conn->addColumn(QStringLiteral("Temp"), QStringLiteral("0"), sqltype::Memo);
            conn->addColumn(QStringLiteral("Temp"), QStringLiteral("16"), sqltype::Memo);
            altered = definitionOf(*conn, QStringLiteral("Temp"));
        }
        // The shipped table quotes its column named 15 as "15", the same form the added columns
        // "0" and "16" take in the altered text.
        QVERIFY(shipped.contains(QStringLiteral("\"15\"")));
        // Taking out both added columns gives back the shipped text exactly, spacing and all.
        QCOMPARE(EditedTableDefinition(altered, {QStringLiteral("0"), QStringLiteral("16")}, {}), shipped);
        const QString memo = QLatin1Char(' ') + sqltype::Memo;
        // Added columns are whole definitions, quoted name and type. They land after the existing
        // columns, in the order given, just as two ALTER TABLE ADD COLUMN statements put them.
        QCOMPARE(EditedTableDefinition(shipped, {}, {QStringLiteral("\"0\"") + memo, QStringLiteral("\"16\"") + memo}),
                 altered);
        // Drops are done before adds, so dropping "0" and adding it again moves it after "16".
        // That matches adding "16" and then "0" to the shipped text.
        QCOMPARE(EditedTableDefinition(altered, {QStringLiteral("0")}, {QStringLiteral("\"0\"") + memo}),
                 EditedTableDefinition(shipped, {}, {QStringLiteral("\"16\"") + memo, QStringLiteral("\"0\"") + memo}));
    }

    void madeBySqlite_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("added"); // one column definition, or none
        // The column names SQLite reports for the edited table, in their order.
        QTest::addColumn<QStringList>("columns");
        // Dropped names are given unquoted, with doubled quote characters undone: `e``f,` is
        // dropped as e`f, and "h""" as h".
        QTest::newRow("names quoted every way")
            << "CREATE TABLE t (\"a,b\" TEXT, [c)d] INT, `e``f,` TEXT, 'g''(' TEXT, \"h\"\"\" TEXT, k INT)"
            << QStringList{"a,b", "e`f,", "h\""} << "" << QStringList{"c)d", "g'(", "k"};
        // Commas and parentheses inside comments, nested parentheses and string literals do not
        // end a column. The comment after a's definition stays in the text.
        QTest::newRow("comments and parentheses")
            << "CREATE TABLE t (a NUMERIC(10, 2) DEFAULT (1 + (2)), -- b, c)\n b TEXT /* , d) */, c TEXT "
               "CHECK (c IN ('x,', 'y)')))"
            << QStringList{"b"} << "d TEXT" << QStringList{"a", "c", "d"};
        // The added column goes after the last column and before the table constraints.
        QTest::newRow("table constraints stay last")
            << "CREATE TABLE t (a INT, b TEXT, x TEXT, CONSTRAINT k PRIMARY KEY (a, b), UNIQUE (b), CHECK (a > 0))"
            << QStringList{"x"} << "c TEXT" << QStringList{"a", "b", "c"};
        // Names match regardless of case and quoting: "name" drops Name and "note" drops "NOTE".
        QTest::newRow("names without regard to case") << "CREATE TABLE t (Name TEXT, \"NOTE\" TEXT, id INTEGER)"
                                                      << QStringList{"name", "note"} << "" << QStringList{"id"};
    }
    void madeBySqlite()
    {
        QFETCH(QString, definition);
        QFETCH(QStringList, dropped);
        QFETCH(QString, added);
        QFETCH(QStringList, columns);
        const QStringList addedList = added.isEmpty() ? QStringList() : QStringList{added};
        const QString edited = EditedTableDefinition(definition, dropped, addedList);
        auto conn = SqlConnection::createInMemory();
        // SQLite must accept the edited text as a table definition.
        conn->execute(edited);
        QCOMPARE(conn->columnNames(QStringLiteral("t")), columns);
        if (added.isEmpty())
            return;
        // Added where SQLite adds a column.
        auto altered = SqlConnection::createInMemory();
        // Only the drops are applied here, so ALTER TABLE can add the column. The edited text must
        // then equal what SQLite itself stores.
        altered->execute(EditedTableDefinition(definition, dropped, {}));
        altered->execute(QStringLiteral("ALTER TABLE t ADD COLUMN ") + added);
        QCOMPARE(edited, definitionOf(*altered, QStringLiteral("t")));
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("no column list") << "CREATE TABLE t" << QStringList();
        // The ")" inside the quoted name "b)" does not close the column list, so the list never
        // ends.
        QTest::newRow("unclosed list") << "CREATE TABLE t (a TEXT, \"b)\" TEXT" << QStringList();
        // A table constraint alone is no column list, so dropping the only column is refused.
        QTest::newRow("every column dropped") << "CREATE TABLE t (a TEXT, PRIMARY KEY (a))" << QStringList{"a"};
    }
    void unreadable()
    {
        QFETCH(QString, definition);
        QFETCH(QStringList, dropped);
        // Each case throws DbError even though a column is being added.
        QVERIFY_THROWS_EXCEPTION(DbError, EditedTableDefinition(definition, dropped, {QStringLiteral("z TEXT")}));
    }
};

RZ_TEST_MAIN(TestTableDefinition)
#include "tst_table_definition.moc"
