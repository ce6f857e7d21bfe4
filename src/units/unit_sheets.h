#pragma once
// The unit spreadsheet: row 1 the product title in A1, row 2 the 20 headings A..T, from row 3 one
// unit per row in khxx's column order (编号 … 区镇, then the table's further columns without a
// heading). The export writes it; the import reads B..T of it (not A, the number, nor R, the
// pinyin code) until the first row whose B, D and F are all empty.
#include "platform/notice.h"
#include "shared/unit_record.h"
#include "shared/unit_table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace rz {

struct FoundUnits;

// The headings of row 2, A to T.
const QStringList &UnitSheetHeadings();

// Progress of a long step, 0..100: the share done rounded to two decimals, times 100.
using PercentDone = std::function<void(int percent)>;
int PercentOf(qint64 done, qint64 total);

// The units the export covers: with both a category and a search text, those whose column for
// that category (as the unit list searches it) contains the text; otherwise all units.
UnitSelection UnitExportSelection(const QString &category, const QString &searchText);

// How many units the selection holds in data.mdb at dbPath.
qint64 CountUnitsToExport(const UnitSelection &selection, const QString &dbPath);

// Writes the selected units, ordered by short name, into a new workbook at sheetPath (replacing a
// file there once complete). A text whose leading number is above 0 gets the text number format;
// see CellForStoredText. Returns the units written. Database and sheet failures raise AppError.
qint64 ExportUnitsToSheet(const UnitSelection &selection, const QString &dbPath, const QString &sheetPath,
                          const PercentDone &progress = {});

// Units read from a unit sheet, held until they are saved as new units. A sheet may hold far more
// text than memory should: every unit goes to a scratch file of its own as read, and only the first
// units are kept in memory, as the list shows them while the user decides.
class ImportedUnits {
public:
    // The text lengths khxx declares in the data file at dbPath, which the values must keep to.
    explicit ImportedUnits(const QString &dbPath);
    ~ImportedUnits();
    ImportedUnits(ImportedUnits &&) noexcept;
    ImportedUnits &operator=(ImportedUnits &&) noexcept;

    // Adds the unit read from row `sheetRow`: its values of B..T (not the number nor the pinyin
    // code). Scratch file failures raise AppError.
    void add(const UnitRecord &unit, qint64 sheetRow);
    qint64 size() const;
    // The units for the list: the first ones read, up to a bound on their texts, in sheet order,
    // each text cut at what a list cell can show; numbers and pinyin codes empty.
    FoundUnits shownUnits() const;

private:
    friend qint64 SaveImportedUnits(ImportedUnits &units, const QString &dbPath, const PercentDone &progress);
    struct Held;
    std::unique_ptr<Held> held_;
};

// The units of a sheet in this layout, as read: numbers empty, pinyin codes not computed.
// A file that cannot be read, or whose units' texts would pass StagedSheetTextLimit, raises
// SheetError; rows are counted without limit.
ImportedUnits ReadUnitSheet(const QString &sheetPath, const QString &dbPath);

// Adds the units as new units in one transaction, in sheet order: each gets the next unit number
// and the pinyin initials of its name; Mail, AddDate and cydj stay empty. A failure adds none
// (AppError); so does a value longer than its column declares, as the database refused one, with
// the sheet row and the column's heading in the description. Returns the units added.
qint64 SaveImportedUnits(ImportedUnits &units, const QString &dbPath, const PercentDone &progress = {});

} // namespace rz
