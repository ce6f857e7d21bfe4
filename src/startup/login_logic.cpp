/*
 * Reads the own-unit list text and checks a chosen user's password against the user table. The
 * outcome carries the user's name, category and own unit only when the stored hash verifies.
 */
#include "startup/login_logic.h"

#include "shared/own_unit_table.h"
#include "shared/password_store.h"
#include "shared/user_table.h"

namespace rz {

QString BuildOwnUnitList() { return OwnUnitListText(ReadOwnUnitNames()); }

LoginOutcome CheckLogin(const QString &chosenName, const QString &typedPassword)
{
    LoginOutcome outcome;
    if (chosenName.isEmpty())
        return outcome;
    const std::optional<UserCredentials> user = FindUserNamed(chosenName);
    // Set before the lookup, so an unknown name and a wrong password give the same result.
    outcome.result = LoginOutcome::WrongPassword;
    if (!user || !VerifyPassword(typedPassword, user->passwordHash.trimmed()))
        return outcome;
    outcome.result = LoginOutcome::LoggedIn;
    outcome.user.name = user->name;
    outcome.user.category = user->category;
    outcome.user.ownUnit = user->ownUnit;
    return outcome;
}

} // namespace rz
