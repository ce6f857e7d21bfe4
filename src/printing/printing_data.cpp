#include "printing/printing_data.h"

#include "platform/chinese_collation.h"
#include "platform/program_folder.h"
#include "shared/data_access.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"
#include "shared/unit_table.h"

#include <QFileInfo>

namespace rz {
namespace {

QString dataMdb() { return MainDatabasePath(); }

QStringList readColumn(const QString &db, const QString &sql, const QString &column, const QVariantList &params = {})
{
    QStringList out;
    SharedConnectionScope scope(db);
    OpenSharedRecordset(sql, CursorType::Keyset, LockType::ReadOnly, params);
    Recordset &rs = SharedRecordset();
    while (!rs.eof()) {
        out << rs.text(column);
        rs.moveNext();
    }
    return out;
}

// Text order is pinyin order, the same as the unit list's; equal texts keep entry order.
QString itemOrder(bool byText)
{
    return byText ? QStringLiteral(" order by YT collate %1, BH").arg(QLatin1String(ChineseCollationName))
                  : QStringLiteral(" order by BH");
}

} // namespace

QStringList ReadOwnUnitNames()
{
    return readColumn(dataMdb(), QStringLiteral("select * from ZJDW"), QStringLiteral("DWJC"));
}

QStringList ReadDocumentList()
{
    return readColumn(dataMdb(), QStringLiteral("select * from djlb ORDER BY BH asc "), QStringLiteral("MC"));
}

std::optional<UnitDetails> ReadOwnUnitRecord(const QString &shortName)
{
    const std::optional<UnitRecord> found = LoadUnitByShortName(shortName);
    if (!found)
        return std::nullopt;
    const UnitRecord &u = *found;
    // No own-unit field shows a remark.
    return UnitDetails{.name = u.name,
                       .shortName = u.shortName,
                       .address = u.address,
                       .postCode = u.postCode,
                       .contact = u.contact,
                       .mobile = u.mobile,
                       .telephone = u.telephone,
                       .province = u.province,
                       .city = u.city,
                       .bank = u.bank,
                       .account = u.account,
                       .country = u.country,
                       .district = u.district,
                       .fax = u.fax,
                       .remark = {}};
}

QStringList ReadChoiceListItems(const QString &templatePath, int fieldId, bool byText)
{
    return readColumn(templatePath, QStringLiteral("select * from ytlb where id=?") + itemOrder(byText),
                      QStringLiteral("YT"), {QString::number(fieldId)});
}

QStringList ReadPurposeItems(bool byText)
{
    return readColumn(dataMdb(), QStringLiteral("select * from ytlb") + itemOrder(byText), QStringLiteral("YT"));
}

bool ListItemsByText()
{
    return LeadingNumber(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx"))) != 0;
}

bool StoreSameAmountSwitch(const QString &templatePath, bool on)
{
    if (!QFileInfo::exists(templatePath))
        return false;
    SharedConnectionScope scope(templatePath);
    OpenSharedRecordset(QStringLiteral("select * from TT where xh='0001'"), CursorType::Static, LockType::Optimistic);
    Recordset &rs = SharedRecordset();
    if (!rs.eof()) {
        rs.setValue(QStringLiteral("SameJE"), on);
        rs.update();
    }
    return true;
}

} // namespace rz
