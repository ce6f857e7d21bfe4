/*
 * Tests backing up the program's data and print-record databases and restoring them. They cover
 * which paths count as backups, how a backup's version picks the restore rules, and what a restore
 * brings back, recomputes or clears. They also check what stays in the live file, how a failed or
 * blocked restore leaves everything unchanged, and what file modes a backup gets. The helpers in
 * the anonymous namespace open a fresh SqlConnection for each call, so every check reads what is
 * on disk. Each test function gets its own temporary program folder from init().
 */
#include "rz_test.h"

#include "platform/database_copy.h"
#include "platform/db_error.h"
#include "platform/sql_connection.h"
#include "shared/pinyin_initials.h"
#include "shared/unit_table.h"
#include "units/data_backup.h"
#include "unit_table_fixture.h"

#include <QFile>

#include <sys/stat.h>

using namespace rz;

namespace {

QString dataPath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }
QString recordPath() { return ProgramFolder::rel(QStringLiteral("data/Record.mdb")); }
QString stagingPath() { return ProgramFolder::rel(QStringLiteral("data.mdb")); }

// Runs every statement of the text.
void runAll(SqlConnection &conn, const QString &sql)
{
    // sqlite3_exec runs every statement of the text in turn. Its error text is copied and freed
    // before QFAIL returns from the function.
    char *error = nullptr;
    if (sqlite3_exec(conn.handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        QFAIL(qPrintable(message));
    }
}

// Each call opens its own connection, which closes when conn goes out of scope. Later reads
// therefore see the committed file.
void run(const QString &dbPath, const QString &sql)
{
    auto conn = SqlConnection::open(dbPath);
    runAll(*conn, sql);
}

// The rows of a table, each as "a|b|…", in table order; NULL shows as <null>.
QStringList tableRows(const QString &dbPath, const QString &table, const QString &columns = QStringLiteral("*"))
{
    auto conn = SqlConnection::open(dbPath);
    // The column list and table name are spliced in as text. Ordering by rowid gives the rows in
    // insertion order.
    SqlStatement st(*conn, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table));
    QStringList rows;
    while (st.step()) {
        QStringList values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

// Every table, index, trigger and view of a database, as declared, in name order.
QStringList schemaOf(const QString &dbPath)
{
    // Sorting makes two schemas comparable whatever order sqlite_master lists them in.
    QStringList rows = tableRows(dbPath, QStringLiteral("sqlite_master"), QStringLiteral("type, name, tbl_name, sql"));
    rows.sort();
    return rows;
}

// Everything the restore may touch, and what it must not.
QStringList liveSnapshot()
{
    QStringList all;
    // Each table's name comes before its rows, so a row that moves from one table to another still
    // changes the snapshot.
    for (const char *table : {"djlb", "khxx", "ytlb", "ZJDW", "xtyh", "czfl", "Version"})
        all << QLatin1String(table) << tableRows(dataPath(), QLatin1String(table));
    return all;
}

void seedLive(const QString &tag)
{
    // The first unit fills 21 fields, up to Mail and AddDate. The second fills only number, name
    // and short name. The tag keeps the units of different rounds (A, B) apart.
    test::insertUnits(
        dataPath(),
        {{tag + "1", tag + "北京公司", tag + "京", "",          "", "", "", "", "", "", "", "", "", "是", "否", "", "",
          "中国",    "东城",           "m@x.cn",   "2024-01-01"},
         {tag + "2", tag + "上海公司", tag + "沪"}});
    // The ZJDW short name matches the first unit's DWJC, tag plus 京.
    run(dataPath(), QStringLiteral("INSERT INTO djlb (ID, MC) VALUES (1, '%1运单'), (2, '%1支票');"
                                   "INSERT INTO ytlb (YT) VALUES ('%1货款');"
                                   "INSERT INTO ZJDW (DWJC) VALUES ('%1京')")
                        .arg(tag));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A backup as an older version made it: its own tables, written by hand.
QString makeOldBackup(const QString &folder, const QString &version, bool withVersionTable)
{
    // The name contains "RARIzavezev.mdb.bak", so it counts as a data backup. Removing the old
    // file first lets create start a new database.
    const QString path = folder + QStringLiteral("/old-RARIzavezev.mdb.bak");
    QFile::remove(path);
    auto conn = SqlConnection::create(path);
    // Unlike the live khxx, this one has no Mail or AddDate columns. Its PYM is 'WRONG', so a
    // restore must recompute it, and LXDZ is NULL.
    conn->execute(QStringLiteral("CREATE TABLE khxx (BH, DWMC, DWJC, LXDZ, YZBM, LXR, YHSJ, YHDH, FAX, SF, DS, "
                                 "WEB, BZ, KH, GYS, KHYH, ZH, PYM, GJ, QZ)"));
    conn->execute(QStringLiteral("INSERT INTO khxx VALUES ('S00007', '中国银行', '中行', NULL, '', '', '', '', '', "
                                 "'', '', '', '', '是', '否', '', '', 'WRONG', '中国', '西城')"));
    // Both ytlb and kxyt exist. Which one supplies the purposes depends on the version the backup
    // reports.
    runAll(*conn, QStringLiteral("CREATE TABLE djlb (ID, MC); INSERT INTO djlb VALUES (3, '旧运单');"
                                 "CREATE TABLE ytlb (BH, YT); INSERT INTO ytlb VALUES (1, '新用途');"
                                 "CREATE TABLE kxyt (BH, YT); INSERT INTO kxyt VALUES (1, '旧用途');"
                                 "CREATE TABLE ZJDW (DWJC); INSERT INTO ZJDW VALUES ('中行')"));
    // Without the Version table the backup gives no version at all. olderBackups expects this to
    // be treated like an empty version.
    if (withVersionTable) {
        conn->execute(QStringLiteral("CREATE TABLE Version (bh, Version)"));
        conn->execute(QStringLiteral("INSERT INTO Version VALUES ('0001', ?)"), {version});
    }
    return path;
}

} // namespace

class TstDataBackup : public QObject {
    Q_OBJECT

private slots:
    // Qt calls init and cleanup around every test function and every data row, so each starts from
    // a fresh program folder.
    void init() { folder_ = std::make_unique<test::TempProgramFolder>(); }
    void cleanup() { folder_.reset(); }

    void backupNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("data");
        QTest::addColumn<bool>("records");
        // The data name is matched with case counting, anywhere in the path, even in a folder name
        // (last row). The records name does not contain the data name, so it counts only as a
        // records backup.
        QTest::newRow("default data name") << "/home/u/RARIzavezev.mdb.bak" << true << false;
        QTest::newRow("name inside a longer one") << "/b/2010-RARIzavezev.mdb.bak.old" << true << false;
        QTest::newRow("letter case differs") << "/b/rarizavezev.mdb.bak" << false << false;
        QTest::newRow("records name") << "/b/RARIzavezev.Record.mdb.bak" << false << true;
        QTest::newRow("other name") << "/b/backup.bak" << false << false;
        QTest::newRow("name in a folder") << "/RARIzavezev.mdb.bak/x.bak" << true << false;
    }
    void backupNames()
    {
        QFETCH(QString, path);
        QFETCH(bool, data);
        QFETCH(bool, records);
        QCOMPARE(IsDataBackupPath(path), data);
        QCOMPARE(IsRecordBackupPath(path), records);
    }

    void restoreRules_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("documents");
        QTest::addColumn<bool>("country");
        QTest::addColumn<QString>("purposes");
        // Versions compare as numbers, so "10" is newer than 4.48. Below 4.05 there are no country
        // columns. Below 4, or with an empty or non-numeric version, documents are not restored
        // and purposes come from kxyt.
        QTest::newRow("this version") << "4.48" << true << true << "ytlb";
        QTest::newRow("4") << "4" << true << false << "ytlb";
        QTest::newRow("4.04") << "4.04" << true << false << "ytlb";
        QTest::newRow("4.05") << "4.05" << true << true << "ytlb";
        QTest::newRow("10 is newer, not older") << "10" << true << true << "ytlb";
        QTest::newRow("3.9") << "3.9" << false << false << "kxyt";
        QTest::newRow("empty") << "" << false << false << "kxyt";
        QTest::newRow("not a number") << "V4" << false << false << "kxyt";
    }
    void restoreRules()
    {
        QFETCH(QString, version);
        QFETCH(bool, documents);
        QFETCH(bool, country);
        QFETCH(QString, purposes);
        const RestoreRules rules = RestoreRulesFor(version);
        QCOMPARE(rules.documents, documents);
        QCOMPARE(rules.countryColumns, country);
        QCOMPARE(rules.purposeTable, purposes);
    }

    // Back up, change everything, restore: the four tables come back; users, search categories
    // and the live Version row stay as they are now.
    void backupAndRestore()
    {
        seedLive(QStringLiteral("A"));
        // The stamp overwrites the version with this program's own, 0.1 becoming 4.48 in the
        // single row 0001.
        run(dataPath(), QStringLiteral("UPDATE Version SET Version='0.1'"));
        StampBackupVersion(dataPath());
        QCOMPARE(tableRows(dataPath(), QStringLiteral("Version")), QStringList{"0001|4.48"});
        const QString backup = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        // An earlier file at the backup path shows that the backup replaces it.
        QVERIFY(writeFile(backup, "an earlier file there"));
        BackUpDatabase(dataPath(), backup);
        // NULL values of the backup come back as empty texts.
        const QStringList backedUpUnits =
            tableRows(dataPath(), QStringLiteral("khxx"), QStringLiteral("BH, DWMC, ifnull(GJ, ''), ifnull(QZ, '')"));

        // Empties the four restored tables, adds a user, drops search categories and sets the
        // version to 9. Users, categories and version must then keep these new values after the
        // restore.
        run(dataPath(), QStringLiteral("DELETE FROM khxx; DELETE FROM djlb; DELETE FROM ytlb; DELETE FROM ZJDW;"
                                       "UPDATE khxx SET PYM='X'; INSERT INTO xtyh (yid, name) VALUES ('Y02', '新用户');"
                                       "DELETE FROM czfl WHERE ID > 4; UPDATE Version SET Version='9'"));
        seedLive(QStringLiteral("B"));
        const QStringList users = tableRows(dataPath(), QStringLiteral("xtyh"));
        const QStringList categories = tableRows(dataPath(), QStringLiteral("czfl"));

        const RestoredData restored = RestoreDataBackup(backup, dataPath(), stagingPath());
        QCOMPARE(restored.units, 2);
        QCOMPARE(tableRows(dataPath(), QStringLiteral("khxx"), QStringLiteral("BH, DWMC, GJ, QZ")), backedUpUnits);
        // PYM is worked out again from each unit's name. Mail and AddDate, though the backup held
        // them, come back NULL.
        QCOMPARE(tableRows(dataPath(), QStringLiteral("khxx"), QStringLiteral("PYM, Mail, AddDate")),
                 (QStringList{GetPinyinInitials(QStringLiteral("A北京公司")) + "|<null>|<null>",
                              GetPinyinInitials(QStringLiteral("A上海公司")) + "|<null>|<null>"}));
        QCOMPARE(tableRows(dataPath(), QStringLiteral("djlb"), QStringLiteral("ID, MC")),
                 (QStringList{"1|A运单", "2|A支票"}));
        QCOMPARE(tableRows(dataPath(), QStringLiteral("ytlb"), QStringLiteral("YT")), QStringList{"A货款"});
        QCOMPARE(tableRows(dataPath(), QStringLiteral("ZJDW")), QStringList{"A京"});
        QCOMPARE(tableRows(dataPath(), QStringLiteral("xtyh")), users);
        QCOMPARE(tableRows(dataPath(), QStringLiteral("czfl")), categories);
        // The live version row keeps the 9 set above, not the backup's 4.48.
        QCOMPARE(tableRows(dataPath(), QStringLiteral("Version")), QStringList{"0001|9"});
        // The staging file is gone after a successful restore.
        QVERIFY(!QFile::exists(stagingPath()));
    }

    void olderBackups_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("versionTable");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("purposes");
        const QString pym = GetPinyinInitials(QStringLiteral("中国银行"));
        // Each unit row is BH, DWMC, PYM, GJ, QZ, LXDZ. The wrong PYM of the old backup is always
        // replaced by the computed one.
        QTest::newRow("4.48") << "4.48" << true << QStringList{"S00007|中国银行|" + pym + "|中国|西城|"}
                              << QStringList{"3|旧运单"} << QStringList{"新用途"};
        // A version-4 backup has its country columns ignored, so GJ and QZ stay NULL although the
        // backup holds 中国 and 西城.
        QTest::newRow("4: no country columns")
            << "4" << true << QStringList{"S00007|中国银行|" + pym + "|<null>|<null>|"} << QStringList{"3|旧运单"}
            << QStringList{"新用途"};
        // With no version, documents are not restored at all, leaving djlb empty. Purposes come
        // from kxyt instead of ytlb.
        QTest::newRow("no Version table") << "" << false << QStringList{"S00007|中国银行|" + pym + "|<null>|<null>|"}
                                          << QStringList{} << QStringList{"旧用途"};
        QTest::newRow("empty version") << "" << true << QStringList{"S00007|中国银行|" + pym + "|<null>|<null>|"}
                                       << QStringList{} << QStringList{"旧用途"};
    }
    void olderBackups()
    {
        QFETCH(QString, version);
        QFETCH(bool, versionTable);
        QFETCH(QStringList, units);
        QFETCH(QStringList, documents);
        QFETCH(QStringList, purposes);
        seedLive(QStringLiteral("L"));
        const QString backup = makeOldBackup(folder_->path(), version, versionTable);
        RestoreDataBackup(backup, dataPath(), stagingPath());
        // A NULL address arrives as the empty text.
        QCOMPARE(tableRows(dataPath(), QStringLiteral("khxx"), QStringLiteral("BH, DWMC, PYM, GJ, QZ, LXDZ")), units);
        QCOMPARE(tableRows(dataPath(), QStringLiteral("djlb"), QStringLiteral("ID, MC")), documents);
        QCOMPARE(tableRows(dataPath(), QStringLiteral("ytlb"), QStringLiteral("YT")), purposes);
        // ZJDW is restored for every version.
        QCOMPARE(tableRows(dataPath(), QStringLiteral("ZJDW")), QStringList{"中行"});
    }

    // A backup with no units empties the unit list.
    void backupWithoutUnits()
    {
        const QString backup = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        // The backup is taken before seeding, while the live file has no units. The restore must
        // then remove the units added afterwards.
        BackUpDatabase(dataPath(), backup);
        seedLive(QStringLiteral("L"));
        QCOMPARE(RestoreDataBackup(backup, dataPath(), stagingPath()).units, 0);
        QVERIFY(tableRows(dataPath(), QStringLiteral("khxx")).isEmpty());
    }

    // Whatever is wrong with the backup, or fails part way, the live data stay exactly as they were.
    void refusedRestoreChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("inDescription");
        // The expected text is searched for in the error description. An empty text is contained
        // in any description, so those rows only require that the restore throws.
        QTest::newRow("cut in half") << "truncate"
                                     << "";
        QTest::newRow("foreign bytes") << "garbage"
                                       << "";
        QTest::newRow("empty file") << "empty"
                                    << "";
        QTest::newRow("no unit table") << "drop khxx"
                                       << "khxx";
        QTest::newRow("no own-unit table") << "drop ZJDW"
                                           << "ZJDW";
        QTest::newRow("unit column missing") << "no DWJC"
                                             << "DWJC";
        QTest::newRow("one number twice") << "duplicate"
                                          << "s00001";
        // The message quotes the start of a long number only.
        QTest::newRow("one long number twice")
            << "long duplicate" << QStringLiteral("“s00001") + QString(34, u'x') + QStringLiteral("…”");
        // The live ZJDW refuses inserts, so the restore fails part way through the replacement.
        // The rest of the live data must still be unchanged.
        QTest::newRow("failure while replacing") << "live trigger"
                                                 << "refused";
        QTest::newRow("missing file") << "missing"
                                      << "";
    }
    void refusedRestoreChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, inDescription);
        seedLive(QStringLiteral("A"));
        StampBackupVersion(dataPath());
        const QString backup = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        BackUpDatabase(dataPath(), backup);
        run(dataPath(), QStringLiteral("DELETE FROM khxx; DELETE FROM djlb; DELETE FROM ytlb; DELETE FROM ZJDW"));
        seedLive(QStringLiteral("B"));

        const QByteArray bytes = readFile(backup);
        if (fault == u"truncate")
            QVERIFY(writeFile(backup, bytes.left(bytes.size() / 2)));
        else if (fault == u"garbage")
            QVERIFY(writeFile(backup, QByteArray(bytes.size(), 'x')));
        else if (fault == u"empty")
            QVERIFY(writeFile(backup, QByteArray()));
        else if (fault == u"missing")
            QFile::remove(backup);
        else if (fault == u"drop khxx")
            run(backup, QStringLiteral("DROP TABLE khxx"));
        else if (fault == u"drop ZJDW")
            run(backup, QStringLiteral("DROP TABLE ZJDW"));
        else if (fault == u"no DWJC")
            run(backup, QStringLiteral("CREATE TABLE k2 AS SELECT BH, DWMC, LXDZ FROM khxx; DROP TABLE khxx;"
                                       "ALTER TABLE k2 RENAME TO khxx"));
        else if (fault == u"duplicate")
            run(backup, QStringLiteral("DROP INDEX khxx_BH; UPDATE khxx SET BH='s00001'"));
        else if (fault == u"long duplicate")
            run(backup,
                QStringLiteral("DROP INDEX khxx_BH; UPDATE khxx SET BH='s00001' || printf('%.*c', 100000, 'x')"));
        else if (fault == u"live trigger")
            run(dataPath(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZJDW "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

        // Taken after the fault is applied, so the trigger added to the live file is not compared.
        // Only the data of the listed tables is.
        const QStringList before = liveSnapshot();
        try {
            RestoreDataBackup(backup, dataPath(), stagingPath());
            // Reached only if no AppError was thrown.
            QFAIL("the restore went through");
        } catch (const AppError &e) {
            QVERIFY2(e.description().contains(inDescription), qPrintable(e.description()));
        }
        QCOMPARE(liveSnapshot(), before);
        QVERIFY(!QFile::exists(stagingPath()));
    }

    // A backup is as readable as the live file it copies: the live files are owner-only, and a
    // backup written over a file readable by others does not keep that file's mode.
    void backupTakesTheLiveFilesPermissions_data()
    {
        QTest::addColumn<bool>("records");
        QTest::addColumn<int>("liveMode");
        // A mode of 0 leaves the live file as the fixture made it, which must be 0600.
        QTest::newRow("data.mdb as shipped") << false << 0;
        QTest::newRow("Record.mdb as shipped") << true << 0;
        QTest::newRow("data.mdb made group-readable") << false << 0640;
    }
    void backupTakesTheLiveFilesPermissions()
    {
        QFETCH(bool, records);
        QFETCH(int, liveMode);
        const QString live = records ? recordPath() : dataPath();
        const auto modeOf = [](const QString &path) {
            // Keeps the permission bits only, written in octal, e.g. "600". A failed stat gives an
            // empty text, so the comparison fails.
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(st.st_mode & 07777, 8)
                                                                         : QString();
        };
        if (liveMode != 0)
            QCOMPARE(::chmod(QFile::encodeName(live).constData(), mode_t(liveMode)), 0);
        const QString expected = QString::number(liveMode != 0 ? liveMode : 0600, 8);
        QCOMPARE(modeOf(live), expected);
        const QString backup = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        QVERIFY(writeFile(backup, "an earlier file there"));
        // The earlier backup file is made readable by all. The backup must end up with the live
        // file's mode, not this one.
        QCOMPARE(::chmod(QFile::encodeName(backup).constData(), 0644), 0);
        BackUpDatabase(live, backup);
        QCOMPARE(modeOf(backup), expected);
    }

    void stampNeedsTheVersionRow()
    {
        // With the single Version row removed, the stamp throws and does not add a row.
        run(dataPath(), QStringLiteral("DELETE FROM Version"));
        QVERIFY_THROWS_EXCEPTION(AppError, StampBackupVersion(dataPath()));
        QVERIFY(tableRows(dataPath(), QStringLiteral("Version")).isEmpty());
    }

    // The backup's unit pages are taken as they are when its unit table is declared as the live
    // one, and its rows are copied one by one otherwise: either way the same units come back.
    // Values to settle: NULL (in an indexed column too), a blob, a wrong PYM, Mail, AddDate, cydj.
    void keptAndCopiedUnitsAlike_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("units");
        // In the expected rows, S2's NULL DWJC becomes an empty text and its blob YZBM the text
        // 邮编. LXR is a text in both units, and Mail, AddDate and cydj come back NULL. Under 4.04
        // GJ is NULL too.
        const QString beijing = GetPinyinInitials(QStringLiteral("北京公司"));
        const QString shanghai = GetPinyinInitials(QStringLiteral("上海公司"));
        QTest::newRow("4.48") << "4.48"
                              << QStringList{"S1|北京公司|text|京|" + beijing + "|text||text|中国|<null>|<null>|<null>",
                                             "S2|上海公司|text||" + shanghai
                                                 + "|text|邮编|text|东城|<null>|<null>|<null>"};
        QTest::newRow("4.04: no country columns")
            << "4.04"
            << QStringList{"S1|北京公司|text|京|" + beijing + "|text||text|<null>|<null>|<null>|<null>",
                           "S2|上海公司|text||" + shanghai + "|text|邮编|text|<null>|<null>|<null>|<null>"};
    }
    void keptAndCopiedUnitsAlike()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, units);
        // An extra live column, cydj, is filled in both units. It must come back NULL either way.
        run(dataPath(), QStringLiteral("ALTER TABLE khxx ADD COLUMN cydj Text(50)"));
        test::insertUnits(dataPath(), {{"S1", "北京公司", "京", "",   "", "", "",     "", "",       "",          "",
                                        "",   "",         "是", "否", "", "", "中国", "", "m@x.cn", "2024-01-01"},
                                       {"S2", "上海公司"}});
        // The backup carries this version, since the Version row is set in the live file before
        // backing up.
        run(dataPath(), QStringLiteral("UPDATE khxx SET PYM = 'WRONG', cydj = '运单';"
                                       "UPDATE khxx SET DWJC = NULL, YZBM = CAST('邮编' AS BLOB), GJ = '东城' "
                                       "WHERE BH = 'S2';"
                                       "UPDATE Version SET Version = '%1'")
                            .arg(version));
        const QString declaredAlike = folder_->file(QStringLiteral("alike-RARIzavezev.mdb.bak"));
        BackUpDatabase(dataPath(), declaredAlike);
        const QString declaredOtherwise = folder_->file(QStringLiteral("otherwise-RARIzavezev.mdb.bak"));
        BackUpDatabase(dataPath(), declaredOtherwise);
        // Dropping one index makes this backup's declarations differ from the live file's, so its
        // units are copied row by row.
        run(declaredOtherwise, QStringLiteral("DROP INDEX khxx_DWJC"));
        const QString columns = QStringLiteral(
            "BH, DWMC, typeof(DWJC), DWJC, PYM, typeof(YZBM), YZBM, typeof(LXR), GJ, Mail, AddDate, cydj");
        for (const QString &backup : {declaredAlike, declaredOtherwise}) {
            run(dataPath(), QStringLiteral("DELETE FROM khxx"));
            QCOMPARE(RestoreDataBackup(backup, dataPath(), stagingPath()).units, 2);
            QCOMPARE(tableRows(dataPath(), QStringLiteral("khxx"), columns), units);
            // The schema after either restore is the same as the unaltered backup's, so the
            // dropped index is put back.
            QCOMPARE(schemaOf(dataPath()), schemaOf(declaredAlike));
        }
    }

    // Units with nothing to settle (every value a text, PYM right, nothing in the later columns)
    // come back as the backup holds them, whether taken whole or copied.
    void unitsWithNothingToSettle()
    {
        QList<test::UnitFields> units = test::madeUpUnits(40);
        // Fills the first 19 fields with non-empty texts, e.g. field 4 becomes 值4, so no value
        // needs settling.
        for (test::UnitFields &u : units)
            for (qsizetype i = 0; i < 19; ++i)
                if (i >= u.size())
                    u << QStringLiteral("值%1").arg(i);
                else if (u[i].isEmpty())
                    u[i] = QStringLiteral("值%1").arg(i);
        test::insertUnits(dataPath(), units);
        StampBackupVersion(dataPath());
        const QString declaredAlike = folder_->file(QStringLiteral("alike-RARIzavezev.mdb.bak"));
        BackUpDatabase(dataPath(), declaredAlike);
        const QString declaredOtherwise = folder_->file(QStringLiteral("otherwise-RARIzavezev.mdb.bak"));
        BackUpDatabase(dataPath(), declaredOtherwise);
        run(declaredOtherwise, QStringLiteral("DROP INDEX khxx_DWJC"));
        // Read from a backup that is never restored into, so it stays the reference for both
        // rounds.
        const QStringList backedUp = tableRows(declaredAlike, QStringLiteral("khxx"));
        for (const QString &backup : {declaredAlike, declaredOtherwise}) {
            run(dataPath(), QStringLiteral("DELETE FROM khxx"));
            QCOMPARE(RestoreDataBackup(backup, dataPath(), stagingPath()).units, 40);
            QCOMPARE(tableRows(dataPath(), QStringLiteral("khxx")), backedUp);
        }
    }

    // The numbers of kept units are not checked again where a unique index keeps them apart as
    // the check would: without regard to case, over the whole table.
    void uniqueNumbersByIndex_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("unique");
        QTest::newRow("the shipped index") << "CREATE UNIQUE INDEX n ON khxx (BH)" << true;
        // The plain index counts as unique and the BINARY one does not, so the check requires
        // comparison without case. It also requires one column, BH, over the whole table.
        QTest::newRow("letter case counts") << "CREATE UNIQUE INDEX n ON khxx (BH COLLATE BINARY)" << false;
        QTest::newRow("not unique") << "CREATE INDEX n ON khxx (BH)" << false;
        QTest::newRow("part of the table") << "CREATE UNIQUE INDEX n ON khxx (BH) WHERE BH <> ''" << false;
        QTest::newRow("with another column") << "CREATE UNIQUE INDEX n ON khxx (BH, DWMC)" << false;
        QTest::newRow("another column") << "CREATE UNIQUE INDEX n ON khxx (DWMC)" << false;
    }
    void uniqueNumbersByIndex()
    {
        QFETCH(QString, index);
        QFETCH(bool, unique);
        // Drops the three shipped indexes, so the single index under test decides the result.
        run(dataPath(), QStringLiteral("DROP INDEX khxx_BH; DROP INDEX khxx_BH_value; DROP INDEX khxx_DWJC"));
        run(dataPath(), index);
        auto conn = SqlConnection::open(dataPath());
        QCOMPARE(UnitNumbersKeptUnique(*conn), unique);
    }

    // What the live file holds besides the four tables stays: a table of its own with its rows
    // and rowids, the numbers AUTOINCREMENT gives next; a table only the backup has does not come
    // over. The file put in place has the live file's permissions, and no pages left free by the
    // backup's tables (the units taken whole, or copied from a backup's table declared otherwise).
    void liveFileBesidesTheFourStays_data()
    {
        QTest::addColumn<bool>("unitsDeclaredAlike");
        QTest::newRow("units taken whole") << true;
        QTest::newRow("units copied") << false;
    }
    void liveFileBesidesTheFourStays()
    {
        QFETCH(bool, unitsDeclaredAlike);
        // 3000 units plus the two from seedLive give the 3002 restored. This makes enough pages
        // that free pages would show.
        test::insertUnits(dataPath(), test::madeUpUnits(3000));
        seedLive(QStringLiteral("A"));
        StampBackupVersion(dataPath());
        const QString backup = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        BackUpDatabase(dataPath(), backup);
        run(backup, QStringLiteral("CREATE TABLE only_backup (x); INSERT INTO only_backup VALUES (1)"));
        if (!unitsDeclaredAlike)
            run(backup, QStringLiteral("DROP INDEX khxx_DWJC"));
        // only_live keeps rowid 2 after rowid 1 is deleted. In djlb, the two added and deleted
        // rows push the AUTOINCREMENT counter past 4.
        run(dataPath(), QStringLiteral("CREATE TABLE only_live (x); INSERT INTO only_live VALUES ('留'), ('存');"
                                       "DELETE FROM only_live WHERE x = '留';"
                                       "INSERT INTO djlb (ID, MC) VALUES (7, '后加'), (8, '再加'); DELETE FROM djlb"));
        QFile::setPermissions(dataPath(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(RestoreDataBackup(backup, dataPath(), stagingPath()).units, 3002);
        QCOMPARE(tableRows(dataPath(), QStringLiteral("only_live"), QStringLiteral("rowid, x")), QStringList{"2|存"});
        // The restored documents get BH 5 and 6, after the live counter, so the live
        // sqlite_sequence is kept and rows are inserted anew.
        QCOMPARE(tableRows(dataPath(), QStringLiteral("djlb"), QStringLiteral("BH, ID, MC")),
                 (QStringList{"5|1|A运单", "6|2|A支票"}));
        QCOMPARE(tableRows(dataPath(), QStringLiteral("sqlite_master"), QStringLiteral("name"))
                     .filter(QStringLiteral("only_")),
                 QStringList{"only_live"});
        // Qt's owner, group and other flags. The user bits (0x0700) describe the current process,
        // not the file.
        const QFile::Permissions ownerGroupOther(0x7077);
        QCOMPARE(QFile::permissions(dataPath()) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
        auto conn = SqlConnection::open(dataPath());
        SqlStatement free(*conn, QStringLiteral("PRAGMA freelist_count"));
        QVERIFY(free.step());
        // A small free-page count shows that the file put in place was not left with the pages
        // freed by the replaced tables.
        QVERIFY2(free.value(0).toInt() < 50, qPrintable(free.value(0).toString()));
    }

    // While another connection writes the live file, or another program's restore holds its turn
    // (its staging file half written), the restore waits, then gives up unchanged, saying so in
    // Chinese. The other restore's staging file stays: before, it was removed and written over.
    void restoreWaitsForNoOtherWriter_data()
    {
        QTest::addColumn<bool>("otherRestore");
        QTest::newRow("a writer of the live file") << false;
        QTest::newRow("another restore") << true;
    }
    void restoreWaitsForNoOtherWriter()
    {
        QFETCH(bool, otherRestore);
        seedLive(QStringLiteral("A"));
        StampBackupVersion(dataPath());
        const QString backup = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        BackUpDatabase(dataPath(), backup);
        run(dataPath(), QStringLiteral("DELETE FROM khxx"));
        const QStringList before = liveSnapshot();
        const QByteArray halfWritten("the other restore's file, half written");
        std::unique_ptr<DatabaseFolderLock> turn;
        std::unique_ptr<SqlConnection> writer;
        // Either the folder lock of another restore, with its staging file half written, or an
        // open transaction of a live-file writer.
        if (otherRestore) {
            turn = std::make_unique<DatabaseFolderLock>(dataPath());
            QVERIFY(writeFile(stagingPath(), halfWritten));
        } else {
            writer = SqlConnection::open(dataPath());
            writer->beginTransaction();
        }
        try {
            RestoreDataBackup(backup, dataPath(), stagingPath());
            QFAIL("restored under another writer");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), DbErrorNumber::FileLocked);
            QCOMPARE(e.description(), QStringLiteral("文件已被占用。(%1)").arg(dataPath()));
        }
        // The writer's transaction is rolled back and the connection closed before the snapshot
        // reads the live file.
        if (writer)
            writer->rollback();
        writer.reset();
        QCOMPARE(liveSnapshot(), before);
        if (otherRestore) {
            QFile staging(stagingPath());
            QVERIFY(staging.open(QIODevice::ReadOnly));
            // The other restore's staging file keeps its bytes.
            QCOMPARE(staging.readAll(), halfWritten);
        } else {
            QVERIFY(!QFile::exists(stagingPath()));
        }
    }

    void printRecords()
    {
        run(recordPath(),
            QStringLiteral("INSERT INTO Record (rq, djmc, dwmc, lxr) VALUES ('2024-01-05', '运单', '甲', '乙')"));
        const QString backup = folder_->file(QStringLiteral("RARIzavezev.Record.mdb.bak"));
        // The records backup has the records name, RARIzavezev.Record.mdb.bak.
        BackUpDatabase(recordPath(), backup);
        const QStringList backedUp = tableRows(recordPath(), QStringLiteral("Record"));
        run(recordPath(),
            QStringLiteral("DELETE FROM Record; INSERT INTO Record (rq, djmc) VALUES ('2025-02-02', '支票')"));
        RestoreRecordBackup(backup, recordPath());
        QCOMPARE(tableRows(recordPath(), QStringLiteral("Record")), backedUp);

        // A cut-off or foreign print-records backup leaves Record.mdb as it is.
        run(recordPath(), QStringLiteral("INSERT INTO Record (rq, djmc) VALUES ('2025-03-03', '收据')"));
        const QStringList now = tableRows(recordPath(), QStringLiteral("Record"));
        const QByteArray bytes = readFile(backup);
        QVERIFY(writeFile(backup, bytes.left(bytes.size() / 2)));
        QVERIFY_THROWS_EXCEPTION(AppError, RestoreRecordBackup(backup, recordPath()));
        // Restoring data.mdb as a records backup must also throw. Neither failed restore may
        // change Record.
        QVERIFY_THROWS_EXCEPTION(AppError, RestoreRecordBackup(dataPath(), recordPath()));
        QCOMPARE(tableRows(recordPath(), QStringLiteral("Record")), now);
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TstDataBackup)
#include "tst_data_backup.moc"
