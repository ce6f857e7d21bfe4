/*
 * Tests the shared data-access layer against database files in a temporary program folder. It
 * covers opening the shipped files, reading and writing rows through the one shared recordset,
 * column type changes, currency and boolean round trips, failed opens and template schema
 * upgrades. The connection and recordset are global, so the recordset tests pair OpenConnection
 * and OpenSharedRecordset with a CloseConnection before the next open. ExecuteSql is run only
 * while no shared connection is open. Some checks bypass the recordset through SqlConnection::open
 * and SqlStatement, to read the stored schema or to run SQL directly.
 */
#include "jet_sql.h"
#include "old_template_file.h"
#include "rz_test.h"

#include "document/template_file.h"
#include "platform/install_settings.h"
#include "platform/program_folder.h"
#include "shared_recordset.h"

#include <QFile>

#include <limits>

using namespace rz;

// Qt test case: QtTest runs the private slots in declaration order, and each slot ending in _data
// supplies the rows of the test with the same name.
class TestDataAccess : public QObject {
    Q_OBJECT

    // A template as older versions left it, under a name of our own.
    QString freshTemplate(const test::TempProgramFolder &folder, const QString &name)
    {
        // Builds the path under the folder's Template directory with the .vqx extension; distinct
        // names let one test hold an old and a current template side by side.
        const QString path = folder.file(QStringLiteral("Template/") + name + QStringLiteral(".vqx"));
        test::writeOldTemplateFile(path);
        return path;
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so the byte comparisons below only
        // mean something for files that exist.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString declType(const QString &db, const QString &table, const QString &column)
    {
        // Opens a connection of its own on the given file, apart from the shared one, so callers
        // use it between CloseConnection and the next OpenConnection.
        auto conn = SqlConnection::open(db);
        return conn->declaredType(table, column);
    }

private slots:
    void shippedFilesOpenAndHoldTheirRows()
    {
        // Every test makes its own folder, and later tests rely on the shipped state: the cydj
        // column added in textSurvivesExactlyAndComparesWithoutCase is absent again in
        // columnExistsAndExecuteSql.
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from xtyh order by yid"), CursorType::Keyset, LockType::ReadOnly);
        QVERIFY(!SharedRecordset().eof());
        // Field names are looked up without case: the query lists the columns as stored, and the
        // test asks for CZDJ and pass. A pass that is null or empty reads as an empty string.
        QCOMPARE(SharedRecordset().text(QStringLiteral("CZDJ")), QStringLiteral("管理员"));
        QCOMPARE(SharedRecordset().text(QStringLiteral("pass")), QString());
        CloseConnection();

        OpenConnection();
        // The ? takes its value from the list that follows; exactly one Version row has bh 0001.
        OpenSharedRecordset(QStringLiteral("select * from Version where bh=?"), CursorType::Keyset, LockType::ReadOnly,
                            {QStringLiteral("0001")});
        QCOMPARE(SharedRecordset().recordCount(), 1);
        CloseConnection();

        // Unit columns in their physical order.
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from khxx"), CursorType::Keyset, LockType::ReadOnly);
        QStringList names;
        for (int i = 0; i < SharedRecordset().fieldCount(); ++i)
            names << SharedRecordset().fieldName(i);
        CloseConnection();
        // Only the first 20 names are compared, so columns that follow them do not affect this
        // check.
        QCOMPARE(names.mid(0, 20).join(u','),
                 QStringLiteral("BH,DWMC,DWJC,LXDZ,YZBM,LXR,YHSJ,YHDH,FAX,SF,DS,WEB,BZ,KH,GYS,KHYH,ZH,PYM,GJ,QZ"));

        // Switching files takes only a new CurrentDatabasePath; the next OpenConnection uses it.
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from Temp"), CursorType::Keyset, LockType::ReadOnly);
        QCOMPARE(SharedRecordset().fieldCount(), 16);
        // Field names may be plain figures; hasField looks up "15" by name, not as a field index.
        QVERIFY(SharedRecordset().hasField(QStringLiteral("15")));
        CloseConnection();
    }

    void textSurvivesExactlyAndComparesWithoutCase()
    {
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        // ExecuteSql runs on CurrentDatabasePath without an open shared connection; the column
        // exists only in this test's copy.
        ExecuteSql(QStringLiteral("alter table khxx add column cydj Text(50)"));
        OpenConnection();
        // Writes use a Static cursor with an Optimistic lock; the reads in these tests use Keyset
        // and ReadOnly.
        OpenSharedRecordset(QStringLiteral("select * from khxx"), CursorType::Static, LockType::Optimistic);
        Recordset &rs = SharedRecordset();
        rs.addNew();
        rs.setValue(QStringLiteral("bh"), QStringLiteral("S00001"));
        rs.setValue(QStringLiteral("DWMC"), QStringLiteral("Abc 公司"));
        // The texts 007, 1.50 and 0012 must come back as written, with leading zeros and the
        // trailing zero kept, in whatever type the columns hold.
        rs.setValue(QStringLiteral("Mail"), QStringLiteral("007"));
        rs.setValue(QStringLiteral("AddDate"), QStringLiteral("1.50"));
        rs.setValue(QStringLiteral("cydj"), QStringLiteral("0012"));
        rs.update();
        CloseConnection();

        OpenConnection();
        // The stored value is "Abc 公司" and the bound one "ABC 公司": text comparison in SQL ignores
        // case.
        OpenSharedRecordset(QStringLiteral("select * from khxx where DWMC=?"), CursorType::Keyset, LockType::ReadOnly,
                            {QStringLiteral("ABC 公司")});
        QCOMPARE(SharedRecordset().recordCount(), 1);
        // value returns the text "007" as a string QVariant, not the number 7.
        QCOMPARE(SharedRecordset().value(QStringLiteral("mail")), QVariant(QStringLiteral("007")));
        QCOMPARE(SharedRecordset().text(QStringLiteral("AddDate")), QStringLiteral("1.50"));
        QCOMPARE(SharedRecordset().text(QStringLiteral("cydj")), QStringLiteral("0012"));
        QCOMPARE(SharedRecordset().text(QStringLiteral("LXR")), QString()); // Null reads as ""
        CloseConnection();
    }

    void changeAndDeleteThroughTheRecordset()
    {
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from djlb order by BH"), CursorType::Static, LockType::Optimistic);
        // Adds a, b and c in turn; ID is set explicitly while BH, the AutoNumber key, is filled in
        // by update.
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            SharedRecordset().addNew();
            SharedRecordset().setValue(QStringLiteral("MC"), name);
            SharedRecordset().setValue(QStringLiteral("ID"), 0);
            SharedRecordset().update();
        }
        // After the loop the current row is the last one added, so this is the key given to c,
        // which is deleted below.
        const qlonglong lastBh = SharedRecordset().value(QStringLiteral("BH")).toLongLong();
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from djlb where MC=?"), CursorType::Static, LockType::Optimistic,
                            {QStringLiteral("c")});
        // deleteCurrent removes the single row found by the bound MC.
        SharedRecordset().deleteCurrent();
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from djlb where MC='b'"), CursorType::Static,
                            LockType::Optimistic);
        // With no addNew, setValue changes the current row and update writes it back in place.
        SharedRecordset().setValue(QStringLiteral("MC"), QStringLiteral("B2"));
        SharedRecordset().update();
        CloseConnection();

        // AutoNumber never reuses a deleted key.
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from djlb order by BH"), CursorType::Static, LockType::Optimistic);
        SharedRecordset().addNew();
        SharedRecordset().setValue(QStringLiteral("MC"), QStringLiteral("d"));
        SharedRecordset().update();
        // The new key must be greater than the deleted row's key, so c's key is not handed out
        // again.
        QVERIFY(SharedRecordset().value(QStringLiteral("BH")).toLongLong() > lastBh);
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select MC from djlb order by BH"), CursorType::Keyset, LockType::ReadOnly);
        QStringList names;
        for (Recordset &rs = SharedRecordset(); !rs.eof(); rs.moveNext())
            names << rs.text(0);
        CloseConnection();
        // Ordered by key the rows are a, then b renamed to B2, then d; c is gone.
        QCOMPARE(names, QStringList({QStringLiteral("a"), QStringLiteral("B2"), QStringLiteral("d")}));
    }

    // A change left without update() is stored when the recordset moves on or adds a row.
    void movingOnStoresAPendingChange()
    {
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        ExecuteSql(QStringLiteral("delete from czfl")); // the shipped categories out of the way
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from czfl order by ID"), CursorType::Static, LockType::Optimistic);
        Recordset &rs = SharedRecordset();
        rs.addNew();
        rs.setValue(QStringLiteral("ID"), 0);
        rs.setValue(QStringLiteral("FL"), QStringLiteral("a"));
        rs.addNew(); // stores "a"
        rs.setValue(QStringLiteral("ID"), 1);
        rs.setValue(QStringLiteral("FL"), QStringLiteral("b"));
        rs.moveFirst(); // stores "b"; the current row is a real row again
        QCOMPARE(rs.text(QStringLiteral("FL")), QStringLiteral("a"));
        rs.addNew();
        rs.moveFirst(); // an added row without values is given up
        // Two rows: a and b were stored, and the third added row with no values was dropped.
        QCOMPARE(rs.recordCount(), 2);
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from czfl order by ID"), CursorType::Static, LockType::Optimistic);
        // No update is called: each moveNext stores the pending upper-cased value, including the
        // last row's, whose moveNext reaches eof.
        for (Recordset &r = SharedRecordset(); !r.eof(); r.moveNext())
            r.setValue(QStringLiteral("FL"), r.text(QStringLiteral("FL")).toUpper());
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select FL from czfl order by ID"), CursorType::Keyset, LockType::ReadOnly);
        QStringList names;
        for (Recordset &r = SharedRecordset(); !r.eof(); r.moveNext())
            names << r.text(0);
        CloseConnection();
        QCOMPARE(names, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    }

    // Changing a column's type rebuilds the table: its rows, indexes and case-blind text stay.
    void alterColumnKeepsIndexesAndCaseBlindText()
    {
        test::TempProgramFolder folder;
        const QString db = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        {
            // The block confines this direct connection to before the shared one opens.
            auto conn = SqlConnection::open(db);
            conn->execute(QStringLiteral("insert into khxx (BH, DWJC, Mail) values (?, ?, ?)"),
                          {QStringLiteral("S00001"), QStringLiteral("Abc"), QStringLiteral("m")});
            // The type given as Text(100) is declared as VARCHAR(100) in the rebuilt table.
            conn->changeColumnType(QStringLiteral("khxx"), QStringLiteral("Mail"), sqltype::Text(100));
            QCOMPARE(conn->declaredType(QStringLiteral("khxx"), QStringLiteral("Mail")),
                     QStringLiteral("VARCHAR(100)"));
            // The index names are read from sqlite_master after the rebuild and must be the same
            // three.
            SqlStatement idx(*conn,
                             QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='khxx' "
                                            "ORDER BY name"));
            QStringList names;
            while (idx.step())
                names << idx.value(0).toString();
            QCOMPARE(names, QStringList({QStringLiteral("khxx_BH"), QStringLiteral("khxx_BH_value"),
                                         QStringLiteral("khxx_DWJC")}));
        }
        DataAccess().CurrentDatabasePath = db;
        OpenConnection();
        // The row was stored as Abc and S00001; matching ABC and s00001 proves both columns still
        // compare without case.
        OpenSharedRecordset(QStringLiteral("select * from khxx where DWJC=? and BH=?"), CursorType::Keyset,
                            LockType::ReadOnly, {QStringLiteral("ABC"), QStringLiteral("s00001")});
        QCOMPARE(SharedRecordset().recordCount(), 1);
        QCOMPARE(SharedRecordset().text(QStringLiteral("Mail")), QStringLiteral("m"));
        CloseConnection();

        // The template upgrade's Memo change keeps the other List columns case-blind.
        const QString path = freshTemplate(folder, QStringLiteral("t3"));
        {
            auto conn = SqlConnection::open(path);
            // The row is needed: the upgrade turns initialize into Memo only once List has a row,
            // as upgradeOfTheBlankTemplate shows.
            conn->execute(QStringLiteral("insert into List (Id, LB, initialize) values (?, ?, ?)"),
                          {QStringLiteral("0"), QStringLiteral("Abc"), QStringLiteral("x")});
        }
        UpgradeTemplateSchema(path);
        QCOMPARE(declType(path, QStringLiteral("List"), QStringLiteral("initialize")).left(8),
                 QStringLiteral("LONGTEXT"));
        DataAccess().CurrentDatabasePath = path;
        OpenConnection();
        // The stored LB is Abc and the bound value is aBC.
        OpenSharedRecordset(QStringLiteral("select * from List where LB=?"), CursorType::Keyset, LockType::ReadOnly,
                            {QStringLiteral("aBC")});
        QCOMPARE(SharedRecordset().recordCount(), 1);
        CloseConnection();
    }

    void distinctRowsOpenReadOnly()
    {
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        OpenConnection();
        // An Optimistic lock is asked for, yet setValue below must throw DbError: distinct rows
        // open read-only whatever lock is asked for.
        OpenSharedRecordset(QStringLiteral("select distinct czdj from xtyh"), CursorType::Static, LockType::Optimistic);
        // Every shipped xtyh row has the same czdj, so distinct yields one row.
        QCOMPARE(SharedRecordset().recordCount(), 1);
        QCOMPARE(SharedRecordset().text(0), QStringLiteral("管理员"));
        QVERIFY_THROWS_EXCEPTION(DbError, SharedRecordset().setValue(0, QStringLiteral("x")));
        CloseConnection();
    }

    void currencyAndBooleansReadBackExactly()
    {
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/Record.mdb"));
        ExecuteSql(QStringLiteral("alter table Record add column JE Currency "));
        ExecuteSql(QStringLiteral("alter table Record add column Flag bit default False"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from Record"), CursorType::Static, LockType::Optimistic);
        // The cases cover a fraction with no exact binary double (0.29), four decimals, a negative
        // value and a whole number. Each must read back as the same text, so 100 may not come back
        // as 100.0000.
        const QStringList amounts = {QStringLiteral("0.29"), QStringLiteral("12345678.1234"), QStringLiteral("-0.1"),
                                     QStringLiteral("100")};
        for (const QString &a : amounts) {
            SharedRecordset().addNew();
            SharedRecordset().setValue(QStringLiteral("JE"), a);
            // djmc holds the same text, so the statement further down can find the 100 row by it.
            SharedRecordset().setValue(QStringLiteral("djmc"), a);
            SharedRecordset().update();
        }
        CloseConnection();
        OpenConnection();
        // No row set Flag, so every row carries the default False and all four match.
        OpenSharedRecordset(QStringLiteral("select * from Record where Flag=False order by xh"), CursorType::Keyset,
                            LockType::ReadOnly);
        QStringList back;
        for (Recordset &rs = SharedRecordset(); !rs.eof(); rs.moveNext()) {
            back << rs.text(QStringLiteral("JE"));
            QCOMPARE(rs.value(QStringLiteral("Flag")), QVariant(false));
        }
        CloseConnection();
        QCOMPARE(back, amounts);

        // Texts bound by a plain statement into a bit column read back as booleans.
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/Record.mdb"));
        // The bound value is the text True, not a bool; it must be stored as a boolean.
        ExecuteSql(QStringLiteral("update Record set Flag=? where djmc=?"),
                   {QStringLiteral("True"), QStringLiteral("100")});
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select Flag from Record where djmc='100'"), CursorType::Keyset,
                            LockType::ReadOnly);
        QCOMPARE(SharedRecordset().value(0), QVariant(true));
        CloseConnection();
    }

    void openFailsCleanly_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("what");
        // Each row names one way to break the open; the test sets up the case from this word.
        QTest::newRow("missing file") << "missing";
        QTest::newRow("wrong password") << "password";
        QTest::newRow("foreign file") << "foreign";
        QTest::newRow("truncated file") << "truncated";
        // clang-format on
    }
    void openFailsCleanly()
    {
        QFETCH(QString, what);
        test::TempProgramFolder folder;
        QString path = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        if (what == u"missing") {
            path = ProgramFolder::rel(QStringLiteral("data/none.mdb"));
        } else if (what == u"password") {
            // Only the stored password changes; the file is untouched, so opening it with the
            // wrong key must fail.
            InstallSettings::setValue(QStringLiteral("DatabasePassword"), QStringLiteral("other"));
        } else if (what == u"foreign") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Writes with an explicit length, so the embedded NUL bytes are kept, while the minus
            // one drops the string's closing NUL.
            static const char foreign[] = "Standard Jet DB\0\0\0\0 not ours";
            f.write(foreign, sizeof foreign - 1);
        } else {
            QFile f(path);
            // Cuts the shipped file to 1000 bytes.
            QVERIFY(f.resize(1000));
        }
        // Snapshot of the file before the open attempt; for the missing case it is empty.
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        DataAccess().CurrentDatabasePath = path;
        bool failed = false;
        try {
            OpenConnection();
        } catch (const DbError &e) {
            failed = true;
            // Every failure carries a nonzero error number, and its description must not contain
            // the text checked next.
            QVERIFY(e.number() != 0);
            QVERIFY(!e.description().contains(QStringLiteral("ravo3961")));
        }
        QVERIFY(failed);
        // A failed open leaves no shared connection behind.
        QVERIFY(!DataAccess().SharedConnection);
        // A failed open must not create the missing file, and must leave an existing file byte for
        // byte as it was.
        if (what == u"missing")
            QVERIFY(!QFile::exists(path));
        else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
        // Restores the password setting and clears the cached key state, so later tests open with
        // the shipped setting.
        InstallSettings::setValue(QStringLiteral("DatabasePassword"), QString());
        SqlConnection::resetKeyCache();
    }

    void closeAlwaysReleasesTheConnection()
    {
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        OpenConnection();
        // No statement opened: closing the recordset fails, the connection goes all the same.
        QVERIFY_THROWS_EXCEPTION(DbError, CloseConnection());
        QVERIFY(!DataAccess().SharedConnection);
    }

    void columnExistsAndExecuteSql()
    {
        test::TempProgramFolder folder;
        const QString db = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        // A table that does not exist gives false rather than an error.
        QVERIFY(!ColumnExists(db, QStringLiteral("nosuchtable"), QStringLiteral("BH")));
        QVERIFY(!ColumnExists(db, QStringLiteral("khxx"), QStringLiteral("cydj")));
        // Table and column names match without case: KHXX and dwmc find khxx and DWMC.
        QVERIFY(ColumnExists(db, QStringLiteral("KHXX"), QStringLiteral("dwmc")));
        DataAccess().CurrentDatabasePath = db;
        ExecuteSql(QStringLiteral("alter table khxx add column cydj Text(50)"));
        QVERIFY(ColumnExists(db, QStringLiteral("khxx"), QStringLiteral("cydj")));

        // Numeric column names are columns, never literals.
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
        // Adds a Memo column named 16 beside the existing numeric names.
        ExecuteSql(QStringLiteral("alter table Temp add column 16 Memo "));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from Temp"), CursorType::Static, LockType::Optimistic);
        SharedRecordset().addNew();
        SharedRecordset().setValue(QStringLiteral("id"), 1);
        // "16" and "1" are field names here, never indexes or numbers; the text 0.10 must keep its
        // trailing zero.
        SharedRecordset().setValue(QStringLiteral("16"), QStringLiteral("0.10"));
        SharedRecordset().setValue(QStringLiteral("1"), QStringLiteral("甲"));
        SharedRecordset().update();
        CloseConnection();
        OpenConnection();
        // The square brackets make the SQL read [16] and [1] as column names.
        OpenSharedRecordset(QStringLiteral("select [16], [1] from Temp where id=1"), CursorType::Keyset,
                            LockType::ReadOnly);
        QCOMPARE(SharedRecordset().text(QStringLiteral("16")), QStringLiteral("0.10"));
        QCOMPARE(SharedRecordset().text(QStringLiteral("1")), QStringLiteral("甲"));
        CloseConnection();
    }

    // An amount written by any path reads back as written, and SQL compares and sums the amount
    // itself: the recordset, a bound value, a literal, an update by bound value and by literal.
    void currencyAgreesOnEveryPath_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("amount");
        QTest::newRow("whole") << "100";
        QTest::newRow("one cent") << "0.01";
        QTest::newRow("four decimals") << "12345678.1234";
        QTest::newRow("negative") << "-0.1";
        // The whole-number edges are the qint64 maximum 9223372036854775807 with its last four
        // figures dropped, and its negative.
        QTest::newRow("largest whole") << "922337203685477";
        QTest::newRow("smallest whole") << "-922337203685477";
        // The largest value with four decimals accepted here; 123456789012.5 in the refused cases
        // is beyond it.
        QTest::newRow("largest with decimals") << "99999999999.9999";
        // clang-format on
    }
    void currencyAgreesOnEveryPath()
    {
        QFETCH(QString, amount);
        test::TempProgramFolder folder;
        const QString record = ProgramFolder::rel(QStringLiteral("data/Record.mdb"));
        DataAccess().CurrentDatabasePath = record;
        // Every row of this test writes through the recordset first, then through five direct
        // statements on the same file.
        ExecuteSql(QStringLiteral("alter table Record add column JE Currency "));
        {
            OpenConnection();
            OpenSharedRecordset(QStringLiteral("select * from Record"), CursorType::Static, LockType::Optimistic);
            SharedRecordset().addNew();
            SharedRecordset().setValue(QStringLiteral("djmc"), QStringLiteral("recordset"));
            SharedRecordset().setValue(QStringLiteral("JE"), amount);
            SharedRecordset().update();
            CloseConnection();
        }
        auto conn = SqlConnection::open(record);
        const bool whole = !amount.contains(QLatin1Char('.'));
        // Whole amounts are bound as qlonglong and the rest as double: 100 binds the integer 100
        // and 0.01 binds the double 0.01.
        const QVariant number = whole ? QVariant(amount.toLongLong()) : QVariant(amount.toDouble());
        conn->execute(QStringLiteral("insert into Record (djmc, JE) values (?, ?)"), {QStringLiteral("bound"), number});
        // The same amount bound as text must be stored as the same number.
        conn->execute(QStringLiteral("insert into Record (djmc, JE) values (?, ?)"), {QStringLiteral("text"), amount});
        // arg puts the amount into the SQL unquoted, so it is parsed as a numeric literal.
        conn->execute(QStringLiteral("insert into Record (djmc, JE) values ('literal', %1)").arg(amount));
        // Both rows start at 0 so that each update below must replace a stored amount.
        conn->execute(QStringLiteral("insert into Record (djmc, JE) values ('set bound', 0), ('set literal', 0)"));
        conn->execute(QStringLiteral("update Record set JE=? where djmc='set bound'"), {number});
        conn->execute(QStringLiteral("update Record set JE=%1 where djmc='set literal'").arg(amount));
        // Six rows in all: recordset, bound, text, literal, set bound and set literal.
        constexpr int paths = 6;

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select djmc, JE from Record order by xh"), CursorType::Keyset,
                            LockType::ReadOnly);
        int seen = 0;
        // The djmc prefix on both sides makes a failing comparison name the path, for example
        // "literal=0.01".
        for (Recordset &rs = SharedRecordset(); !rs.eof(); rs.moveNext(), ++seen)
            QCOMPARE(rs.text(QStringLiteral("djmc")) + QLatin1Char('=') + rs.text(QStringLiteral("JE")),
                     rs.text(QStringLiteral("djmc")) + QLatin1Char('=') + amount);
        CloseConnection();
        QCOMPARE(seen, paths);

        auto scalar = [&](const QString &sql, const QVariantList &params = {}) {
            // Runs the SQL through jet::Translate, binds the list and returns the first column of
            // the first row, or a null QVariant when no row comes back.
            SqlStatement st(*conn, jet::Translate(sql));
            st.bind(params);
            return st.step() ? st.value(0) : QVariant();
        };
        QCOMPARE(scalar(QStringLiteral("select count(*) from Record where JE=%1").arg(amount)).toInt(), paths);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Record where JE=?"), {number}).toInt(), paths);
        // Equality holds for all six, and no row compares greater, so no stored amount drifted
        // above the value written.
        QCOMPARE(scalar(QStringLiteral("select count(*) from Record where JE>?"), {number}).toInt(), 0);
        const QVariant sum = scalar(QStringLiteral("select sum(JE) from Record"));
        // Whole sums must be exact, for example 100 times 6 gives 600. Decimal sums are checked
        // within 0.001, for example -0.1 times 6 near -0.6.
        if (whole)
            QCOMPARE(sum.toLongLong(), amount.toLongLong() * paths);
        else
            QVERIFY2(qAbs(sum.toDouble() - amount.toDouble() * paths) < 0.001, qPrintable(sum.toString()));
    }

    // Amounts the column cannot hold are refused with the overflow error, never stored wrapped.
    void currencyOutOfRangeIsRefused_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QVariant>("amount");
        // The same values arrive as double, text and qint64, so every path through setValue is
        // checked.
        QTest::newRow("1e15 as a number") << QVariant(1e15);
        QTest::newRow("1e15 as text") << QVariant(QStringLiteral("1e15"));
        QTest::newRow("one above the largest") << QVariant(QStringLiteral("922337203685478"));
        QTest::newRow("one below the smallest") << QVariant(QStringLiteral("-922337203685478"));
        QTest::newRow("top with decimals") << QVariant(QStringLiteral("922337203685477.5807"));
        QTest::newRow("more figures than kept") << QVariant(QStringLiteral("123456789012.5"));
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("huge integer") << QVariant(qlonglong(std::numeric_limits<qint64>::max()));
        // clang-format on
    }
    void currencyOutOfRangeIsRefused()
    {
        QFETCH(QVariant, amount);
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/Record.mdb"));
        ExecuteSql(QStringLiteral("alter table Record add column JE Currency "));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from Record"), CursorType::Static, LockType::Optimistic);
        SharedRecordset().addNew();
        SharedRecordset().setValue(QStringLiteral("djmc"), QStringLiteral("x"));
        try {
            // setValue must throw before storing anything; if it returns, the test fails here.
            SharedRecordset().setValue(QStringLiteral("JE"), amount);
            QFAIL("stored an amount beyond the column");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), 6);
        }
        // The row is still stored with djmc x, and JE never set, so JE reads back null below.
        SharedRecordset().update();
        CloseConnection();
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select JE from Record"), CursorType::Keyset, LockType::ReadOnly);
        QVERIFY(SharedRecordset().value(0).isNull());
        CloseConnection();
    }

    void upgradeOfTheBlankTemplate()
    {
        test::TempProgramFolder folder;
        const QString path = freshTemplate(folder, QStringLiteral("t1"));
        DataAccess().CurrentDatabasePath = path;
        // The file is the old template as written by test::writeOldTemplateFile, upgraded in
        // place.
        UpgradeTemplateSchema(path);
        for (const char *c :
             {"FontBold", "FontUnderline", "Formula", "NoPrint", "AlignTB", "LineSpacing", "Pic", "LineL", "MarginD"})
            QVERIFY2(ColumnExists(path, QStringLiteral("List"), QString::fromLatin1(c)), c);
        for (const char *c : {"PRTname", "PRTPaperSize", "PRTmod", "SameJE"})
            QVERIFY2(ColumnExists(path, QStringLiteral("TT"), QString::fromLatin1(c)), c);
        // left(8) checks only the type's prefix.
        QCOMPARE(declType(path, QStringLiteral("List"), QStringLiteral("Formula")).left(8), QStringLiteral("LONGTEXT"));

        // SameJE arrives true in every existing row.
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from TT where xh='0001'"), CursorType::Keyset, LockType::ReadOnly);
        QCOMPARE(SharedRecordset().value(QStringLiteral("SameJE")), QVariant(true));
        CloseConnection();

        // An empty List keeps a Text initialize; once a row exists it becomes Memo, rows intact.
        QCOMPARE(declType(path, QStringLiteral("List"), QStringLiteral("initialize")).left(7),
                 QStringLiteral("VARCHAR"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from List"), CursorType::Static, LockType::Optimistic);
        SharedRecordset().addNew();
        SharedRecordset().setValue(QStringLiteral("Id"), QStringLiteral("0"));
        SharedRecordset().setValue(QStringLiteral("initialize"), QStringLiteral("007"));
        SharedRecordset().update();
        CloseConnection();
        // A second upgrade on the same file runs the Text-to-Memo step now that List has a row.
        UpgradeTemplateSchema(path);
        QCOMPARE(declType(path, QStringLiteral("List"), QStringLiteral("initialize")).left(8),
                 QStringLiteral("LONGTEXT"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select initialize from List"), CursorType::Keyset, LockType::ReadOnly);
        // The converted column keeps the text 007 exactly.
        QCOMPARE(SharedRecordset().text(0), QStringLiteral("007"));
        QCOMPARE(SharedRecordset().fieldType(0), 203);
        CloseConnection();

        // A current file changes nothing: not a byte of it.
        const QByteArray current = fileBytes(path);
        UpgradeTemplateSchema(path);
        QCOMPARE(fileBytes(path), current);
    }

    // A new template is current as shipped: the upgrade finds nothing to change, even once the
    // List holds a row (the Text-to-Memo step).
    void shippedBlankTemplateIsCurrent()
    {
        test::TempProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Template/blank.vqx"));
        // The shipped template is copied so the upgrade works on this test's copy.
        QVERIFY(QFile::copy(folder.file(QStringLiteral("Template/initialize/initialize.vqx")), path));
        // Makes the copy readable and writable for its owner before the insert below writes to it.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        {
            auto conn = SqlConnection::open(path);
            // A row in List is needed, or the Text-to-Memo step would not apply.
            conn->execute(QStringLiteral("insert into List (Id) values ('0')"));
        }
        // Collects every CREATE statement in sqlite_master ordered by name, so any schema change
        // shows up.
        auto schema = [&] {
            auto conn = SqlConnection::open(path);
            SqlStatement st(*conn, QStringLiteral("select sql from sqlite_master order by name"));
            QStringList out;
            while (st.step())
                out << st.value(0).toString();
            return out;
        };
        const QStringList before = schema();
        const QByteArray bytesBefore = fileBytes(path);
        // The old template is written before the upgrade, so the shipped file is the only one
        // upgraded here.
        const QString oldPath = freshTemplate(folder, QStringLiteral("old"));
        UpgradeTemplateSchema(path);
        QCOMPARE(schema(), before);
        QCOMPARE(fileBytes(path), bytesBefore);

        // An old file upgraded gets the same columns with the same declared types.
        {
            auto conn = SqlConnection::open(oldPath);
            // The old file also gets a List row, so both files have been through the Memo step.
            conn->execute(QStringLiteral("insert into List (Id) values ('0')"));
        }
        UpgradeTemplateSchema(oldPath);
        for (const QString &table : {QStringLiteral("TT"), QStringLiteral("List")}) {
            auto columns = [&](const QString &file) {
                auto conn = SqlConnection::open(file);
                SqlStatement st(*conn, QStringLiteral("PRAGMA table_info(%1)").arg(table));
                QStringList out;
                while (st.step())
                    out << st.value(1).toString() + QLatin1Char(' ') + st.value(2).toString() + QLatin1Char(' ')
                               + st.value(4).toString();
                // Sorting ignores the physical order of columns, which differs when the upgrade
                // appends them.
                out.sort();
                return out;
            };
            QCOMPARE(columns(oldPath), columns(path));
        }
    }

    void upgradeCompletesAHalfAddedGroup()
    {
        test::TempProgramFolder folder;
        const QString path = freshTemplate(folder, QStringLiteral("t2"));
        DataAccess().CurrentDatabasePath = path;
        // An older file: the font flags exist, NoPrint is missing but Prefix is there.
        ExecuteSql(QStringLiteral("alter table List add column FontBold bit default False"));
        ExecuteSql(QStringLiteral("alter table List add column FontItalic bit default False"));
        ExecuteSql(QStringLiteral("alter table List add column FontStrikethru bit default False"));
        ExecuteSql(QStringLiteral("alter table List add column FontUnderline bit default False"));
        ExecuteSql(QStringLiteral("alter table List add column Prefix Memo "));
        // SameJE is added with default True and then set False everywhere, so a reset by the
        // upgrade would show.
        ExecuteSql(QStringLiteral("alter table TT add column SameJE bit default True"));
        ExecuteSql(QStringLiteral("update TT set SameJE=False"));
        UpgradeTemplateSchema(path);
        // The upgrade must add the missing members of the group even though Prefix is already
        // there.
        for (const char *c : {"NoPrint", "Prefix", "Suffix", "Format", "AlignLR", "AlignTB", "MarginD"})
            QVERIFY2(ColumnExists(path, QStringLiteral("List"), QString::fromLatin1(c)), c);
        // An existing SameJE keeps its value.
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select SameJE from TT"), CursorType::Keyset, LockType::ReadOnly);
        // False, not the default True: the existing column was left as it was.
        QCOMPARE(SharedRecordset().value(0), QVariant(false));
        CloseConnection();
    }
};

RZ_TEST_MAIN(TestDataAccess)
#include "tst_data_access.moc"
