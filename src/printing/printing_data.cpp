#include "printing/printing_data.h"

#include "platform/program_folder.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"
#include "shared/unit_table.h"

namespace rz {

std::optional<OwnUnitRecord> ReadOwnUnitRecord(const QString &shortName)
{
    const std::optional<UnitRecord> found = LoadUnitByShortName(shortName);
    if (!found)
        return std::nullopt;
    const UnitRecord &u = *found;
    const QString inSlotOrder[] = {u.name,     u.shortName, u.address, u.postCode, u.contact, u.mobile,   u.telephone,
                                   u.province, u.city,      u.bank,    u.account,  u.country, u.district, u.fax};
    OwnUnitRecord unit;
    for (size_t i = 0; i < std::size(inSlotOrder); ++i)
        unit.at(i + 1) = inSlotOrder[i];
    return unit;
}

bool ListItemsByText()
{
    return LeadingNumber(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx"))) != 0;
}

} // namespace rz
