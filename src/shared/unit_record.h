#pragma once
// One unit: a row of khxx in data/data.mdb, as the unit editor shows and stores it.
#include <QString>

#include <array>

namespace rz {

inline const QString kUnitFlagYes = QStringLiteral("是");
inline const QString kUnitFlagNo = QStringLiteral("否");
inline const QString kDefaultCountry = QStringLiteral("中国");

struct UnitRecord {
    QString number;       // BH       txtBH
    QString name;         // DWMC     txtDWMC
    QString shortName;    // DWJC     TxtDWJC
    QString address;      // LXDZ     txtLXDZ
    QString postCode;     // YZBM     txtYZBM
    QString contact;      // LXR      txtLXR
    QString mobile;       // YHSJ     txtYHSJ
    QString telephone;    // YHDH     txtYHDH
    QString fax;          // FAX      txtFAX
    QString province;     // SF       TxtSF
    QString city;         // DS       TxtDS
    QString web;          // WEB      TxtWEB
    QString remark;       // BZ       txtBZ
    QString customerFlag; // KH       "是" / "否" (CheckKH)
    QString supplierFlag; // GYS      "是" / "否" (CheckGYS)
    QString bank;         // KHYH     TxtKHYH
    QString account;      // ZH       TxtZH
    QString pinyinCode;   // PYM      TextPYM
    QString country;      // GJ       TxtGJ
    QString district;     // QZ       TxtQZ
    QString mail;         // Mail     TextMail
    QString addedDate;    // AddDate  TextAddDate, "yyyy-MM-dd"
    bool operator==(const UnitRecord &) const = default;
};

// The columns the editor writes, in table order, with the member each one holds.
struct UnitColumn {
    const char *column;
    QString UnitRecord::*member;
};

inline constexpr std::array<UnitColumn, 22> kUnitColumns = {{
    {"BH", &UnitRecord::number},         {"DWMC", &UnitRecord::name},       {"DWJC", &UnitRecord::shortName},
    {"LXDZ", &UnitRecord::address},      {"YZBM", &UnitRecord::postCode},   {"LXR", &UnitRecord::contact},
    {"YHSJ", &UnitRecord::mobile},       {"YHDH", &UnitRecord::telephone},  {"FAX", &UnitRecord::fax},
    {"SF", &UnitRecord::province},       {"DS", &UnitRecord::city},         {"WEB", &UnitRecord::web},
    {"BZ", &UnitRecord::remark},         {"KH", &UnitRecord::customerFlag}, {"GYS", &UnitRecord::supplierFlag},
    {"KHYH", &UnitRecord::bank},         {"ZH", &UnitRecord::account},      {"PYM", &UnitRecord::pinyinCode},
    {"GJ", &UnitRecord::country},        {"QZ", &UnitRecord::district},     {"Mail", &UnitRecord::mail},
    {"AddDate", &UnitRecord::addedDate},
}};

} // namespace rz
