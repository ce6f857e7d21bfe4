/*
 * Tests the unit commands that need no window. DeleteUnits removes units by number and returns how
 * many rows went, inside one transaction. FindUnitNumberByShortName looks a unit up by its short
 * name. IsUserManagementOffered depends on the user category alone. HandedUnitFromColumns maps
 * column values into a handed unit. Each test gets a fresh program folder, and the units are
 * written straight into the main database.
 */
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/unit_table.h"
#include "units/unit_commands.h"
#include "units/unit_hand_over.h"
#include "units/user_accounts.h"

using namespace rz;

namespace {

// Rebuilds khxx with the given numbers, naming each unit 单位 plus its number with short name 简称
// plus its number, so S00002's short name is 简称S00002.
void putUnits(const QStringList &numbers)
{
    auto conn = SqlConnection::open(MainDatabasePath());
    conn->execute(QStringLiteral("DELETE FROM khxx"));
    for (const QString &n : numbers)
        conn->execute(QStringLiteral("INSERT INTO khxx (BH, DWMC, DWJC) VALUES (?, ?, ?)"),
                      {n, QStringLiteral("单位") + n, QStringLiteral("简称") + n});
}

QStringList unitNumbers()
{
    auto conn = SqlConnection::open(MainDatabasePath());
    // Ordering by rowid keeps insertion order, so the comparisons of the remaining units are
    // order-sensitive.
    SqlStatement st(*conn, QStringLiteral("SELECT BH FROM khxx ORDER BY rowid"));
    QStringList numbers;
    while (st.step())
        numbers << st.value(0).toString();
    return numbers;
}

} // namespace

class TestUnitCommands : public QObject {
    Q_OBJECT
private slots:
    void init() { folder_ = std::make_unique<test::TempProgramFolder>(); }
    void cleanup() { folder_.reset(); }

    void deleteTicked_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<qint64>("deleted");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("none ticked") << QStringList{} << qint64(0) << QStringList{"S00001", "S00002", "S00003"};
        QTest::newRow("two") << QStringList{"S00001", "S00003"} << qint64(2) << QStringList{"S00002"};
        // S00009 is not in the table, so the count returned is the rows actually deleted, 1, not
        // the 2 asked for.
        QTest::newRow("one gone meanwhile") << QStringList{"S00002", "S00009"} << qint64(1)
                                            << QStringList{"S00001", "S00003"};
        // The quote neither fails the call nor matches any unit: 0 deleted, all three kept.
        QTest::newRow("quote in a number") << QStringList{"S'1"} << qint64(0) << QStringList{"S00001", "S00002", "S00003"};
        // clang-format on
    }

    void deleteTicked()
    {
        QFETCH(QStringList, ticked);
        QFETCH(qint64, deleted);
        QFETCH(QStringList, left);
        putUnits({"S00001", "S00002", "S00003"});
        QCOMPARE(DeleteUnits(ticked, MainDatabasePath()), deleted);
        QCOMPARE(unitNumbers(), left);
    }

    // A failure part way deletes none of the ticked units.
    void deleteIsOneTransaction()
    {
        putUnits({"S00001", "S00002", "S00003"});
        {
            auto conn = SqlConnection::open(MainDatabasePath());
            // The trigger aborts on S00003, the last number in the list, after the earlier rows
            // have already been deleted within the call.
            conn->execute(QStringLiteral("CREATE TRIGGER keep_s3 BEFORE DELETE ON khxx WHEN OLD.BH = 'S00003' "
                                         "BEGIN SELECT RAISE(ABORT, 'in use'); END"));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, DeleteUnits({"S00001", "S00002", "S00003"}, MainDatabasePath()));
        // The DbError leaves all three units in place, so the earlier deletes were rolled back.
        QCOMPARE(unitNumbers(), (QStringList{"S00001", "S00002", "S00003"}));
    }

    void ownUnitLookup()
    {
        putUnits({"S00001", "S00002"});
        // An exact short name gives the unit's number; an unknown one gives nullopt.
        QCOMPARE(FindUnitNumberByShortName(QStringLiteral("简称S00002"), MainDatabasePath()), QStringLiteral("S00002"));
        QCOMPARE(FindUnitNumberByShortName(QStringLiteral("总部"), MainDatabasePath()), std::nullopt);
        // Text shaped like an always-true SQL condition still matches no unit.
        QCOMPARE(FindUnitNumberByShortName(QStringLiteral("x' OR '1'='1"), MainDatabasePath()), std::nullopt);
    }

    void userManagementForAdministratorsOnly()
    {
        QVERIFY(IsUserManagementOffered({QStringLiteral("a"), kAdministratorCategory, {}}));
        QVERIFY(!IsUserManagementOffered({QStringLiteral("a"), kClerkCategory, {}}));
        // The category 管理员 with a trailing space is refused too, so the match is exact rather than
        // trimmed.
        QVERIFY(!IsUserManagementOffered({QStringLiteral("a"), QStringLiteral("管理员 "), {}}));
    }

    void unitFromColumns()
    {
        const HandedUnit u = HandedUnitFromColumns(QStringLiteral("S00005"),
                                                   [](const QString &column) { return QStringLiteral("v:") + column; });
        QCOMPARE(u.number, QStringLiteral("S00005"));
        QCOMPARE(u.details.name, QStringLiteral("v:DWMC"));
        QCOMPARE(u.details.bank, QStringLiteral("v:KHYH"));
        QCOMPARE(u.details.fax, QStringLiteral("v:FAX"));
        QCOMPARE(u.details.remark, QStringLiteral("v:BZ"));
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TestUnitCommands)
#include "tst_unit_commands.moc"
