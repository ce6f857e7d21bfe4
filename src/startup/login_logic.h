#pragma once
// The start-up steps that read data/data.mdb, and the login check. Database failures are DbError
// exceptions; the login window reports them and ends the program. (The unit table's own columns
// are added by the unit table, UpgradeCustomerSchema.)
#include "shared/session_state.h"

#include <QString>
#include <QStringList>

namespace rz {

// "*" followed by the short name of every own unit (ZJDW) and "*"; "*" alone for none.
QString BuildOwnUnitList();

struct LoginOutcome {
    enum Result { NoUserChosen, WrongPassword, LoggedIn };
    Result result = NoUserChosen;
    CurrentUser user; // set for LoggedIn
};

// The first user (in the order added) named exactly `chosenName` decides. The stored password
// counts without blanks around it; the typed one counts as typed.
LoginOutcome CheckLogin(const QString &chosenName, const QString &typedPassword);

} // namespace rz
