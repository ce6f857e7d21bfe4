// Start-up steps and the login window: users, own units, the unit-table upgrade, the password
// check, and database failures that end the program with one message.
#include "rz_widget_test.h"

#include "../printing/printing_fixture.h"
#include "../units/unit_table_fixture.h"

#include "platform/registry_store.h"
#include "platform/sql_connection.h"
#include "shared/password_store.h"
#include "shared/session_state.h"
#include "shared/user_table.h"
#include "shared/unit_table.h"
#include "printing/ui/printing_window.h"
#include "startup/login_logic.h"
#include "startup/ui/login_window.h"
#include "startup/ui/program_start.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_list_model.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>

using namespace rz;

namespace {

// init installs a ScriptedUi before every test, so ui() can be cast down here to read back the
// prompts and messages it recorded.
ScriptedUi &scripted() { return static_cast<ScriptedUi &>(ui()); }

void execute(const QString &sql, const QVariantList &params = {})
{
    // Each call opens its own connection to the program folder's data file and runs one statement
    // with its bound parameters.
    auto conn = SqlConnection::open(ProgramFolder::rel("data/data.mdb"));
    conn->execute(sql, params);
}

void setUsers(const QList<QVariantList> &rows) // name, pass, czdj, DYDW
{
    // Replaces the whole user table with one INSERT per row, so rows keep the order given and an
    // empty list leaves no users.
    execute("DELETE FROM xtyh");
    for (const QVariantList &r : rows)
        execute("INSERT INTO xtyh (name, pass, czdj, DYDW) VALUES (?, ?, ?, ?)", r);
}

QStringList khxxColumns()
{
    auto conn = SqlConnection::open(ProgramFolder::rel("data/data.mdb"));
    SqlStatement st(*conn, "PRAGMA table_info(khxx)");
    QStringList names;
    while (st.step())
        names << st.value(1).toString();
    return names;
}

// The unit table as an older installation had it, without some columns.
void dropKhxxColumns(const QStringList &dropped)
{
    // With nothing to drop, the table is left as it is, so the both present row tests the upgrade
    // on an untouched table.
    if (dropped.isEmpty())
        return;
    auto conn = SqlConnection::open(ProgramFolder::rel("data/data.mdb"));
    QStringList defs, kept;
    {
        SqlStatement st(*conn, "PRAGMA table_info(khxx)");
        while (st.step()) {
            const QString name = st.value(1).toString();
            if (dropped.contains(name))
                continue;
            kept << name;
            defs << name + ' ' + st.value(2).toString() + " COLLATE NOCASE";
        }
    }
    conn->execute("CREATE TABLE old_khxx (" + defs.join(',') + ")");
    conn->execute("INSERT INTO old_khxx SELECT " + kept.join(',') + " FROM khxx");
    conn->execute("DROP TABLE khxx");
    conn->execute("ALTER TABLE old_khxx RENAME TO khxx");
}

// The main window on the screen, if any.
UnitListWindow *shownMainWindow()
{
    // Only a visible UnitListWindow counts, so one that exists but is hidden gives nullptr.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (auto *main = qobject_cast<UnitListWindow *>(w); main && main->isVisible())
            return main;
    return nullptr;
}

} // namespace

// init gives each test its own temporary program folder and cleanup removes it, so data written by
// one test does not carry over to the next.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramFolder> folder_;

    // Logs in through the window; the main window it opened, or nullptr.
    UnitListWindow *logIn(LoginWindow &login, const QString &user, const QString &typed)
    {
        // The spy is attached before the click so that a main window opened during the click is
        // caught. With no emission the login failed and nullptr is returned. The window travels as
        // the signal's first argument, which is why initTestCase registers UnitListWindow * as a
        // metatype.
        QSignalSpy opened(&login, &LoginWindow::mainWindowOpened);
        login.userBox()->setCurrentText(user);
        login.passwordBox()->setText(typed);
        QTest::mouseClick(login.okButton(), Qt::LeftButton);
        return opened.isEmpty() ? nullptr : opened.first().first().value<UnitListWindow *>();
    }

private slots:
    void initTestCase() { qRegisterMetaType<UnitListWindow *>(); }
    void init()
    {
        installScriptedUi();
        // Resets the session to a default SessionState so a user logged in by one test is not seen
        // by the next.
        Session() = SessionState();
        folder_ = std::make_unique<test::TempProgramFolder>();
    }
    void cleanup() { folder_.reset(); }

    void usersInTheOrderAdded()
    {
        // Names come back in insertion order, not sorted.
        setUsers({{"zhang", "", "业务员", ""}, {"admin", "", "管理员", ""}, {"li", "", "业务员", ""}});
        QCOMPARE(ReadUserNames(), (QStringList{"zhang", "admin", "li"}));
    }

    void ownUnitList()
    {
        // With no own units the list is a lone '*'. Each unit's DWJC is added followed by '*',
        // giving *甲*乙公司* for two units.
        QCOMPARE(BuildOwnUnitList(), QStringLiteral("*"));
        execute("INSERT INTO ZJDW (DWJC) VALUES ('甲'), ('乙公司')");
        QCOMPARE(BuildOwnUnitList(), QStringLiteral("*甲*乙公司*"));
    }

    void unitTableUpgrade_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QStringList>("dropped");
        // Each row drops columns to imitate an older table, and the upgrade must add exactly those
        // back: none, one or two.
        QTest::newRow("both present") << QStringList{};
        QTest::newRow("AddDate missing") << QStringList{"AddDate"};
        QTest::newRow("both missing") << QStringList{"Mail", "AddDate"};
        // clang-format on
    }
    void unitTableUpgrade()
    {
        QFETCH(QStringList, dropped);
        execute("INSERT INTO khxx (BH, DWMC, Mail) VALUES ('S00001', '甲', 'a@b.cn')");
        dropKhxxColumns(dropped);
        const QStringList before = khxxColumns();
        UpgradeCustomerSchema();
        const QStringList after = khxxColumns();
        QCOMPARE(after.size(), before.size() + dropped.size());
        QCOMPARE(after.mid(0, before.size()), before); // existing columns untouched, new ones at the end
        QVERIFY(after.contains("Mail") && after.contains("AddDate"));
        UpgradeCustomerSchema(); // a second run changes nothing
        QCOMPARE(khxxColumns(), after);
        auto conn = SqlConnection::open(ProgramFolder::rel("data/data.mdb"));
        // AddDate must be declared LONGTEXT, compared without regard to letter case.
        QVERIFY(conn->declaredType("khxx", "AddDate").startsWith(QStringLiteral("LONGTEXT"), Qt::CaseInsensitive));
        // The row inserted before the rebuild and the upgrade must still be there with its name.
        SqlStatement st(*conn, "SELECT DWMC FROM khxx");
        QVERIFY(st.step());
        QCOMPARE(st.value(0).toString(), QStringLiteral("甲"));
    }

    void passwordCheck_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Stored passwords are hashes from HashPassword. The rows show that the check is
        // case-sensitive, counts typed blanks, ignores blanks around the stored text, and accepts
        // a Null password only with an empty box. A stored text that is not a hash fails even when
        // typed exactly.
        const QString hashed = HashPassword("Secret");
        QTest::newRow("right password") << QVariant(hashed) << "Secret" << true;
        QTest::newRow("letter case counts") << QVariant(hashed) << "secret" << false;
        QTest::newRow("typed blanks count") << QVariant(hashed) << "Secret " << false;
        QTest::newRow("blanks around the stored text are ignored") << QVariant("  " + hashed + " ") << "Secret" << true;
        QTest::newRow("blanks typed into a blank password") << QVariant(HashPassword(" pw ")) << " pw " << true;
        QTest::newRow("the same without its blanks") << QVariant(HashPassword(" pw ")) << "pw" << false;
        QTest::newRow("Null password, empty box") << QVariant() << "" << true;
        QTest::newRow("Null password, typed text") << QVariant() << "x" << false;
        QTest::newRow("empty password, a blank typed") << QVariant("") << " " << false;
        QTest::newRow("stored in clear never matches") << QVariant("Secret") << "Secret" << false;
        // clang-format on
    }
    void passwordCheck()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // A single user wang with the row's stored password. On success the outcome carries the
        // name, the category from czdj and the own unit from DYDW.
        setUsers({{"wang", stored, "业务员", "甲"}});
        const LoginOutcome outcome = CheckLogin("wang", typed);
        QCOMPARE(outcome.result == LoginOutcome::LoggedIn, accepted);
        if (accepted) {
            QCOMPARE(outcome.user.name, QStringLiteral("wang"));
            QCOMPARE(outcome.user.category, QStringLiteral("业务员"));
            QCOMPARE(outcome.user.ownUnit, QStringLiteral("甲"));
        }
    }

    void firstOfTwoNamesakesDecides()
    {
        // With two users of the same name, only the first row's password is accepted; the second's
        // password is refused.
        setUsers({{"wang", HashPassword("one"), "业务员", "甲"}, {"wang", HashPassword("two"), "管理员", "乙"}});
        QCOMPARE(CheckLogin("wang", "one").result, LoginOutcome::LoggedIn);
        QCOMPARE(CheckLogin("wang", "two").result, LoginOutcome::WrongPassword);
        // Names differing in letter case are different users.
        setUsers({{"Tom", HashPassword("upper"), "业务员", ""}, {"tom", HashPassword("lower"), "管理员", ""}});
        QCOMPARE(CheckLogin("tom", "lower").user.category, QStringLiteral("管理员"));
        QCOMPARE(CheckLogin("tom", "upper").result, LoginOutcome::WrongPassword);
        // An unknown name reports WrongPassword, the same result as a wrong password.
        QCOMPARE(CheckLogin("nobody", "").result, LoginOutcome::WrongPassword);
    }

    void emptyUserList()
    {
        setUsers({});
        LoginWindow login;
        QVERIFY(login.load());
        QCOMPARE(login.userBox()->count(), 0);
        QSignalSpy opened(&login, &LoginWindow::mainWindowOpened);
        // With no users, both the OK button and Return in the password box give the same message,
        // so two identical prompts are recorded, and no main window opens.
        QTest::mouseClick(login.okButton(), Qt::LeftButton);
        QTest::keyClick(login.passwordBox(), Qt::Key_Return);
        QCOMPARE(scripted().messageTexts(), (QStringList{"请选择登陆用户！", "请选择登陆用户！"}));
        QCOMPARE(scripted().prompts.first().title, QStringLiteral("错误提示"));
        QCOMPARE(scripted().prompts.first().icon, MsgIcon::Exclamation);
        QVERIFY(opened.isEmpty());
    }

    void wrongThenRightPassword()
    {
        setUsers({{"clerk", HashPassword("abc"), "业务员", "甲"}, {"boss", HashPassword("Pw"), "管理员", "乙"}});
        // The window is created on the heap because a successful login removes it, which the
        // QPointer alive watches for.
        auto *login = new LoginWindow;
        QCOMPARE(login->objectName(), QStringLiteral("Formlogin"));
        QVERIFY(login->load());
        login->show();
        QCOMPARE(login->userBox()->currentText(), QStringLiteral("clerk")); // the first user is chosen
        QCOMPARE(login->passwordBox()->maxLength(), PasswordMaxLength);
        QCOMPARE(login->passwordBox()->echoMode(), QLineEdit::Password);
        QPointer<LoginWindow> alive(login);

        // The lower-case pw is refused. The chosen user and the typed text stay in place, and no
        // session user is set.
        QVERIFY(!logIn(*login, "boss", "pw"));
        QCOMPARE(scripted().lastMessage(), QStringLiteral("密码错误！"));
        QCOMPARE(login->userBox()->currentText(), QStringLiteral("boss")); // user and text stay
        QCOMPARE(login->passwordBox()->text(), QStringLiteral("pw"));
        QVERIFY(Session().user.name.isEmpty());

        // The right password fills the session with the user's name, category and own unit, and
        // shows the main window.
        UnitListWindow *main = logIn(*login, "boss", "Pw");
        QVERIFY(main);
        QCOMPARE(Session().user.name, QStringLiteral("boss"));
        QCOMPARE(Session().user.category, QStringLiteral("管理员"));
        QCOMPARE(Session().user.ownUnit, QStringLiteral("乙"));
        QVERIFY(main->isVisible());
        QVERIFY(main->menus().userManagement->isVisible()); // the administrator's menu
        QTRY_VERIFY(!alive);                                // the login window is gone
        delete main;
    }

    void clerkHasNoUserManagement()
    {
        // A clerk whose stored password is empty logs in with an empty box, and the user
        // management menu stays hidden.
        setUsers({{"clerk", "", "业务员", ""}});
        LoginWindow login;
        QVERIFY(login.load());
        UnitListWindow *main = logIn(login, "clerk", "");
        QVERIFY(main);
        QVERIFY(!main->menus().userManagement->isVisible());
        delete main;
    }

    void startupUpgradesTheUnitTable()
    {
        // Loading the login window alone runs the unit-table upgrade and creates the Temp folder
        // under the program folder.
        dropKhxxColumns({"AddDate"});
        LoginWindow login;
        QVERIFY(login.load());
        QVERIFY(khxxColumns().contains("AddDate"));
        QVERIFY(QFileInfo(ProgramFolder::rel("Temp")).isDir());
    }

    // A registry file that does not read is set aside at start and the user is told where it
    // went; a good file or none says nothing and stays as it is.
    void registryNoticeAtStart_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("no file") << false << QByteArray() << false;
        QTest::newRow("good file") << true << QByteArray("{\"hkey_current_user\\\\software\": {}}") << false;
        QTest::newRow("cut short") << true << QByteArray("{\"hkey_current_user\\\\software\": {\"x\": ") << true;
        QTest::newRow("not an object") << true << QByteArray("[1, 2]") << true;
        QTest::newRow("empty") << true << QByteArray() << true;
        // clang-format on
    }
    void registryNoticeAtStart()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(bool, setAside);
        const QString path = RegistryStore::filePath();
        // The folder holding the registry file is removed first, so each row starts without a file
        // or a set-aside copy.
        QDir folder = QFileInfo(path).absoluteDir();
        folder.removeRecursively();
        if (present) {
            QVERIFY(folder.mkpath(QStringLiteral(".")));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ShowRegistryNotice();
        // Set-aside copies are named registry.json.unreadable- followed by a suffix; an unreadable
        // file must leave exactly one of them.
        const QStringList asides = folder.entryList({QStringLiteral("registry.json.unreadable-*")}, QDir::Files);
        if (!setAside) {
            QVERIFY(scripted().prompts.isEmpty());
            QCOMPARE(QFile::exists(path), present);
            QVERIFY(asides.isEmpty());
            return;
        }
        QCOMPARE(scripted().prompts.size(), 1);
        QCOMPARE(scripted().prompts.first().icon, MsgIcon::Exclamation);
        QCOMPARE(asides.size(), 1);
        // The message must end with the set-aside file's full path. That file must hold the
        // original bytes unchanged, and the registry file itself must be gone.
        const QString told = scripted().lastMessage();
        QVERIFY2(told.endsWith(folder.filePath(asides.first())), qPrintable(told));
        QFile kept(folder.filePath(asides.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QVERIFY(!QFile::exists(path));
        // Told once: a second start-up check with no new trouble says nothing.
        ShowRegistryNotice();
        QCOMPARE(scripted().prompts.size(), 1);
        // The folder is removed again so later rows and tests start without it.
        folder.removeRecursively();
    }

    // A session a request started shows the printing window alone; 选择对方单位 there opens the
    // unit list, and its double click fills the request's document.
    void requestSessionChoosesTheCounterparty()
    {
        setUsers({{"clerk", "", "业务员", ""}});
        test::insertUnits(ProgramFolder::rel("data/data.mdb"), {{"S00002", "长城宽带", "长城", "西四环3号"}});
        // The installed printers are reported as the single RZ-PDF. The template 快递单 gets one
        // field of kind 1, which the request's unit name is expected to fill.
        PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
        TemplateDocument doc;
        test::addKind(doc, 1, QStringLiteral("单位名称_对方"));
        test::writeTemplate(QStringLiteral("快递单"), doc);
        auto *login = new LoginWindow;
        QVERIFY(login->load());
        ConnectMainWindow(login);
        // The request arrives as command-line text with an empty clipboard. The printing window
        // opens on its own, and no main window is shown.
        login->receiveRequest(ReadReceivedText(QStringLiteral("0,快递单,0,远方贸易公司,运费"),
                                               RequestSource::CommandLine, [] { return QString(); }));
        QTRY_VERIFY(OpenPrintingWindow());
        QPointer<PrintingWindow> printing = OpenPrintingWindow();
        QTRY_VERIFY(printing->templateReady());
        QTRY_COMPARE(printing->session().document().field(1)->value, QStringLiteral("远方贸易公司"));
        QVERIFY(!shownMainWindow());

        // The action with object name LMXZDFDW must be enabled, and triggering it shows and
        // activates the unit list window.
        QAction *choose = printing->findChild<QAction *>(QStringLiteral("LMXZDFDW"));
        QVERIFY(choose->isEnabled());
        choose->trigger();
        UnitListWindow *main = shownMainWindow();
        QVERIFY(main && QTest::qWaitForWindowActive(main));
        QTableView *view = main->listView();
        // The first row's column 2 is clicked to select it and then double-clicked. The same
        // printing window stays open, and its field 1 takes the chosen unit's name.
        const QRect cell = view->visualRect(main->model()->index(0, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(OpenPrintingWindow(), printing.data());
        QTRY_COMPARE(printing->session().document().field(1)->value, QStringLiteral("长城宽带"));
        // The test deletes both windows itself.
        delete printing.data();
        delete main;
    }

    // Last: a failure ends the program, which leaves the application's event loops quit.
    void damagedDatabaseEndsWithOneMessage()
    {
        // The data file is overwritten with 8192 bytes of x. Loading must then fail with exactly
        // one critical message that starts with 无法读取数据文件.
        QFile f(ProgramFolder::rel("data/data.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
        f.close();
        LoginWindow login;
        QVERIFY(!login.load());
        QCOMPARE(scripted().prompts.size(), 1);
        QCOMPARE(scripted().prompts.first().icon, MsgIcon::Critical);
        QVERIFY(scripted().lastMessage().startsWith(QStringLiteral("无法读取数据文件")));
    }

    void databaseGoneAtLoginEndsWithOneMessage()
    {
        setUsers({{"clerk", "", "业务员", ""}});
        LoginWindow login;
        QVERIFY(login.load());
        // The data file is removed after a successful load, so the failure only appears at login.
        // The checks expect one critical message, no main window, and the login window hidden.
        QVERIFY(QFile::remove(ProgramFolder::rel("data/data.mdb")));
        QVERIFY(!logIn(login, "clerk", ""));
        QCOMPARE(scripted().prompts.size(), 1);
        QCOMPARE(scripted().prompts.first().icon, MsgIcon::Critical);
        QVERIFY(!login.isVisible());
    }
};

RZ_WIDGET_TEST_MAIN(TestLogin)
#include "tst_login.moc"
