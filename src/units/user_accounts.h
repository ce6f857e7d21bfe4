#pragma once
// The program's own users (shared/user_table.h): the list, ids, saving, deleting and the password
// change. Plain code that returns what happened; the users window and the password window show
// it. Look-ups by name take the first user in table order, as the login does.
#include "platform/program_folder.h"
#include "shared/session_state.h"
#include "shared/user_table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

// The password boxes take at most this many characters; passwords are compared as typed.
inline constexpr int kPasswordMaxLength = 30;

// Every user, ordered by the number in the id (Y9 < Y10 < Y100), ties in table order.
QList<UserRecord> LoadUsers(const QString &dbPath = MainDatabasePath());

// "Y" + one more than the largest number that ends any of the ids, at least two digits:
// {} gives Y01, {Y01, Y02, Y05} gives Y06, {Y99} gives Y100. Ids without a number count as 0.
QString NextUserId(const QStringList &ids);
QString AllocateUserId(const QString &dbPath = MainDatabasePath());

// 管理员 and 业务员 are the two categories; any other text is read as 业务员, so a slip of the
// keyboard never makes an administrator.
bool IsUserCategory(const QString &text);
QString UserCategoryOf(const QString &typed);

// The user the session logged in as: the first in table order with its name; nullopt when
// there is none any more.
std::optional<UserRecord> FindUserByName(const QList<UserRecord> &users, const QString &name);

// True when the user is an administrator and no other administrator is stored.
bool IsLastAdministrator(const QList<UserRecord> &users, const QString &id);

struct UserDraft {
    QString name;
    QString category;
    QString ownUnit;
};

enum class UserRefusal {
    None,
    NameEmpty,         // 登陆用户名不能为空！
    CategoryEmpty,     // 请选择用户类别！
    OwnUnitEmpty,      // 请选择用户对应单位！
    LastAdministrator, // the only administrator cannot be deleted or made a clerk
    NotFound,          // the edited or deleted user is gone
};

struct UserChange {
    UserRefusal refusal = UserRefusal::None;
    QString id;               // the id saved or deleted
    bool endsSession = false; // the logged-in user was renamed or deleted
};

// 保存: a new user (editedId empty) gets a fresh id inside the save, so no id is given out
// twice; an edited user keeps id and password. cjrq takes `today` in the short date form.
UserChange SaveUser(const UserDraft &draft, const QString &editedId, const QString &loggedInName,
                    const QDate &today = QDate::currentDate(), const QString &dbPath = MainDatabasePath());

// 删除: the user with that id; never the last administrator, whatever category is shown.
UserChange DeleteUser(const QString &id, const QString &loggedInName, const QString &dbPath = MainDatabasePath());

enum class PasswordChange {
    Changed,          // 密码修改成功！
    UnknownUser,      // 非法用户进入，系统即将关闭！
    WrongOldPassword, // 您输入的密码不正确！请重新输入！
    RepeatDiffers,    // 两次输入的密码不一致！请重新输入！
};

// The first user named userName gets newPassword (stored as a hash) when oldPassword is theirs
// and repeat equals newPassword. Nothing is trimmed.
PasswordChange ChangePassword(const QString &userName, const QString &oldPassword, const QString &newPassword,
                              const QString &repeat, const QString &dbPath = MainDatabasePath());

} // namespace rz
