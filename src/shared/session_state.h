#pragma once
// What the windows share for one run of the program: who is logged in, the own units, the
// column captions and an outside request's values. One instance, reached through Session().
#include <QString>
#include <QStringList>

#include <array>

namespace rz {

inline const QString kAdministratorCategory = QStringLiteral("管理员");
inline const QString kClerkCategory = QStringLiteral("业务员");

// Set by the login.
struct CurrentUser {
    QString name;
    QString category; // 管理员 or 业务员
    QString ownUnit;  // short name of the user's own unit
    bool isAdministrator() const { return category == kAdministratorCategory; }
};

// ColumnCaptions: the captions of the unit list's 21 columns, entries 1..21. The main window
// fills 4..21 at its load; the unit editor labels its boxes with them.
struct ColumnCaptionTable {
    static constexpr int kColumnCount = 21;
    std::array<QString, kColumnCount> texts;
    const QString &at(int oneBased) const { return texts.at(static_cast<size_t>(oneBased - 1)); }
    QString &at(int oneBased) { return texts.at(static_cast<size_t>(oneBased - 1)); }
};

struct SessionState {
    CurrentUser user;
    // "*" followed by each own unit's short name and "*", so that "*" + name + "*" finds a name.
    QString ownUnitList = QStringLiteral("*");
    ColumnCaptionTable columnCaptions;
    bool ownUnitListed(const QString &shortName) const
    {
        return ownUnitList.contains(QLatin1Char('*') + shortName + QLatin1Char('*'));
    }
};

SessionState &Session();

} // namespace rz
