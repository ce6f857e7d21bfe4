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

// The columns the editor writes, in table order, with the member each one holds and the name a
// message gives it (the unit sheet's heading, and for the last two the editor's label).
struct UnitColumn {
    const char *column;
    QString UnitRecord::*member;
    const char16_t *caption;
};

inline constexpr std::array<UnitColumn, 22> kUnitColumns = {{
    {"BH", &UnitRecord::number, u"客户编号"},
    {"DWMC", &UnitRecord::name, u"单位名称"},
    {"DWJC", &UnitRecord::shortName, u"单位简称"},
    {"LXDZ", &UnitRecord::address, u"联系地址"},
    {"YZBM", &UnitRecord::postCode, u"邮政编码"},
    {"LXR", &UnitRecord::contact, u"联系人"},
    {"YHSJ", &UnitRecord::mobile, u"联系人手机"},
    {"YHDH", &UnitRecord::telephone, u"用户电话"},
    {"FAX", &UnitRecord::fax, u"用户传真"},
    {"SF", &UnitRecord::province, u"所属省份"},
    {"DS", &UnitRecord::city, u"所属地市"},
    {"WEB", &UnitRecord::web, u"网址"},
    {"BZ", &UnitRecord::remark, u"备注"},
    {"KH", &UnitRecord::customerFlag, u"是否客户"},
    {"GYS", &UnitRecord::supplierFlag, u"是否供应商"},
    {"KHYH", &UnitRecord::bank, u"开户银行"},
    {"ZH", &UnitRecord::account, u"帐号"},
    {"PYM", &UnitRecord::pinyinCode, u"拼音码"},
    {"GJ", &UnitRecord::country, u"国家"},
    {"QZ", &UnitRecord::district, u"区镇"},
    {"Mail", &UnitRecord::mail, u"邮箱"},
    {"AddDate", &UnitRecord::addedDate, u"添加日期"},
}};

} // namespace rz
