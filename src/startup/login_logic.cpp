#include "startup/login_logic.h"

#include "shared/data_access.h"
#include "shared/password_store.h"
#include "shared/unit_table.h"

namespace rz {

namespace {

QString dataPath() { return MainDatabasePath(); }

} // namespace

QStringList ReadUserNames()
{
    QStringList names;
    SharedConnectionScope scope(dataPath());
    OpenSharedRecordset(QStringLiteral("select name from xtyh order by rowid"), CursorType::Keyset, LockType::ReadOnly);
    for (Recordset &rs = SharedRecordset(); !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("name"));
    return names;
}

QString BuildOwnUnitList()
{
    QString list = QStringLiteral("*");
    SharedConnectionScope scope(dataPath());
    OpenSharedRecordset(QStringLiteral("select DWJC from ZJDW order by rowid"), CursorType::Keyset, LockType::ReadOnly);
    for (Recordset &rs = SharedRecordset(); !rs.eof(); rs.moveNext())
        list += rs.text(QStringLiteral("DWJC")) + QLatin1Char('*');
    return list;
}

LoginOutcome CheckLogin(const QString &chosenName, const QString &typedPassword)
{
    LoginOutcome outcome;
    if (chosenName.isEmpty())
        return outcome;
    SharedConnectionScope scope(dataPath());
    // The name column compares without regard to case; the chosen name must match exactly.
    OpenSharedRecordset(QStringLiteral("select name, pass, czdj, DYDW from xtyh where name = ? order by rowid"),
                        CursorType::Keyset, LockType::ReadOnly, {chosenName});
    Recordset &rs = SharedRecordset();
    while (!rs.eof() && rs.text(QStringLiteral("name")) != chosenName)
        rs.moveNext();
    outcome.result = LoginOutcome::WrongPassword;
    if (rs.eof())
        return outcome;
    const QString stored = rs.text(QStringLiteral("pass")).trimmed();
    if (!VerifyPassword(typedPassword, stored))
        return outcome;
    outcome.result = LoginOutcome::LoggedIn;
    outcome.user.name = rs.text(QStringLiteral("name"));
    outcome.user.category = rs.text(QStringLiteral("czdj"));
    outcome.user.ownUnit = rs.text(QStringLiteral("DYDW"));
    return outcome;
}

} // namespace rz
