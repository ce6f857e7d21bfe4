/*
 * Manages the program's users table: reading it in id-number order, handing out ids, saving and
 * deleting users, and changing passwords. Every change reads the users on the same connection and
 * inside the same transaction as its write. The new id, the last-administrator test and the
 * logged-in lookup therefore all see the rows being changed. Refusals come back as UserChange or
 * PasswordChange values. Errors thrown by the connection leave the function before commit.
 */
#include "units/user_accounts.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/date_pattern.h"
#include "shared/password_store.h"

#include <algorithm>
#include <limits>

namespace rz {

namespace {

// The number that ends an id ("Y05" → 5, "Y100" → 100); 0 when it ends in no digit.
qint64 idNumber(const QString &id)
{
    // Walks back over the trailing ASCII digits: for "Y05", start moves from 3 to 1 and the digits
    // are "05".
    qsizetype start = id.size();
    while (start > 0 && id.at(start - 1) >= u'0' && id.at(start - 1) <= u'9')
        --start;
    const QStringView digits = QStringView(id).mid(start);
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    // Too many digits for qint64 make toLongLong fail. Half of the maximum still sorts such an id
    // last, and it leaves room for NextUserId's +1 without overflow.
    return ok ? n : std::numeric_limits<qint64>::max() / 2;
}

// Ordered by the number in the id, ties in table order.
QList<UserRecord> readUsers(SqlConnection &conn)
{
    QList<UserRecord> users = ReadUsers(conn);
    // A stable sort keeps the table order among ids with equal numbers, such as two ids that end
    // in no digit (both 0).
    std::stable_sort(users.begin(), users.end(),
                     [](const UserRecord &a, const UserRecord &b) { return idNumber(a.id) < idNumber(b.id); });
    return users;
}

std::optional<UserRecord> findById(const QList<UserRecord> &users, const QString &id)
{
    std::optional<UserRecord> found;
    for (const UserRecord &u : users)
        if (u.id == id && (!found || u.rowId < found->rowId))
            found = u;
    return found;
}

QStringList idsOf(const QList<UserRecord> &users)
{
    QStringList ids;
    for (const UserRecord &u : users)
        ids << u.id;
    return ids;
}

// Runs work inside one transaction on the file; rolls back when it throws.
template <typename Work>
auto inTransaction(const QString &dbPath, Work work)
{
    // A fresh connection opens for each call. Commit is reached only after work returns, so a
    // throw from work skips it.
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(dbPath);
    SqlTransaction transaction(*conn);
    auto result = work(*conn);
    transaction.commit();
    return result;
}

} // namespace

QList<UserRecord> LoadUsers(const QString &dbPath)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(dbPath);
    return readUsers(*conn);
}

QString NextUserId(const QStringList &ids)
{
    qint64 highest = 0;
    for (const QString &id : ids)
        highest = std::max(highest, idNumber(id));
    // Field width 2, padded with '0': highest 5 gives "Y06", highest 99 gives "Y100".
    return QStringLiteral("Y%1").arg(highest + 1, 2, 10, QLatin1Char('0'));
}

QString AllocateUserId(const QString &dbPath) { return NextUserId(idsOf(LoadUsers(dbPath))); }

bool IsUserCategory(const QString &text) { return text == kAdministratorCategory || text == kClerkCategory; }

QString UserCategoryOf(const QString &typed)
{
    return typed == kAdministratorCategory ? kAdministratorCategory : kClerkCategory;
}

std::optional<UserRecord> FindUserByName(const QList<UserRecord> &users, const QString &name)
{
    std::optional<UserRecord> found;
    for (const UserRecord &u : users)
        if (u.name == name && (!found || u.rowId < found->rowId))
            found = u;
    return found;
}

bool IsLastAdministrator(const QList<UserRecord> &users, const QString &id)
{
    const std::optional<UserRecord> user = findById(users, id);
    if (!user || user->category != kAdministratorCategory)
        return false;
    // The count includes the user being tested, so exactly 1 means no other administrator exists.
    return std::count_if(users.begin(), users.end(),
                         [](const UserRecord &u) { return u.category == kAdministratorCategory; })
           == 1;
}

UserChange SaveUser(const UserDraft &draft, const QString &editedId, const QString &loggedInName, const QDate &today,
                    const QString &dbPath)
{
    if (draft.name.isEmpty())
        return {UserRefusal::NameEmpty, {}, false};
    if (draft.category.isEmpty())
        return {UserRefusal::CategoryEmpty, {}, false};
    if (draft.ownUnit.isEmpty())
        return {UserRefusal::OwnUnitEmpty, {}, false};
    // The emptiness checks above run on the typed text; only then is it mapped to one of the two
    // categories.
    const QString category = UserCategoryOf(draft.category);
    // Both branches below pass createdOn, so an edit also writes today's date into cjrq.
    const QString createdOn = FormatDate(today, kShortDatePattern);

    return inTransaction(dbPath, [&](SqlConnection &conn) -> UserChange {
        const QList<UserRecord> users = readUsers(conn);
        if (editedId.isEmpty()) {
            // The id comes from the users read inside this transaction.
            const QString id = NextUserId(idsOf(users));
            InsertUser(conn, {0, id, draft.name, draft.ownUnit, category, createdOn});
            return {UserRefusal::None, id, false};
        }
        const std::optional<UserRecord> edited = findById(users, editedId);
        if (!edited)
            return {UserRefusal::NotFound, editedId, false};
        // Only a change away from administrator is tested. Keeping or granting the administrator
        // category always passes.
        if (category != kAdministratorCategory && IsLastAdministrator(users, editedId))
            return {UserRefusal::LastAdministrator, editedId, false};
        // The lookup uses the rows as they were before the update, so it still finds the logged-in
        // user under the old name.
        const std::optional<UserRecord> loggedIn = FindUserByName(users, loggedInName);
        UpdateUser(conn, {edited->rowId, edited->id, draft.name, draft.ownUnit, category, createdOn});
        // The session ends only when the edited row is the logged-in user's own row and its name
        // changed. A category change alone does not end it.
        const bool renamedSelf = loggedIn && loggedIn->rowId == edited->rowId && draft.name != edited->name;
        return {UserRefusal::None, editedId, renamedSelf};
    });
}

UserChange DeleteUser(const QString &id, const QString &loggedInName, const QString &dbPath)
{
    return inTransaction(dbPath, [&](SqlConnection &conn) -> UserChange {
        const QList<UserRecord> users = readUsers(conn);
        const std::optional<UserRecord> target = findById(users, id);
        if (!target)
            return {UserRefusal::NotFound, id, false};
        if (IsLastAdministrator(users, id))
            return {UserRefusal::LastAdministrator, id, false};
        const std::optional<UserRecord> loggedIn = FindUserByName(users, loggedInName);
        DeleteUserRow(conn, target->rowId);
        // Deleting the logged-in user's own row ends the session.
        return {UserRefusal::None, id, loggedIn && loggedIn->rowId == target->rowId};
    });
}

PasswordChange ChangePassword(const QString &userName, const QString &oldPassword, const QString &newPassword,
                              const QString &repeat, const QString &dbPath)
{
    return inTransaction(dbPath, [&](SqlConnection &conn) {
        const std::optional<UserCredentials> user = FindUserNamed(conn, userName);
        if (!user)
            return PasswordChange::UnknownUser;
        if (!VerifyPassword(oldPassword, user->passwordHash))
            return PasswordChange::WrongOldPassword;
        // The repeat is compared only after the old password is verified, so a wrong old password
        // is the one reported.
        if (newPassword != repeat)
            return PasswordChange::RepeatDiffers;
        StorePasswordHash(conn, user->rowId, HashPassword(newPassword));
        return PasswordChange::Changed;
    });
}

} // namespace rz
