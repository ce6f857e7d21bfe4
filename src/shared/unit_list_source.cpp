#include "shared/unit_list_source.h"

#include "shared/unit_table_store.h"

namespace rz {

FoundUnits UnitListSource::find(const QString &dbPath, const CustomerListQuery &query)
{
    FoundUnits found;
    try {
        found.texts = UnitTableStore::of(dbPath).texts();
    } catch (...) {
        UnitTableStore::close(); // a failed file is opened afresh next time
        throw;
    }
    found.units = found.texts->find(query);
    return found;
}

std::vector<UnitRow> UnitListSource::load(const QString &dbPath, const CustomerListQuery &query)
{
    const FoundUnits found = find(dbPath, query);
    std::vector<UnitRow> rows(found.units.size());
    for (size_t i = 0; i < rows.size(); ++i)
        for (int k = 1; k <= UnitColumnCount; ++k)
            rows[i][static_cast<size_t>(k - 1)] = found.texts->text(found.units[i], k).toString();
    return rows;
}

} // namespace rz
