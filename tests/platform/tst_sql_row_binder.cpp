/*
 * Checks SqlRowBinder against a real database file. fileWithTable and insertInto build a table of
 * an id plus numbered text columns and the matching INSERT for a given column count. One case
 * reads back what the binder stored. The other fills the file and compares how much it grew with
 * SqlRowFileBytes, which must never count less and may count only a little more.
 */
#include "rz_test.h"

#include "platform/sql_connection.h"
#include "platform/sql_row_binder.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace rz;

namespace {

// A keyed file with table T of an id and `columns` text columns "1", "2", ...
std::unique_ptr<SqlConnection> fileWithTable(const QString &path, int columns)
{
    auto conn = SqlConnection::create(path);
    QStringList defs{QStringLiteral("id INTEGER")};
    // Columns are named by their numbers, so each name is quoted to be taken as a column rather
    // than a number.
    for (int c = 1; c <= columns; ++c)
        defs << QStringLiteral("\"%1\" %2").arg(c).arg(sqltype::Memo);
    conn->execute(QStringLiteral("CREATE TABLE T (%1)").arg(defs.join(u',')));
    return conn;
}

QString insertInto(int columns)
{
    // One mark per column plus one for id, e.g. columns 2 gives INSERT INTO T (id,"1","2") VALUES
    // (?,?,?).
    QStringList names{QStringLiteral("id")}, marks{QStringLiteral("?")};
    for (int c = 1; c <= columns; ++c) {
        names << QStringLiteral("\"%1\"").arg(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO T (%1) VALUES (%2)").arg(names.join(u','), marks.join(u','));
}

} // namespace

class TstSqlRowBinder : public QObject {
    Q_OBJECT

private slots:
    // Rows go in as given, row after row through one statement: a null text as "", a text bound
    // over an empty one and back.
    void rowsStoredAsGiven()
    {
        QTemporaryDir dir;
        auto conn = fileWithTable(dir.filePath(QStringLiteral("rows.db")), 3);
        {
            // The binder lives in its own block so it is gone before the SELECT below reads the
            // table.
            SqlRowBinder rows(*conn, insertInto(3));
            rows.run(1, {QStringLiteral("甲"), QString(), QString()});
            rows.run(2, {QString(), QStringLiteral("乙"), QStringLiteral("")});
            rows.run(3, {QStringLiteral("x"), QString(), QStringLiteral("丙丙")});
        }
        // typeof("2") shows how row 1's null text landed: the expected text type means it was
        // stored as an empty text, not as NULL.
        SqlStatement st(*conn, QStringLiteral("SELECT id, \"1\", \"2\", \"3\", typeof(\"2\") FROM T ORDER BY id"));
        QStringList got;
        while (st.step())
            got << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(st.integer(0))
                       .arg(st.value(1).toString(), st.value(2).toString(), st.value(3).toString(),
                            st.value(4).toString());
        QCOMPARE(got, (QStringList{"1|甲|||text", "2||乙||text", "3|x||丙丙|text"}));
    }

    // What rows take in the file is what SqlRowFileBytes says, never more: rows of many empty
    // columns, short and long texts, rows just past half a page and rows of overflow pages.
    void fileBytesOfRows_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("rows");
        const auto chinese = [](int n) { return QString(n, QChar(0x4E2D)); };
        QTest::newRow("one letter, one column") << 1 << QStringList{"a"} << 200000;
        // QStringList(249) holds 249 empty strings, so each row is one letter and 249 empty
        // columns.
        QTest::newRow("one letter, 250 columns") << 250 << (QStringList{"a"} + QStringList(249)) << 20000;
        QTest::newRow("32 characters, 100 columns") << 100 << (QStringList{chinese(32)} + QStringList(99)) << 20000;
        QTest::newRow("waybill, 20 columns") << 20 << QStringList(20, chinese(6)) << 50000;
        QTest::newRow("just past half a page") << 20 << (QStringList{"a", chinese(151)} + QStringList(18)) << 20000;
        QTest::newRow("just within half a page") << 20 << (QStringList{"a", chinese(145)} + QStringList(18)) << 20000;
        QTest::newRow("overflow pages") << 20 << (QStringList{chinese(1000)} + QStringList(19)) << 5000;
        // 1 << 20 is 1048576 characters in each of the 8 columns, so only 3 rows are written.
        QTest::newRow("a million characters") << 8 << QStringList(8, QString(1 << 20, u'x')) << 3;
        QTest::newRow("998 columns") << 998 << (QStringList{"a"} + QStringList(997)) << 4000;
    }
    void fileBytesOfRows()
    {
        QFETCH(int, columns);
        QFETCH(QStringList, texts);
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.db"));
        auto conn = fileWithTable(path, columns);
        // Measured after CREATE TABLE, so the table's own pages stay out of the growth.
        const qint64 before = QFileInfo(path).size();
        const int pageSize = conn->selectValue(QStringLiteral("PRAGMA page_size")).toInt();
        {
            // All rows go in one transaction, and the size is read only after the commit and after
            // the binder is gone.
            SqlTransaction transaction(*conn);
            SqlRowBinder binder(*conn, insertInto(columns));
            for (int id = 1; id <= rows; ++id)
                binder.run(id, texts);
            transaction.commit();
        }
        const qint64 staged = QFileInfo(path).size() - before;
        // columns + 1 counts the id column too, since the rows carry it beside the texts.
        const qint64 counted = SqlRowFileBytes(columns + 1, texts, pageSize) * rows;
        QVERIFY2(staged <= counted, qPrintable(QStringLiteral("%1 bytes staged, %2 counted").arg(staged).arg(counted)));
        // The count may exceed the growth by a tenth plus 16 pages, e.g. 1,000,000 bytes staged
        // with 4096-byte pages allows up to 1,165,536 counted.
        QVERIFY2(counted <= staged + staged / 10 + 16 * pageSize,
                 qPrintable(QStringLiteral("%1 bytes staged, %2 counted").arg(staged).arg(counted)));
    }
};

RZ_TEST_MAIN(TstSqlRowBinder)
#include "tst_sql_row_binder.moc"
