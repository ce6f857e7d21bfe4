#include "rz_test.h"

#include "platform/install_settings.h"
#include "platform/program_folder.h"
#include "shared/data_access.h"

#include <QFile>

using namespace rz;

class TestDataAccess : public QObject {
    Q_OBJECT

    // A copy of the blank template under a name of our own.
    QString freshTemplate(const test::TempProgramFolder &folder, const QString &name)
    {
        const QString path = folder.file(QStringLiteral("Template/") + name + QStringLiteral(".vqx"));
        QFile::copy(folder.file(QStringLiteral("Template/initialize/initialize.vqx")), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    QString declType(const QString &db, const QString &table, const QString &column)
    {
        auto conn = SqlConnection::open(db);
        return conn->declaredType(table, column);
    }

private slots:
    void shippedFilesOpenAndHoldTheirRows()
    {
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from xtyh order by yid"), CursorType::Keyset, LockType::ReadOnly);
        QVERIFY(!SharedRecordset().eof());
        QCOMPARE(SharedRecordset().text(QStringLiteral("CZDJ")), QStringLiteral("管理员"));
        QCOMPARE(SharedRecordset().text(QStringLiteral("pass")), QString());
        CloseConnection();

        OpenConnection();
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
        QCOMPARE(names.mid(0, 20).join(u','),
                 QStringLiteral("BH,DWMC,DWJC,LXDZ,YZBM,LXR,YHSJ,YHDH,FAX,SF,DS,WEB,BZ,KH,GYS,KHYH,ZH,PYM,GJ,QZ"));

        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from Temp"), CursorType::Keyset, LockType::ReadOnly);
        QCOMPARE(SharedRecordset().fieldCount(), 16);
        QVERIFY(SharedRecordset().hasField(QStringLiteral("15")));
        CloseConnection();
    }

    void textSurvivesExactlyAndComparesWithoutCase()
    {
        test::TempProgramFolder folder;
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        ExecuteSql(QStringLiteral("alter table khxx add column cydj Text(50)"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from khxx"), CursorType::Static, LockType::Optimistic);
        Recordset &rs = SharedRecordset();
        rs.addNew();
        rs.setValue(QStringLiteral("bh"), QStringLiteral("S00001"));
        rs.setValue(QStringLiteral("DWMC"), QStringLiteral("Abc 公司"));
        rs.setValue(QStringLiteral("Mail"), QStringLiteral("007"));
        rs.setValue(QStringLiteral("AddDate"), QStringLiteral("1.50"));
        rs.setValue(QStringLiteral("cydj"), QStringLiteral("0012"));
        rs.update();
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from khxx where DWMC=?"), CursorType::Keyset, LockType::ReadOnly,
                            {QStringLiteral("ABC 公司")});
        QCOMPARE(SharedRecordset().recordCount(), 1);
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
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            SharedRecordset().addNew();
            SharedRecordset().setValue(QStringLiteral("MC"), name);
            SharedRecordset().setValue(QStringLiteral("ID"), 0);
            SharedRecordset().update();
        }
        const qlonglong lastBh = SharedRecordset().value(QStringLiteral("BH")).toLongLong();
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from djlb where MC=?"), CursorType::Static, LockType::Optimistic,
                            {QStringLiteral("c")});
        SharedRecordset().deleteCurrent();
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from djlb where MC='b'"), CursorType::Static, LockType::Optimistic);
        SharedRecordset().setValue(QStringLiteral("MC"), QStringLiteral("B2"));
        SharedRecordset().update();
        CloseConnection();

        // AutoNumber never reuses a deleted key.
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from djlb order by BH"), CursorType::Static, LockType::Optimistic);
        SharedRecordset().addNew();
        SharedRecordset().setValue(QStringLiteral("MC"), QStringLiteral("d"));
        SharedRecordset().update();
        QVERIFY(SharedRecordset().value(QStringLiteral("BH")).toLongLong() > lastBh);
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select MC from djlb order by BH"), CursorType::Keyset, LockType::ReadOnly);
        QStringList names;
        for (Recordset &rs = SharedRecordset(); !rs.eof(); rs.moveNext())
            names << rs.text(0);
        CloseConnection();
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
        QCOMPARE(rs.recordCount(), 2);
        CloseConnection();

        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from czfl order by ID"), CursorType::Static, LockType::Optimistic);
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
            auto conn = SqlConnection::open(db);
            conn->execute(QStringLiteral("insert into khxx (BH, DWJC, Mail) values (?, ?, ?)"),
                          {QStringLiteral("S00001"), QStringLiteral("Abc"), QStringLiteral("m")});
            conn->execute(QStringLiteral("ALTER TABLE khxx ALTER COLUMN Mail Text(100)"));
            QCOMPARE(conn->declaredType(QStringLiteral("khxx"), QStringLiteral("Mail")), QStringLiteral("VARCHAR(100)"));
            SqlStatement idx(*conn, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='khxx' "
                                                   "ORDER BY name"));
            QStringList names;
            while (idx.step())
                names << idx.value(0).toString();
            QCOMPARE(names, QStringList({QStringLiteral("khxx_BH"), QStringLiteral("khxx_DWJC")}));
        }
        DataAccess().CurrentDatabasePath = db;
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from khxx where DWJC=? and BH=?"), CursorType::Keyset,
                            LockType::ReadOnly, {QStringLiteral("ABC"), QStringLiteral("s00001")});
        QCOMPARE(SharedRecordset().recordCount(), 1);
        QCOMPARE(SharedRecordset().text(QStringLiteral("Mail")), QStringLiteral("m"));
        CloseConnection();

        // The template upgrade's Memo change keeps the other List columns case-blind.
        const QString path = freshTemplate(folder, QStringLiteral("t3"));
        {
            auto conn = SqlConnection::open(path);
            conn->execute(QStringLiteral("insert into List (Id, LB, initialize) values (?, ?, ?)"),
                          {QStringLiteral("0"), QStringLiteral("Abc"), QStringLiteral("x")});
        }
        UpgradeTemplateSchema(path);
        QCOMPARE(declType(path, QStringLiteral("List"), QStringLiteral("initialize")).left(8), QStringLiteral("LONGTEXT"));
        DataAccess().CurrentDatabasePath = path;
        OpenConnection();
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
        OpenSharedRecordset(QStringLiteral("select distinct czdj from xtyh"), CursorType::Static, LockType::Optimistic);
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
        const QStringList amounts = {QStringLiteral("0.29"), QStringLiteral("12345678.1234"), QStringLiteral("-0.1"),
                                     QStringLiteral("100")};
        for (const QString &a : amounts) {
            SharedRecordset().addNew();
            SharedRecordset().setValue(QStringLiteral("JE"), a);
            SharedRecordset().setValue(QStringLiteral("djmc"), a);
            SharedRecordset().update();
        }
        CloseConnection();
        OpenConnection();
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
        ExecuteSql(QStringLiteral("update Record set Flag=? where djmc=?"), {QStringLiteral("True"), QStringLiteral("100")});
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select Flag from Record where djmc='100'"), CursorType::Keyset,
                            LockType::ReadOnly);
        QCOMPARE(SharedRecordset().value(0), QVariant(true));
        CloseConnection();
    }

    void openFailsCleanly_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("wrong password") << "password";
        QTest::newRow("foreign file") << "foreign";
        QTest::newRow("truncated file") << "truncated";
    }
    void openFailsCleanly()
    {
        QFETCH(QString, what);
        test::TempProgramFolder folder;
        QString path = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        if (what == u"missing") {
            path = ProgramFolder::rel(QStringLiteral("data/none.mdb"));
        } else if (what == u"password") {
            InstallSettings::setValue(QStringLiteral("DatabasePassword"), QStringLiteral("other"));
        } else if (what == u"foreign") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("Standard Jet DB\0\0\0\0 not ours", 30);
        } else {
            QFile f(path);
            QVERIFY(f.resize(1000));
        }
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
            QVERIFY(e.number() != 0);
            QVERIFY(!e.description().contains(QStringLiteral("ravo3961")));
        }
        QVERIFY(failed);
        QVERIFY(!DataAccess().SharedConnection);
        if (what == u"missing")
            QVERIFY(!QFile::exists(path));
        else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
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
        QVERIFY(!ColumnExists(db, QStringLiteral("nosuchtable"), QStringLiteral("BH")));
        QVERIFY(!ColumnExists(db, QStringLiteral("khxx"), QStringLiteral("cydj")));
        QVERIFY(ColumnExists(db, QStringLiteral("KHXX"), QStringLiteral("dwmc")));
        DataAccess().CurrentDatabasePath = db;
        ExecuteSql(QStringLiteral("alter table khxx add column cydj Text(50)"));
        QVERIFY(ColumnExists(db, QStringLiteral("khxx"), QStringLiteral("cydj")));

        // Numeric column names are columns, never literals.
        DataAccess().CurrentDatabasePath = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
        ExecuteSql(QStringLiteral("alter table Temp add column 16 Memo "));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from Temp"), CursorType::Static, LockType::Optimistic);
        SharedRecordset().addNew();
        SharedRecordset().setValue(QStringLiteral("id"), 1);
        SharedRecordset().setValue(QStringLiteral("16"), QStringLiteral("0.10"));
        SharedRecordset().setValue(QStringLiteral("1"), QStringLiteral("甲"));
        SharedRecordset().update();
        CloseConnection();
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select [16], [1] from Temp where id=1"), CursorType::Keyset, LockType::ReadOnly);
        QCOMPARE(SharedRecordset().text(QStringLiteral("16")), QStringLiteral("0.10"));
        QCOMPARE(SharedRecordset().text(QStringLiteral("1")), QStringLiteral("甲"));
        CloseConnection();
    }

    void upgradeOfTheBlankTemplate()
    {
        test::TempProgramFolder folder;
        const QString path = freshTemplate(folder, QStringLiteral("t1"));
        DataAccess().CurrentDatabasePath = path;
        UpgradeTemplateSchema(path);
        for (const char *c : {"FontBold", "FontUnderline", "Formula", "NoPrint", "AlignTB", "LineSpacing", "Pic", "LineL",
                              "MarginD"})
            QVERIFY2(ColumnExists(path, QStringLiteral("List"), QString::fromLatin1(c)), c);
        for (const char *c : {"PRTname", "PRTPaperSize", "PRTmod", "SameJE"})
            QVERIFY2(ColumnExists(path, QStringLiteral("TT"), QString::fromLatin1(c)), c);
        QCOMPARE(declType(path, QStringLiteral("List"), QStringLiteral("Formula")).left(8), QStringLiteral("LONGTEXT"));

        // SameJE arrives true in every existing row.
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from TT where xh='0001'"), CursorType::Keyset, LockType::ReadOnly);
        QCOMPARE(SharedRecordset().value(QStringLiteral("SameJE")), QVariant(true));
        CloseConnection();

        // An empty List keeps a Text initialize; once a row exists it becomes Memo, rows intact.
        QCOMPARE(declType(path, QStringLiteral("List"), QStringLiteral("initialize")).left(7), QStringLiteral("VARCHAR"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select * from List"), CursorType::Static, LockType::Optimistic);
        SharedRecordset().addNew();
        SharedRecordset().setValue(QStringLiteral("Id"), QStringLiteral("0"));
        SharedRecordset().setValue(QStringLiteral("initialize"), QStringLiteral("007"));
        SharedRecordset().update();
        CloseConnection();
        UpgradeTemplateSchema(path);
        QCOMPARE(declType(path, QStringLiteral("List"), QStringLiteral("initialize")).left(8), QStringLiteral("LONGTEXT"));
        QCOMPARE(DataAccess().CurrentSql, QStringLiteral("ALTER TABLE List ALTER COLUMN initialize Memo"));
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select initialize from List"), CursorType::Keyset, LockType::ReadOnly);
        QCOMPARE(SharedRecordset().text(0), QStringLiteral("007"));
        QCOMPARE(SharedRecordset().fieldType(0), 203);
        CloseConnection();

        // A current file changes nothing; the last statement is the initialize probe.
        UpgradeTemplateSchema(path);
        QCOMPARE(DataAccess().CurrentSql, QStringLiteral("select initialize from List"));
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
        ExecuteSql(QStringLiteral("alter table TT add column SameJE bit default True"));
        ExecuteSql(QStringLiteral("update TT set SameJE=False"));
        UpgradeTemplateSchema(path);
        for (const char *c : {"NoPrint", "Prefix", "Suffix", "Format", "AlignLR", "AlignTB", "MarginD"})
            QVERIFY2(ColumnExists(path, QStringLiteral("List"), QString::fromLatin1(c)), c);
        // An existing SameJE keeps its value.
        OpenConnection();
        OpenSharedRecordset(QStringLiteral("select SameJE from TT"), CursorType::Keyset, LockType::ReadOnly);
        QCOMPARE(SharedRecordset().value(0), QVariant(false));
        CloseConnection();
    }
};

RZ_TEST_MAIN(TestDataAccess)
#include "tst_data_access.moc"
