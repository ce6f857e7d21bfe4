#include "units/user_accounts.h"

#include "platform/sql_connection.h"
#include "shared/date_pattern.h"
#include "shared/password_store.h"
#include "shared/unit_table.h"

#include <algorithm>
#include <limits>

namespace rz {

namespace {

// The number that ends an id ("Y05" → 5, "Y100" → 100); 0 when it ends in no digit.
qint64 idNumber(const QString &id)
{
    qsizetype start = id.size();
    while (start > 0 && id.at(start - 1) >= u'0' && id.at(start - 1) <= u'9')
        --start;
    const QStringView digits = QStringView(id).mid(start);
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    return ok ? n : std::numeric_limits<qint64>::max() / 2;
}

QString text(const SqlStatement &st, int column) { return st.value(column).toString(); }

QList<UserRecord> readUsers(SqlConnection &conn)
{
    SqlStatement st(conn, QStringLiteral("SELECT rowid, yid, name, DYDW, czdj, cjrq FROM xtyh ORDER BY rowid"));
    QList<UserRecord> users;
    while (st.step())
        users.append({st.value(0).toLongLong(), text(st, 1), text(st, 2), text(st, 3), text(st, 4), text(st, 5)});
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
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(dbPath);
    conn->beginTransaction();
    try {
        auto result = work(*conn);
        conn->commit();
        return result;
    } catch (...) {
        conn->rollback();
        throw;
    }
}

} // namespace

QString UserDatabasePath() { return MainDatabasePath(); }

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
    return QStringLiteral("Y%1").arg(highest + 1, 2, 10, QLatin1Char('0'));
}

QString AllocateUserId(const QString &dbPath) { return NextUserId(idsOf(LoadUsers(dbPath))); }

bool IsUserCategory(const QString &text) { return text == kAdministratorCategory || text == kClerkCategory; }

QString UserCategoryOf(const QString &typed)
{
    return typed == kAdministratorCategory ? kAdministratorCategory : kClerkCategory;
}

QStringList LoadOwnUnitNames(const QString &dbPath)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(dbPath);
    SqlStatement st(*conn, QStringLiteral("SELECT DWJC FROM ZJDW ORDER BY rowid"));
    QStringList names;
    while (st.step())
        names << text(st, 0);
    return names;
}

QString OwnUnitListText(const QStringList &names)
{
    QString list = QStringLiteral("*");
    for (const QString &name : names)
        list += name + QLatin1Char('*');
    return list;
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
    const QString category = UserCategoryOf(draft.category);
    const QString createdOn = FormatDate(today, kShortDatePattern);

    return inTransaction(dbPath, [&](SqlConnection &conn) -> UserChange {
        const QList<UserRecord> users = readUsers(conn);
        if (editedId.isEmpty()) {
            const QString id = NextUserId(idsOf(users));
            conn.executeNative(QStringLiteral("INSERT INTO xtyh (yid, name, czdj, DYDW, cjrq) VALUES (?, ?, ?, ?, ?)"),
                               {id, draft.name, category, draft.ownUnit, createdOn});
            return {UserRefusal::None, id, false};
        }
        const std::optional<UserRecord> edited = findById(users, editedId);
        if (!edited)
            return {UserRefusal::NotFound, editedId, false};
        if (category != kAdministratorCategory && IsLastAdministrator(users, editedId))
            return {UserRefusal::LastAdministrator, editedId, false};
        const std::optional<UserRecord> loggedIn = FindUserByName(users, loggedInName);
        conn.executeNative(QStringLiteral("UPDATE xtyh SET name = ?, czdj = ?, DYDW = ?, cjrq = ? WHERE rowid = ?"),
                           {draft.name, category, draft.ownUnit, createdOn, edited->rowId});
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
        conn.executeNative(QStringLiteral("DELETE FROM xtyh WHERE rowid = ?"), {target->rowId});
        return {UserRefusal::None, id, loggedIn && loggedIn->rowId == target->rowId};
    });
}

PasswordChange ChangePassword(const QString &userName, const QString &oldPassword, const QString &newPassword,
                              const QString &repeat, const QString &dbPath)
{
    return inTransaction(dbPath, [&](SqlConnection &conn) {
        SqlStatement st(conn, QStringLiteral("SELECT rowid, name, pass FROM xtyh ORDER BY rowid"));
        std::optional<qint64> rowId;
        QString stored;
        while (st.step()) {
            if (text(st, 1) == userName) {
                rowId = st.value(0).toLongLong();
                stored = text(st, 2);
                break;
            }
        }
        if (!rowId)
            return PasswordChange::UnknownUser;
        if (!VerifyPassword(oldPassword, stored))
            return PasswordChange::WrongOldPassword;
        if (newPassword != repeat)
            return PasswordChange::RepeatDiffers;
        conn.executeNative(QStringLiteral("UPDATE xtyh SET pass = ? WHERE rowid = ?"),
                           {HashPassword(newPassword), *rowId});
        return PasswordChange::Changed;
    });
}

} // namespace rz
