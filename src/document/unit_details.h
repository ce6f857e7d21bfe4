#pragma once
// A unit's details as the unit fields of a document take them: the counterparty handed to the
// printing session and the own unit picked in its window.
#include <QString>

#include <array>
#include <cstddef>

namespace rz {

// One detail. Its number is the slot that stored texts count it by: Temp's columns "1".."15" of
// a staged batch of units.
enum class UnitDetail {
    Name = 1,
    ShortName,
    Address,
    PostCode,
    Contact,
    Mobile,
    Telephone,
    Province,
    City,
    Bank,
    Account,
    Country,
    District,
    Fax,
    Remark,
};

inline constexpr int kUnitDetailCount = 15;

// Every detail in slot order.
inline constexpr std::array<UnitDetail, kUnitDetailCount> kUnitDetails = {
    UnitDetail::Name,    UnitDetail::ShortName, UnitDetail::Address,  UnitDetail::PostCode, UnitDetail::Contact,
    UnitDetail::Mobile,  UnitDetail::Telephone, UnitDetail::Province, UnitDetail::City,     UnitDetail::Bank,
    UnitDetail::Account, UnitDetail::Country,   UnitDetail::District, UnitDetail::Fax,      UnitDetail::Remark,
};

constexpr int SlotNumber(UnitDetail detail) { return static_cast<int>(detail); }

struct UnitDetails {
    QString name;
    QString shortName;
    QString address;
    QString postCode;
    QString contact;
    QString mobile;
    QString telephone;
    QString province;
    QString city;
    QString bank;
    QString account;
    QString country;
    QString district; // 区镇
    QString fax;
    QString remark; // the own unit's stays empty

    QString &operator[](UnitDetail detail);
    const QString &operator[](UnitDetail detail) const;
    bool operator==(const UnitDetails &) const = default;
};

// The member of each detail, in slot order.
inline constexpr std::array<QString UnitDetails::*, kUnitDetailCount> kUnitDetailMembers = {
    &UnitDetails::name,     &UnitDetails::shortName, &UnitDetails::address,   &UnitDetails::postCode,
    &UnitDetails::contact,  &UnitDetails::mobile,    &UnitDetails::telephone, &UnitDetails::province,
    &UnitDetails::city,     &UnitDetails::bank,      &UnitDetails::account,   &UnitDetails::country,
    &UnitDetails::district, &UnitDetails::fax,       &UnitDetails::remark,
};

inline QString &UnitDetails::operator[](UnitDetail detail)
{
    return this->*kUnitDetailMembers[static_cast<std::size_t>(SlotNumber(detail) - 1)];
}

inline const QString &UnitDetails::operator[](UnitDetail detail) const
{
    return this->*kUnitDetailMembers[static_cast<std::size_t>(SlotNumber(detail) - 1)];
}

} // namespace rz
