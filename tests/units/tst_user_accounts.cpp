/*
 * Tests the user accounts layer: working out and handing out user ids, saving and deleting users
 * along with the reasons a change is refused, keeping the last administrator, spotting changes
 * that end the logged-in user's session, the own-unit list text, and password changes. Before each
 * test function, and before each data row, init gives the test a fresh temporary program folder,
 * and cleanup removes it. Tables are seeded with putUsers and putOwnUnits and read back through
 * userLines, storedPassword and LoadUsers, so every check runs against rows the test itself wrote.
 */
#include "rz_test.h"

#include "shared/own_unit_table.h"
#include "shared/password_store.h"
#include "users_fixture.h"

using namespace rz;
using namespace rz::test;

class TestUserAccounts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and before each row of a data-driven one, so no
    // row sees users left by another.
    void init() { folder_ = std::make_unique<TempProgramFolder>(); }
    // Resetting here destroys the folder before the next init makes a new one, so two temporary
    // folders never exist at once.
    void cleanup() { folder_.reset(); }

    // The rows expect the next id to be one past the highest number found in any id, compared as
    // numbers and padded to two digits: for {"Y10", "Y9", "Y02"} the values are 10, 9 and 2, the
    // highest is 10, so Y11. The id "1" counts as 1 and gives Y02, while "abc" carries no number
    // and gives the same result as an empty list.
    void nextId_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("next");
        QTest::newRow("no user") << QStringList{} << "Y01";
        QTest::newRow("gap kept") << QStringList{"Y01", "Y02", "Y05"} << "Y06";
        QTest::newRow("past 99") << QStringList{"Y98", "Y99"} << "Y100";
        QTest::newRow("numbers, not text order") << QStringList{"Y99", "Y100"} << "Y101";
        QTest::newRow("shipped id without Y") << QStringList{"1"} << "Y02";
        QTest::newRow("id without number") << QStringList{"abc"} << "Y01";
        QTest::newRow("unsorted") << QStringList{"Y10", "Y9", "Y02"} << "Y11";
        // clang-format on
    }

    void nextId()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, next);
        QCOMPARE(NextUserId(ids), next);
    }

    // Allocation follows the highest id left in the table, not the lowest free one, so a gap below
    // the highest is never filled.
    void allocationFollowsTheTable()
    {
        putUsers({});
        QCOMPARE(AllocateUserId(), QStringLiteral("Y01"));
        putUsers({{"Y01", "甲", admin(), ""}, {"Y02", "乙", clerk(), ""}, {"Y05", "丙", clerk(), ""}});
        QCOMPARE(AllocateUserId(), QStringLiteral("Y06"));
        // The id at the end comes free again; the gap below it stays.
        QCOMPARE(DeleteUser(QStringLiteral("Y05"), QString()).refusal, UserRefusal::None);
        // Once Y05 is deleted, the highest remaining id is Y02, so the proposal drops back to Y03.
        QCOMPARE(AllocateUserId(), QStringLiteral("Y03"));
        // An empty id as the second argument makes this a new user, and the saved id equals the
        // one just proposed.
        QCOMPARE(SaveUser({QStringLiteral("丁"), clerk(), QStringLiteral("总部")}, {}, {}).id, QStringLiteral("Y03"));
        QCOMPARE(DeleteUser(QStringLiteral("Y03"), QString()).refusal, UserRefusal::None);
        // Deleting Y03, again the highest, makes it the proposal once more.
        QCOMPARE(AllocateUserId(), QStringLiteral("Y03"));
    }

    // Y100 sorts before Y99 as text, so the second save would repeat Y100 if ids were compared as
    // text rather than by value.
    void idsPastNinetyNineAreNeverGivenTwice()
    {
        putUsers({{"Y99", "甲", admin(), ""}});
        const UserDraft draft{QStringLiteral("乙"), clerk(), QStringLiteral("总部")};
        QCOMPARE(SaveUser(draft, {}, {}).id, QStringLiteral("Y100"));
        QCOMPARE(SaveUser(draft, {}, {}).id, QStringLiteral("Y101"));
        // Each line holds id, name, category and own unit, joined by single spaces, so an empty
        // own unit leaves a trailing blank.
        QCOMPARE(userLines(), (QStringList{"Y99 甲 管理员 ", "Y100 乙 业务员 总部", "Y101 乙 业务员 总部"}));
    }

    // Only text exactly equal to admin() is stored as administrator; anything else, a trailing
    // blank included, is stored as a clerk.
    void saveNewUser_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("typedCategory");
        QTest::addColumn<QString>("storedCategory");
        QTest::newRow("clerk") << clerk() << clerk();
        QTest::newRow("administrator") << admin() << admin();
        QTest::newRow("typo is a clerk") << "管理" << clerk();
        QTest::newRow("administrator with a blank is a clerk") << "管理员 " << clerk();
        // clang-format on
    }

    void saveNewUser()
    {
        QFETCH(QString, typedCategory);
        QFETCH(QString, storedCategory);
        putUsers({{"Y01", "admin", admin(), ""}});
        // The date is passed in so that the stored creation date can be checked exactly.
        const UserChange c =
            SaveUser({QStringLiteral("小王"), typedCategory, QStringLiteral("总部")}, {}, {}, QDate(2026, 3, 5));
        QCOMPARE(c.refusal, UserRefusal::None);
        QCOMPARE(c.id, QStringLiteral("Y02"));
        const UserRecord u = LoadUsers().last();
        QCOMPARE(u.category, storedCategory);
        // The creation date is stored without zero padding: 5 March 2026 becomes 2026/3/5.
        QCOMPARE(u.createdOn, QStringLiteral("2026/3/5"));
        // A new user has no password yet (Null), and logs in with the empty one.
        QVERIFY(storedPassword(QStringLiteral("Y02")).isNull());
    }

    // The rows expect the checks in the order name, category, own unit, so with all three empty
    // the refusal is NameEmpty.
    void saveRefusals_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("ownUnit");
        QTest::addColumn<int>("refusal");
        QTest::newRow("no name") << "" << clerk() << "总部" << int(UserRefusal::NameEmpty);
        QTest::newRow("no category") << "小王" << "" << "总部" << int(UserRefusal::CategoryEmpty);
        QTest::newRow("no own unit") << "小王" << clerk() << "" << int(UserRefusal::OwnUnitEmpty);
        QTest::newRow("name checked first") << "" << "" << "" << int(UserRefusal::NameEmpty);
        // clang-format on
    }

    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, ownUnit);
        QFETCH(int, refusal);
        putUsers({{"Y01", "admin", admin(), ""}});
        // The same refusal is expected for a new user (empty id) and for an edit of Y01.
        QCOMPARE(int(SaveUser({name, category, ownUnit}, {}, {}).refusal), refusal);
        QCOMPARE(int(SaveUser({name, category, ownUnit}, QStringLiteral("Y01"), {}).refusal), refusal);
        // A refused save leaves the table exactly as seeded.
        QCOMPARE(userLines(), QStringList{"Y01 admin 管理员 "});
    }

    void editKeepsIdAndPassword()
    {
        const QString hash = HashPassword(QStringLiteral("secret"));
        // Y02 is seeded with a hash so the edit below can be checked for leaving the password
        // column alone.
        putUsers({{"Y01", "admin", admin(), ""}, {"Y02", "小王", clerk(), "总部", hash}});
        const UserChange c = SaveUser({QStringLiteral("王五"), admin(), QStringLiteral("分部")}, QStringLiteral("Y02"),
                                      QStringLiteral("admin"));
        QCOMPARE(c.refusal, UserRefusal::None);
        // The logged-in name is admin, which is Y01's, so editing Y02 does not end the session.
        QVERIFY(!c.endsSession);
        QCOMPARE(userLines(), (QStringList{"Y01 admin 管理员 ", "Y02 王五 管理员 分部"}));
        QCOMPARE(storedPassword(QStringLiteral("Y02")).toString(), hash);
    }

    void editOfVanishedUser()
    {
        putUsers({{"Y01", "admin", admin(), ""}});
        // Y07 does not exist, and the edit is refused instead of being turned into a new user.
        QCOMPARE(SaveUser({QStringLiteral("x"), clerk(), QStringLiteral("u")}, QStringLiteral("Y07"), {}).refusal,
                 UserRefusal::NotFound);
        QCOMPARE(userLines(), QStringList{"Y01 admin 管理员 "});
    }

    // The last administrator stays one, whatever the category box shows.
    void lastAdministrator_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("shownCategory");
        QTest::newRow("box shows 管理员") << admin();
        QTest::newRow("box shows 业务员") << clerk();
        QTest::newRow("box shows a typo") << "管理";
        // clang-format on
    }

    // Y01 is the only administrator, so only a save that keeps its category as admin() is allowed.
    void lastAdministrator()
    {
        QFETCH(QString, shownCategory);
        putUsers({{"Y01", "admin", admin(), ""}, {"Y02", "小王", clerk(), "总部"}});
        QVERIFY(IsLastAdministrator(LoadUsers(), QStringLiteral("Y01")));
        QVERIFY(!IsLastAdministrator(LoadUsers(), QStringLiteral("Y02")));
        QCOMPARE(DeleteUser(QStringLiteral("Y01"), {}).refusal, UserRefusal::LastAdministrator);
        const UserChange demote =
            SaveUser({QStringLiteral("admin"), shownCategory, QStringLiteral("总部")}, QStringLiteral("Y01"), {});
        // A typo counts as a clerk here, as it does in saveNewUser, so it is refused like an
        // explicit clerk().
        QCOMPARE(demote.refusal, shownCategory == admin() ? UserRefusal::None : UserRefusal::LastAdministrator);
        // The category stays administrator whichever row ran, because a refused demotion writes
        // nothing.
        QCOMPARE(LoadUsers().first().category, admin());
        QCOMPARE(LoadUsers().size(), 2);
    }

    void secondAdministratorCanGo()
    {
        // With two administrators, either one can be deleted; once one is gone, the other becomes
        // the last.
        putUsers({{"Y01", "甲", admin(), ""}, {"Y02", "乙", admin(), ""}});
        QVERIFY(!IsLastAdministrator(LoadUsers(), QStringLiteral("Y01")));
        QCOMPARE(DeleteUser(QStringLiteral("Y01"), {}).refusal, UserRefusal::None);
        QCOMPARE(userLines(), QStringList{"Y02 乙 管理员 "});
        QVERIFY(IsLastAdministrator(LoadUsers(), QStringLiteral("Y02")));
        QCOMPARE(DeleteUser(QStringLiteral("Y02"), {}).refusal, UserRefusal::LastAdministrator);
    }

    // Two users of one name: the one whose id was chosen goes, not the first of that name.
    void deleteByIdNotByName()
    {
        putUsers({{"Y01", "admin", admin(), ""}, {"Y02", "小王", clerk(), "a"}, {"Y03", "小王", clerk(), "b"}});
        QCOMPARE(DeleteUser(QStringLiteral("Y03"), {}).refusal, UserRefusal::None);
        QCOMPARE(userLines(), (QStringList{"Y01 admin 管理员 ", "Y02 小王 业务员 a"}));
        // An id that is not in the table is refused as NotFound rather than ignored.
        QCOMPARE(DeleteUser(QStringLiteral("Y09"), {}).refusal, UserRefusal::NotFound);
    }

    void loggedInUserChanged_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("endsSession");
        QTest::newRow("rename self") << "rename" << "Y02" << true;
        QTest::newRow("recategorise self") << "promote" << "Y02" << false;
        QTest::newRow("save self unchanged") << "same" << "Y02" << false;
        QTest::newRow("rename the second of the same name") << "rename" << "Y03" << false;
        QTest::newRow("delete self") << "delete" << "Y02" << true;
        QTest::newRow("delete the second of the same name") << "delete" << "Y03" << false;
        QTest::newRow("delete another") << "delete" << "Y04" << false;
        // clang-format on
    }

    // The logged-in name 小王 belongs to both Y02 and Y03, and the rows expect only changes to Y02
    // to end the session. Y01 stays an administrator throughout, so changing Y02's category or
    // deleting Y02 is never refused as the last administrator.
    void loggedInUserChanged()
    {
        QFETCH(QString, action);
        QFETCH(QString, id);
        QFETCH(bool, endsSession);
        putUsers({{"Y01", "admin", admin(), ""},
                  {"Y02", "小王", admin(), "a"},
                  {"Y03", "小王", clerk(), "b"},
                  {"Y04", "小李", clerk(), "c"}});
        const QString me = QStringLiteral("小王");
        UserChange c;
        if (action == QLatin1String("delete"))
            c = DeleteUser(id, me);
        else
            c = SaveUser({action == QLatin1String("rename") ? QStringLiteral("老王") : me,
                          action == QLatin1String("promote") ? clerk() : admin(), QStringLiteral("a")},
                         id, me);
        QCOMPARE(c.refusal, UserRefusal::None);
        QCOMPARE(c.endsSession, endsSession);
    }

    // The list text puts each name between asterisks: {"总部", "分部"} gives *总部*分部*, and an empty
    // list gives a single asterisk.
    void ownUnits()
    {
        putOwnUnits({QStringLiteral("总部"), QStringLiteral("分部")});
        QCOMPARE(ReadOwnUnitNames(), (QStringList{"总部", "分部"}));
        QCOMPARE(OwnUnitListText(ReadOwnUnitNames()), QStringLiteral("*总部*分部*"));
        QCOMPARE(OwnUnitListText({}), QStringLiteral("*"));
    }

    // A Null stored password means none was ever set, and only an empty old password matches it;
    // an empty stored string accepts the empty old password too. The old password must match
    // exactly, so a trailing blank or a change of case is wrong. It is checked before the repeat,
    // and an empty new password is accepted.
    void passwordChange_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<int>("result");
        const QVariant null;
        const QVariant abc = HashPassword(QStringLiteral("abc"));
        const int changed = int(PasswordChange::Changed);
        const int wrong = int(PasswordChange::WrongOldPassword);
        QTest::newRow("never set, empty old") << null << "小王" << "" << "new1" << "new1" << changed;
        QTest::newRow("never set, typed old") << null << "小王" << "x" << "new1" << "new1" << wrong;
        QTest::newRow("empty stored, empty old") << QVariant(QString()) << "小王" << "" << "n" << "n" << changed;
        QTest::newRow("right old") << abc << "小王" << "abc" << "new1" << "new1" << changed;
        QTest::newRow("old with a blank is wrong") << abc << "小王" << "abc " << "n" << "n" << wrong;
        QTest::newRow("old in capitals is wrong") << abc << "小王" << "ABC" << "n" << "n" << wrong;
        QTest::newRow("repeat differs") << abc << "小王" << "abc" << "new1" << "new2" << int(PasswordChange::RepeatDiffers);
        QTest::newRow("repeat with a blank differs") << abc << "小王" << "abc" << "new1" << "new1 "
                                                      << int(PasswordChange::RepeatDiffers);
        QTest::newRow("wrong old checked before repeat") << abc << "小王" << "x" << "a" << "b" << wrong;
        QTest::newRow("empty new password") << abc << "小王" << "abc" << "" << "" << changed;
        QTest::newRow("user gone") << abc << "老王" << "abc" << "n" << "n" << int(PasswordChange::UnknownUser);
        QTest::newRow("thirty characters") << abc << "小王" << "abc" << QString(30, u'密') << QString(30, u'密')
                                           << changed;
        // clang-format on
    }

    void passwordChange()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, user);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, repeat);
        QFETCH(int, result);
        // Y03 shares Y02's name but has a different hash, so the check at the end can show that a
        // change by name reaches Y02 only.
        putUsers({{"Y01", "admin", admin(), ""},
                  {"Y02", "小王", clerk(), "a", stored},
                  {"Y03", "小王", clerk(), "b", HashPassword(QStringLiteral("other"))}});
        QCOMPARE(int(ChangePassword(user, oldPassword, newPassword, repeat)), result);
        const QVariant after = storedPassword(QStringLiteral("Y02"));
        if (result == int(PasswordChange::Changed)) {
            // The new stored value must verify, must not contain the new password as plain text,
            // and must reject the password with a blank added.
            QVERIFY(VerifyPassword(newPassword, after.toString()));
            if (!newPassword.isEmpty()) {
                QVERIFY(!after.toString().contains(newPassword));
                QVERIFY(!VerifyPassword(newPassword + QLatin1Char(' '), after.toString()));
            }
        } else {
            // On any refusal the stored value must be unchanged, a Null one included.
            QCOMPARE(after, stored);
        }
        // The second user of the same name is never touched.
        QVERIFY(VerifyPassword(QStringLiteral("other"), storedPassword(QStringLiteral("Y03")).toString()));
    }

private:
    // Holds the current test's temporary folder; a unique_ptr lets init and cleanup create and
    // destroy it for each test.
    std::unique_ptr<TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TestUserAccounts)
#include "tst_user_accounts.moc"
