/*
 * Answers unit-list queries from the UnitTableStore of a data file, with every store access going
 * through onStore so that a failure closes the store before the exception passes on. find waits
 * for every unit's texts, findAtOnce may return partial texts plus a way to fetch all of them
 * later, and load copies found texts into rows.
 */
#include "shared/unit_list_source.h"

#include "shared/unit_table_store.h"

namespace rz {

namespace {

// Runs `use` on the store of the file; a failure closes it, so that the next use opens the
// file afresh.
template <typename Use>
auto onStore(const QString &dbPath, Use use)
{
    try {
        return use(UnitTableStore::of(dbPath));
    } catch (...) {
        UnitTableStore::close();
        throw;
    }
}

} // namespace

FoundUnits UnitListSource::find(const QString &dbPath, const CustomerListQuery &query)
{
    FoundUnits found;
    found.texts = onStore(dbPath, [](UnitTableStore &store) { return store.texts(); });
    found.units = found.texts->find(query);
    return found;
}

FoundUnits UnitListSource::findAtOnce(const QString &dbPath, const CustomerListQuery &query, int fullUnits)
{
    UnitTableStore::FirstUnits first =
        onStore(dbPath, [&](UnitTableStore &store) { return store.textsAtOnce(query, fullUnits); });
    FoundUnits found{std::move(first.texts), std::move(first.units), {}};
    // The lambda captures dbPath by value, so it can run after this call has returned, and it goes
    // through onStore again.
    if (first.partial)
        found.allTexts = [dbPath] { return onStore(dbPath, [](UnitTableStore &store) { return store.texts(); }); };
    return found;
}

QFuture<void> UnitListSource::allTextsRead(const QString &dbPath)
{
    return onStore(dbPath, [](UnitTableStore &store) { return store.textsReady(); });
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
