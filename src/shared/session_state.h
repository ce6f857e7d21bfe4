#pragma once
// What the windows share for one run of the program: who is logged in, the own units, and the
// unit handed to the printing window. One instance, reached through Session().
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

// The unit handed to the printing window: slot 1 name, 2 short name, 3 address, 4 post code,
// 5 contact, 6 mobile, 7 phone, 8 province, 9 city, 10 bank, 11 account, 12 country, 13 town,
// 14 fax, 15 remark (index 0 holds slot 1). A batch keeps the same slots as the Temp rows.
struct CounterpartyHandOver {
    static constexpr int kSlotCount = 15;
    std::array<QString, kSlotCount> texts;
    qint64 printCount = 1;  // documents the next print job covers
    QString customerNumber; // the unit's BH, or "-1" for an outside request
    const QString &slot(int oneBased) const { return texts.at(static_cast<size_t>(oneBased - 1)); }
    QString &slot(int oneBased) { return texts.at(static_cast<size_t>(oneBased - 1)); }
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
    CounterpartyHandOver counterparty;
    ColumnCaptionTable columnCaptions;
    bool ownUnitListed(const QString &shortName) const
    {
        return ownUnitList.contains(QLatin1Char('*') + shortName + QLatin1Char('*'));
    }
};

SessionState &Session();

} // namespace rz
