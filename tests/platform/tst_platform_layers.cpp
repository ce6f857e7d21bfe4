/*
 * Checks the platform layer from outside. It covers font-face substitution, translation of jet
 * statements into SQLite, seeding a program folder from the shipped files, and what opening a
 * database does while another connection holds it locked. It also covers how a write that runs out
 * of pages is reported, and how a TaskLane orders its tasks and hands back their failures.
 * Data-driven slots pair with a `_data` table, and QTest runs the slot once per row. Most slots
 * build their own state in temporary folders so they don't touch a real user folder.
 */
#include "jet_sql.h"
#include "rz_test.h"

#include "platform/db_error.h"
#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "platform/task_lane.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>

#include <chrono>
#include <thread>

using namespace rz;

class TestPlatformLayers : public QObject {
    Q_OBJECT
private slots:
    void templateFacesResolveToInstalledFaces_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("expected");
        QTest::newRow("宋体") << QStringLiteral("宋体") << QStringLiteral("AR PL UMing CN");
        QTest::newRow("SimSun") << QStringLiteral("SimSun") << QStringLiteral("AR PL UMing CN");
        QTest::newRow("新宋体") << QStringLiteral("新宋体") << QStringLiteral("AR PL UMing CN");
        QTest::newRow("黑体") << QStringLiteral("黑体") << QStringLiteral("WenQuanYi Zen Hei");
        QTest::newRow("SimHei") << QStringLiteral("SimHei") << QStringLiteral("WenQuanYi Zen Hei");
        QTest::newRow("楷体_GB2312") << QStringLiteral("楷体_GB2312") << QStringLiteral("AR PL UKai CN");
        QTest::newRow("仿宋_GB2312") << QStringLiteral("仿宋_GB2312") << QStringLiteral("AR PL UMing CN");
        QTest::newRow("隶书") << QStringLiteral("隶书") << QStringLiteral("AR PL UKai CN");
        QTest::newRow("Arial") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
        QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << QStringLiteral("Liberation Serif");
        // clang-format on
    }
    void templateFacesResolveToInstalledFaces()
    {
        QFETCH(QString, face);
        QFETCH(QString, expected);
        // A row whose target family isn't installed is skipped rather than failed, so the mapping
        // is asserted only on machines that have the font package.
        if (!QFontDatabase::families().contains(expected))
            QSKIP("font package not installed");
        QCOMPARE(ResolvedFamily(face), expected);
    }

    void jetStatementsTranslate_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        // Memo becomes LONGTEXT COLLATE NOCASE, and names gain double quotes even when numeric, as
        // the "16" row shows. The input's trailing space is not carried into the output.
        QTest::newRow("memo column") << "alter table List add column Formula Memo "
                                     << "ALTER TABLE \"List\" ADD COLUMN \"Formula\" LONGTEXT COLLATE NOCASE";
        // Text(n) keeps its length as VARCHAR(n); here Text(50) becomes VARCHAR(50).
        QTest::newRow("text column") << "alter table khxx add column cydj Text(50)"
                                     << "ALTER TABLE \"khxx\" ADD COLUMN \"cydj\" VARCHAR(50) COLLATE NOCASE";
        // The jet truth word becomes 1 in a DEFAULT clause, as it does in the SET clause of the
        // update row.
        QTest::newRow("bit default") << "alter table TT add column SameJE bit default True"
                                     << "ALTER TABLE \"TT\" ADD COLUMN \"SameJE\" BIT DEFAULT 1";
        QTest::newRow("numeric name") << "alter table Temp add column 16 Memo "
                                      << "ALTER TABLE \"Temp\" ADD COLUMN \"16\" LONGTEXT COLLATE NOCASE";
        QTest::newRow("image") << "alter table List add column Pic image"
                               << "ALTER TABLE \"List\" ADD COLUMN \"Pic\" BLOB";
        QTest::newRow("currency") << "alter table Record add column JE Currency "
                                  << "ALTER TABLE \"Record\" ADD COLUMN \"JE\" CURRENCY";
        QTest::newRow("update with true") << "update TT set SameJE=True" << "update TT set SameJE=1";
        // Bracketed names turn into double-quoted ones. A double-quoted jet string turns into a
        // single-quoted one with its inner apostrophe doubled, so "a'b" becomes 'a''b'.
        QTest::newRow("brackets and jet strings") << "select [1],[16] from Temp where x=\"a'b\""
                                                  << "select \"1\",\"16\" from Temp where x='a''b'";
        // `top 1` is taken out of the select list and moved to the end as LIMIT 1, after ORDER BY.
        QTest::newRow("top") << "select top 1 * from djlb order by BH desc" << "select * from djlb order by BH desc LIMIT 1";
        // `&` is joined as `||` only outside string literals; the `&` inside 'x&y' stays.
        QTest::newRow("text join") << "select DWMC & LXR from khxx where a='x&y'" << "select DWMC || LXR from khxx where a='x&y'";
        QTest::newRow("literal kept") << "select * from x where a='True'" << "select * from x where a='True'";
        // clang-format on
    }
    void jetStatementsTranslate()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(jet::Translate(jet), sqlite);
    }

    void seedingCopiesOnlyWhatIsMissing()
    {
        QTemporaryDir dir;
        // The override points ProgramFolder at the temporary directory, so seeding writes there
        // rather than into the user's folder.
        ProgramFolder::setOverride(dir.path());
        QDir().mkpath(dir.path() + QStringLiteral("/data"));
        // A data.mdb written beforehand with "mine" proves that seeding leaves a file that already
        // exists untouched.
        QFile own(dir.path() + QStringLiteral("/data/data.mdb"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("mine");
        own.close();
        ProgramFolder::seedFromShipped();
        QFile again(dir.path() + QStringLiteral("/data/data.mdb"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("mine"));
        // Files that were missing are copied in, and the Temp folder is created.
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/data/Record.mdb")));
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/Template/initialize/initialize.vqx")));
        QVERIFY(QDir(dir.path() + QStringLiteral("/Temp")).exists());
        // rel accepts a backslash-separated path with a leading backslash and maps it onto forward
        // slashes under the folder.
        QCOMPARE(ProgramFolder::rel(QStringLiteral("\\data\\Data.ini")), dir.path() + QStringLiteral("/data/Data.ini"));
        // A null string clears the override, so later slots see the default folder again.
        ProgramFolder::setOverride(QString());
    }

    void lockedFileWaitsThenFails()
    {
        test::TempProgramFolder folder;
        const QString path = ProgramFolder::rel(QStringLiteral("data/data.mdb"));
        auto holder = SqlConnection::open(path);
        // An exclusive transaction with a pending write holds the file, so a second open can't use
        // it.
        holder->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        holder->execute(QStringLiteral("UPDATE Version SET Version='x'"));
        // The timer shows that open keeps trying for at least one second before it throws
        // FileLocked.
        QElapsedTimer t;
        t.start();
        bool failed = false;
        try {
            SqlConnection::open(path);
        } catch (const DbError &e) {
            failed = true;
            QCOMPARE(e.number(), DbErrorNumber::FileLocked);
        }
        QVERIFY(failed);
        QVERIFY(t.elapsed() >= 1000);
        // Rolling back releases the lock and discards the update, so the reopened file still reads
        // 4.48.
        holder->rollback();
        std::unique_ptr<SqlConnection> conn = SqlConnection::open(path);
        SqlStatement st(*conn, QStringLiteral("SELECT * FROM Version"));
        QVERIFY(st.step());
        QCOMPARE(st.text(st.columnIndex(QStringLiteral("Version"))), QStringLiteral("4.48"));
    }

    // A write that finds the disk full is said as the program's other messages are, with the
    // number of a full disk and the file's name, whichever way the statement ran. (SQLite's page
    // limit stands in for the disk: it fails the write as a full disk does.) Before, SQLite's
    // English "database or disk is full" reached the user.
    void fullDiskIsSaidInChinese_data()
    {
        QTest::addColumn<bool>("script");
        QTest::newRow("a statement") << false;
        QTest::newRow("a script") << true;
    }
    void fullDiskIsSaidInChinese()
    {
        QFETCH(bool, script);
        test::TempProgramFolder folder;
        const QString path = folder.file(QStringLiteral("full.mdb"));
        auto conn = SqlConnection::create(path);
        conn->executeScript(QStringLiteral("CREATE TABLE t (x BLOB)"));
        // page_count is read so the limit can sit just one page above it. For example, 2 pages
        // give a limit of 3, and a 100000-byte blob needs far more pages than that, so the insert
        // fails as on a full disk.
        const QVariant pages = conn->selectValue(QStringLiteral("PRAGMA page_count"));
        conn->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.toLongLong() + 1));
        try {
            // The script path builds the blob in SQL with zeroblob, while the statement path binds
            // a QByteArray parameter; the rows cover both routes.
            if (script)
                conn->executeScript(QStringLiteral("INSERT INTO t VALUES (zeroblob(100000))"));
            else
                conn->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QByteArray(100000, 'x')});
            QFAIL("the write went in");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), ErrorNumber::DiskFull);
            // The description is the program's own message with the file's path in parentheses.
            QCOMPARE(e.description(), QStringLiteral("磁盘已满。(%1)").arg(path));
        }
        // The failed insert leaves no row behind.
        QCOMPARE(conn->selectValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    }

    // Tasks run one after another on the lane's thread, away from the caller; a task's failure
    // reaches the caller that waits for it, and only that one; the lane goes on after it. A task
    // given before the one under way has ended waits for it.
    void taskLaneRunsInTurnAndHandsBackFailures()
    {
        // order and elsewhere are captured by reference and written on the lane's thread. They are
        // read only after wait() or after the lane is gone.
        QList<int> order;
        std::thread::id caller = std::this_thread::get_id();
        bool elsewhere = true;
        {
            TaskLane lane;
            for (int n = 1; n <= 50; ++n)
                lane.run([&, n] {
                    elsewhere = elsewhere && std::this_thread::get_id() != caller;
                    if (n % 10 == 0) // slower than the caller, asleep while it waits
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    order << n;
                });
            // wait() returns once every queued task has finished, so order holds all 50 numbers.
            lane.wait();
            QCOMPARE(order.size(), 50);
            for (int n = 1; n <= 50; ++n)
                QCOMPARE(order.at(n - 1), n);
            QVERIFY(elsewhere);

            // The AppError is thrown on the lane's thread and reaches the caller through wait().
            lane.run([] { throw AppError(3045, QStringLiteral("文件已被锁定")); });
            bool thrown = false;
            try {
                lane.wait();
            } catch (const AppError &e) {
                thrown = e.number() == 3045;
            }
            QVERIFY(thrown);
            lane.wait(); // heard once

            // Both tasks are queued with no wait. The second sleeps, so 52 arrives only if the
            // lane's destruction lets it finish.
            lane.run([&] { order << 51; });
            lane.run([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                order << 52;
            });
        } // the lane's end waits for the task under way
        // mid(50) drops the first 50 entries, leaving only what the last two tasks appended, in
        // their order.
        QCOMPARE(order.mid(50), QList<int>({51, 52}));
    }
};

RZ_TEST_MAIN(TestPlatformLayers)
#include "tst_platform_layers.moc"
