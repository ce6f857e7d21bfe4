/*
 * Reads the own unit from data.mdb by short name, as the details the printing window fills
 * own-unit fields from, and reads the Data.ini switch that orders its lists by text.
 */
#include "printing/printing_data.h"

#include "platform/program_folder.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"
#include "shared/unit_table.h"

namespace rz {

std::optional<UnitDetails> ReadOwnUnitRecord(const QString &shortName)
{
    // A short name with no unit gives nullopt rather than a DbError; several units with one short
    // name give the first in table order.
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

bool ListItemsByText()
{
    // Any ytpx whose leading number is not zero turns text order on.
    return LeadingNumber(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx"))) != 0;
}

} // namespace rz
