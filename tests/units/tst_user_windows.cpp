/*
 * Qt Test cases that drive the users window and the password window through their named child
 * controls. Each case starts from a fresh temporary program folder holding two own units and two
 * users, Y01 as the only administrator and Y02 as a clerk, with the administrator logged in.
 * Message boxes and input prompts go through the scripted UI kept in ui_, which records each
 * prompt and hands queued answers to the next ones that ask. The session-end handler is swapped
 * for a counter, so a test can watch the windows ask for the session to end without anything
 * closing.
 */
#include "rz_widget_test.h"

#include "printing/ui/own_unit_editor.h"
#include "shared/password_store.h"
#include "shared/session_state.h"
#include "units/ui/password_window.h"
#include "units/ui/session_end.h"
#include "units/ui/users_window.h"
#include "users_fixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace rz;
using namespace rz::test;

namespace {

// Looks the control up by object name and stops the whole run with qFatal when it is missing, so a
// renamed control fails at once instead of as a null dereference later.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Linear scan of the top-level rows, matching column 0 against the id; returns nullptr when no row
// matches.
QTreeWidgetItem *rowOf(QTreeWidget *list, const QString &id)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == id)
            return list->topLevelItem(i);
    return nullptr;
}

// Replaces the session's current user; the windows opened afterwards read their name and category
// from it.
void logIn(const QString &name, const QString &category) { Session().user = CurrentUser{name, category, QString()}; }

} // namespace

class TestUserWindows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new folder for each case, created before the put* helpers below write through
        // MainDatabasePath().
        folder_ = std::make_unique<TempProgramFolder>();
        ui_ = &installScriptedUi();
        sessionEnds_ = 0;
        // Tests wait on this count with QTRY_COMPARE, because it may rise only after the
        // triggering call has returned.
        SetSessionEndHandler([this] { ++sessionEnds_; });
        putOwnUnits({QStringLiteral("总部"), QStringLiteral("分部")});
        // Fields are id, name, category and own unit. Y01 being the only administrator is what the
        // editing and deleting cases rely on.
        putUsers({{"Y01", "admin", admin(), "总部"}, {"Y02", "小王", clerk(), "分部"}});
        logIn(QStringLiteral("admin"), admin());
    }

    void cleanup()
    {
        // Only parentless top-level widgets are scheduled for deletion; their children go with
        // them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                w->deleteLater();
        // deleteLater alone would wait for an event loop. Sending the deferred deletes now
        // destroys the windows before the folder is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Clears the lambda that captures this, so no later session end calls into a finished
        // fixture.
        SetSessionEndHandler({});
        folder_.reset();
    }

    void onlyAdministratorsOpenTheWindow()
    {
        logIn(QStringLiteral("小王"), clerk());
        QVERIFY(!OpenUsersWindow());
        QCOMPARE(ui_->lastMessage(), QStringLiteral("只有管理员才能进行用户管理！"));
        // The refusal must not leave a users window behind.
        QVERIFY(!QApplication::topLevelWidgets().contains(nullptr));
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("FormYHGL"));
        logIn(QStringLiteral("admin"), admin());
        UsersWindow *w = OpenUsersWindow();
        QVERIFY(w);
        // A second open while one window exists returns that same window.
        QCOMPARE(OpenUsersWindow(), w); // one at a time
    }

    void openingState()
    {
        // The list starts as a lone star. Opening rebuilds it from the own units as a leading
        // star, then each name followed by a star.
        Session().ownUnitList = QStringLiteral("*");
        UsersWindow *w = OpenUsersWindow();
        QVERIFY(w->isNewRecord());
        // With Y01 and Y02 stored, the next free id is Y03.
        QCOMPARE(child<QLineEdit>(w, "txtYID")->text(), QStringLiteral("Y03"));
        QCOMPARE(child<QComboBox>(w, "Combo1")->currentText(), clerk());
        QCOMPARE(child<QComboBox>(w, "Combo2")->count(), 2);
        QCOMPARE(Session().ownUnitList, QStringLiteral("*总部*分部*"));
        auto *list = child<QTreeWidget>(w, "ListView1");
        QCOMPARE(list->topLevelItemCount(), 2);
        // Columns 1, 2 and 3 hold name, own unit and category.
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("小王"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("分部"));
        QCOMPARE(list->topLevelItem(1)->text(3), clerk());
    }

    void addUser()
    {
        UsersWindow *w = OpenUsersWindow();
        child<QLineEdit>(w, "txtYHM")->setText(QStringLiteral("小李"));
        child<QComboBox>(w, "Combo2")->setCurrentText(QStringLiteral("分部"));
        child<QPushButton>(w, "CmdSAVE")->click();
        // No prompt means the save passed its checks without a message.
        QVERIFY(ui_->prompts.isEmpty());
        QCOMPARE(userLines().last(), QStringLiteral("Y03 小李 业务员 分部"));
        QCOMPARE(child<QTreeWidget>(w, "ListView1")->topLevelItemCount(), 3);
        // After saving Y03 the form is a new record again with the next id, Y04. The name is
        // cleared and the chosen own unit kept.
        QCOMPARE(child<QLineEdit>(w, "txtYID")->text(), QStringLiteral("Y04"));
        QCOMPARE(child<QLineEdit>(w, "txtYHM")->text(), QString());
        QCOMPARE(child<QComboBox>(w, "Combo2")->currentText(), QStringLiteral("分部"));
        QVERIFY(w->isNewRecord());
    }

    void ownUnitEditorServesTheOwnUnitBox()
    {
        UsersWindow *w = OpenUsersWindow();
        child<QComboBox>(w, "Combo2")->setCurrentText(QStringLiteral("总部"));
        auto *editButton = child<QPushButton>(w, "Command2");
        QVERIFY(editButton->isEnabled());
        editButton->click();
        auto *editor = w->findChild<OwnUnitEditor *>();
        QVERIFY(editor && editor->isVisible());
        // Answers are queued before the click, because the editor takes them from the scripted UI
        // when it asks for a name.
        ui_->inputAnswers << std::optional<QString>(QStringLiteral("三部"));
        child<QPushButton>(editor, "Command1")->click();
        // Renaming 总部 carries the new name to its user.
        editor->nameList()->setCurrentRow(0);
        ui_->inputAnswers << std::optional<QString>(QStringLiteral("总公司"));
        child<QPushButton>(editor, "Command2")->click();
        // The editor's buttons add from the queued answer, rename the current row, and close, in
        // that order.
        child<QPushButton>(editor, "Command4")->click();
        QVERIFY(!editor->isVisible());
        auto *box = child<QComboBox>(w, "Combo2");
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(2), QStringLiteral("三部"));
        // The selection follows the rename. The list row and the stored user change too, and the
        // new unit is appended to the session list.
        QCOMPARE(box->currentText(), QStringLiteral("总公司"));
        QCOMPARE(child<QTreeWidget>(w, "ListView1")->topLevelItem(0)->text(2), QStringLiteral("总公司"));
        QCOMPARE(userLines().first(), QStringLiteral("Y01 admin 管理员 总公司"));
        QCOMPARE(Session().ownUnitList, QStringLiteral("*总公司*分部*三部*"));
    }

    void saveRefusals_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("ownUnit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row empties one field and keeps the others valid, so the message and focus tie to
        // that one check.
        QTest::newRow("name") << "" << clerk() << "总部" << "登陆用户名不能为空！" << "txtYHM";
        QTest::newRow("category") << "x" << "" << "总部" << "请选择用户类别！" << "Combo1";
        QTest::newRow("own unit") << "x" << clerk() << "" << "请选择用户对应单位！" << "Combo2";
        // clang-format on
    }

    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, ownUnit);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        UsersWindow *w = OpenUsersWindow();
        child<QLineEdit>(w, "txtYHM")->setText(name);
        child<QComboBox>(w, "Combo1")->setCurrentText(category);
        child<QComboBox>(w, "Combo2")->setCurrentText(ownUnit);
        w->saveUser();
        QCOMPARE(ui_->lastMessage(), message);
        QCOMPARE(ui_->prompts.last().title, QStringLiteral("错误提示"));
        QCOMPARE(ui_->prompts.last().icon, MsgIcon::Exclamation);
        // A refused save writes nothing, so the table still holds the two users.
        QCOMPARE(userLines().size(), 2);
        QWidget *focused = w->focusWidget();
        QVERIFY(focused);
        // Focus is accepted on the named control or its parent, since an editable combo box can
        // pass focus to its inner line edit.
        QVERIFY(focused->objectName() == focus || focused->parentWidget()->objectName() == focus);
    }

    void editingTheOnlyAdministrator()
    {
        UsersWindow *w = OpenUsersWindow();
        auto *list = child<QTreeWidget>(w, "ListView1");
        auto *category = child<QComboBox>(w, "Combo1");
        // While the only administrator is loaded the category box is disabled. Loading another
        // user or starting a new record enables it again.
        w->editUser(rowOf(list, QStringLiteral("Y01")));
        QVERIFY(!w->isNewRecord());
        QCOMPARE(child<QLineEdit>(w, "txtYID")->text(), QStringLiteral("Y01"));
        QCOMPARE(category->currentText(), admin());
        QVERIFY(!category->isEnabled());
        w->editUser(rowOf(list, QStringLiteral("Y02")));
        QVERIFY(category->isEnabled());
        child<QPushButton>(w, "cmdXZ")->click();
        QVERIFY(w->isNewRecord());
        QVERIFY(category->isEnabled());
    }

    // The last administrator cannot go, whatever the boxes show.
    void deletingTheOnlyAdministrator()
    {
        UsersWindow *w = OpenUsersWindow();
        auto *list = child<QTreeWidget>(w, "ListView1");
        list->setCurrentItem(rowOf(list, QStringLiteral("Y01")));
        // The category box now says clerk, but the refusal still holds.
        child<QComboBox>(w, "Combo1")->setCurrentText(clerk());
        child<QPushButton>(w, "cmdDEL")->click();
        // No answer is queued, so the scripted confirmation goes ahead, and the refusal comes from
        // the administrator rule.
        QCOMPARE(ui_->messageTexts(), (QStringList{"确定删除该用户吗？", "不能删除全部管理员！"}));
        QCOMPARE(userLines().size(), 2);
        QVERIFY(w->isNewRecord());
    }

    void deleteAsksFirst()
    {
        UsersWindow *w = OpenUsersWindow();
        auto *list = child<QTreeWidget>(w, "ListView1");
        list->setCurrentItem(rowOf(list, QStringLiteral("Y02")));
        // The first delete is cancelled and keeps both users. The second has nothing queued and
        // goes ahead.
        ui_->messageAnswers << MsgResult::Cancel;
        w->deleteUser();
        QCOMPARE(userLines().size(), 2);
        list->setCurrentItem(rowOf(list, QStringLiteral("Y02")));
        w->deleteUser();
        QCOMPARE(userLines(), QStringList{"Y01 admin 管理员 总部"});
        QCOMPARE(list->topLevelItemCount(), 1);
        // Deleting someone other than the logged-in user does not end the session.
        QCOMPARE(sessionEnds_, 0);
    }

    // The selected row goes, not the first user carrying the name in the box.
    void deleteTakesTheSelectedRow()
    {
        // Y02 and Y03 share a name in different units.
        putUsers({{"Y01", "admin", admin(), "总部"}, {"Y02", "小王", clerk(), "a"}, {"Y03", "小王", clerk(), "b"}});
        UsersWindow *w = OpenUsersWindow();
        auto *list = child<QTreeWidget>(w, "ListView1");
        // Loading Y03 fills the name box with a name Y02 also carries.
        w->editUser(rowOf(list, QStringLiteral("Y03")));
        list->setCurrentItem(rowOf(list, QStringLiteral("Y03")));
        w->deleteUser();
        QCOMPARE(userLines(), (QStringList{"Y01 admin 管理员 总部", "Y02 小王 业务员 a"}));
    }

    void deleteWithoutSelectionDeletesNothing()
    {
        UsersWindow *w = OpenUsersWindow();
        // A name is typed but no row is selected. The confirmation is still asked, and nothing is
        // deleted.
        child<QLineEdit>(w, "txtYHM")->setText(QStringLiteral("小王"));
        w->deleteUser();
        QCOMPARE(userLines().size(), 2);
        QCOMPARE(ui_->messageTexts(), QStringList{"确定删除该用户吗？"});
    }

    void mistypedCategoryFallsBackToClerk()
    {
        UsersWindow *w = OpenUsersWindow();
        auto *category = child<QComboBox>(w, "Combo1");
        // A partial category text fails the check, and the box falls back to the clerk category.
        category->setCurrentText(QStringLiteral("管理"));
        w->checkCategory();
        QCOMPARE(ui_->lastMessage(), QStringLiteral("用户类别错误！请从列表中选取"));
        QCOMPARE(category->currentText(), clerk());
        // Prompts are cleared so that "no new prompt" shows the exact category passing.
        ui_->prompts.clear();
        category->setCurrentText(admin());
        w->checkCategory();
        QVERIFY(ui_->prompts.isEmpty());
    }

    void renamingSelfEndsTheSession()
    {
        UsersWindow *w = OpenUsersWindow();
        // Y01 is the logged-in user, so renaming them saves the new name first and then ends the
        // session.
        w->editUser(rowOf(child<QTreeWidget>(w, "ListView1"), QStringLiteral("Y01")));
        child<QLineEdit>(w, "txtYHM")->setText(QStringLiteral("root"));
        w->saveUser();
        QCOMPARE(userLines().first(), QStringLiteral("Y01 root 管理员 总部"));
        QTRY_COMPARE(sessionEnds_, 1);
        QVERIFY(ui_->lastMessage().contains(QStringLiteral("系统即将关闭")));
    }

    void deletingSelfEndsTheSession()
    {
        // A second administrator keeps the last-administrator rule from blocking deletion of the
        // logged-in user.
        putUsers({{"Y01", "admin", admin(), "总部"}, {"Y02", "小王", admin(), "分部"}});
        logIn(QStringLiteral("小王"), admin());
        UsersWindow *w = OpenUsersWindow();
        auto *list = child<QTreeWidget>(w, "ListView1");
        list->setCurrentItem(rowOf(list, QStringLiteral("Y02")));
        w->deleteUser();
        QCOMPARE(userLines().size(), 1);
        QTRY_COMPARE(sessionEnds_, 1);
    }

    // The program's own session end closes every window the normal way, the unit list last.
    void sessionEndClosesEveryWindow()
    {
        // With the counter removed, EndSession takes the program's own path.
        SetSessionEndHandler({});
        QStringList closed;
        // Parentless widgets that log their object name on close; each is shown so it counts as an
        // open top-level window.
        struct Recorder : QWidget {
            QStringList *log;
            void closeEvent(QCloseEvent *e) override
            {
                *log << objectName();
                QWidget::closeEvent(e);
            }
        };
        for (const char *name : {"FormKHLB", "FormDJDY", "FormYHGL"}) {
            auto *r = new Recorder;
            r->log = &closed;
            r->setObjectName(QString::fromLatin1(name));
            r->show();
        }
        EndSession();
        QTRY_COMPARE(closed.size(), 3);
        // FormKHLB is created first but must close last.
        QCOMPARE(closed.last(), QStringLiteral("FormKHLB"));
    }

    void passwordWindowBoxes()
    {
        logIn(QStringLiteral("小王"), clerk());
        PasswordWindow *w = OpenPasswordWindow();
        QCOMPARE(w->objectName(), QStringLiteral("FormMMXG"));
        auto *user = child<QLineEdit>(w, "Text1");
        QCOMPARE(user->text(), QStringLiteral("小王"));
        // The user box shows the logged-in name and cannot be edited.
        QVERIFY(!user->isEnabled());
        for (const char *name : {"Text2", "Text3", "Text4"}) {
            auto *box = child<QLineEdit>(w, name);
            QCOMPARE(box->maxLength(), kPasswordMaxLength);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        }
        QCOMPARE(child<QLineEdit>(w, "Text2")->toolTip(), QStringLiteral("输入旧密码！"));
    }

    void passwordChange_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("boxesAfter");  // Text2, Text3, Text4
        QTest::addColumn<bool>("closed");
        // Y02 has a null stored password, so an empty old password is accepted. The closed row
        // leaves boxesAfter empty because the window is gone.
        QTest::newRow("first password") << "" << "abc" << "abc" << "密码修改成功！" << QStringList{} << true;
        QTest::newRow("wrong old") << "x" << "abc" << "abc" << "您输入的密码不正确！请重新输入！"
                                   << QStringList{"", "abc", "abc"} << false;
        QTest::newRow("repeat differs") << "" << "abc" << "abd" << "两次输入的密码不一致！请重新输入！"
                                        << QStringList{"", "", ""} << false;
        // clang-format on
    }

    void passwordChange()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(QStringList, boxesAfter);
        QFETCH(bool, closed);
        logIn(QStringLiteral("小王"), clerk());
        // QPointer turns null when the window deletes itself after a successful change, which
        // QTRY_VERIFY then waits for.
        QPointer<PasswordWindow> w = OpenPasswordWindow();
        child<QLineEdit>(w, "Text2")->setText(oldPassword);
        child<QLineEdit>(w, "Text3")->setText(newPassword);
        child<QLineEdit>(w, "Text4")->setText(repeat);
        child<QPushButton>(w, "Command1")->click();
        QCOMPARE(ui_->lastMessage(), message);
        QCOMPARE(ui_->prompts.last().icon, MsgIcon::Exclamation);
        if (closed) {
            QTRY_VERIFY(!w);
            // The stored value is checked through VerifyPassword rather than compared with the
            // typed text.
            QVERIFY(VerifyPassword(newPassword, storedPassword(QStringLiteral("Y02")).toString()));
            return;
        }
        QVERIFY(w->isVisible());
        QCOMPARE((QStringList{child<QLineEdit>(w, "Text2")->text(), child<QLineEdit>(w, "Text3")->text(),
                              child<QLineEdit>(w, "Text4")->text()}),
                 boxesAfter.isEmpty() ? QStringList{} : boxesAfter);
        // A refused change leaves the stored password null.
        QVERIFY(storedPassword(QStringLiteral("Y02")).isNull());
    }

    void passwordOfDeletedUserEndsTheSession()
    {
        // No stored user carries this name, so confirming is treated as an illegal user and ends
        // the session.
        logIn(QStringLiteral("老王"), clerk());
        PasswordWindow *w = OpenPasswordWindow();
        w->confirm();
        QCOMPARE(ui_->lastMessage(), QStringLiteral("非法用户进入，系统即将关闭！"));
        QCOMPARE(ui_->prompts.last().title, QStringLiteral("警告"));
        QTRY_COMPARE(sessionEnds_, 1);
    }

    void typedPasswordIsCutAtThirty()
    {
        logIn(QStringLiteral("小王"), clerk());
        PasswordWindow *w = OpenPasswordWindow();
        auto *box = child<QLineEdit>(w, "Text3");
        // 35 keystrokes leave 30 characters once the box's length limit applies.
        QTest::keyClicks(box, QString(35, u'a'));
        QCOMPARE(box->text(), QString(30, u'a'));
    }

private:
    // Owned per case, created in init and reset in cleanup.
    std::unique_ptr<TempProgramFolder> folder_;
    // Non-owning pointer to the scripted UI installed in init.
    ScriptedUi *ui_ = nullptr;
    // Session-end requests counted since init.
    int sessionEnds_ = 0;
};

RZ_WIDGET_TEST_MAIN(TestUserWindows)
#include "tst_user_windows.moc"
