#pragma once
// The unit table khxx of data/data.mdb: the one place that reads, adds, changes and deletes
// units, adds the table's later columns and knows where the file lives. Each change runs in one
// write transaction: it is stored whole or not at all. Values are always bound parameters;
// database failures are DbError exceptions unless a routine says otherwise.
#include "platform/program_folder.h"
#include "shared/unit_record.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <optional>

namespace rz {

class SqlConnection;

// Adds the columns Mail and AddDate when missing; each is checked on its own.
void UpgradeCustomerSchema();
// Adds cydj, the unit's usual document (Text(50)), when missing; true when it was added.
bool EnsureUsualDocumentColumn();

// Which row the editor's next save writes: a new unit, or the unit it loaded or last saved.
// The unit is known by its number and by what it held then: a number can come back on another
// unit when the last unit is deleted and a new one added meanwhile.
struct UnitEditTarget {
    std::optional<QString> editingNumber; // none: the next save adds a unit
    UnitRecord stored;                    // the unit as loaded or last saved
    bool isNew() const { return !editingNumber.has_value(); }
    static UnitEditTarget newUnit() { return {}; }
    static UnitEditTarget unit(const UnitRecord &stored) { return {stored.number, stored}; }
};

// Jet's number for a row changed by someone else since it was read.
inline constexpr int kUnitChangedElsewhere = 3197;

// The longest text each column of khxx takes, in the order of kUnitColumns, as the data file
// declares it ("VARCHAR(255)"): lengths count UTF-16 units. None for a column declared without
// one (LONGTEXT) or missing.
using UnitColumnLengths = std::array<std::optional<qsizetype>, kUnitColumns.size()>;
UnitColumnLengths DeclaredUnitColumnLengths(SqlConnection &conn);
UnitColumnLengths DeclaredUnitColumnLengths(const QString &dbPath);

// The first of the unit's values, in table order, longer than its column takes, as the database
// refuses it (DbErrorNumber::ValueTooLong): "“单位名称”超过 255 个字符，字段太小而不能接受所要
// 添加的数据的数量。". None when every value fits.
std::optional<QString> OverLongUnitValue(const UnitRecord &unit, const UnitColumnLengths &lengths);

struct UnitSaveOutcome {
    bool saved = false;
    QString number;      // the number stored (a new unit's is allocated by the save)
    UnitRecord stored;   // the row as stored, the target of the next save
    int errorNumber = 0; // for the standard failure message when not saved
    QString reason;
};

// The row whose BH equals number; none when there is no such row. Empty columns read as "".
std::optional<UnitRecord> LoadUnit(const QString &number);
// The first row (in table order) whose DWJC equals shortName; none when there is none.
std::optional<UnitRecord> LoadUnitByShortName(const QString &shortName);

// The number a new unit would get now.
QString ProposeCustomerNumber();
// The plain number ("S" and digits alone) with the highest value, "" when there is none.
QString HighestCustomerNumber(SqlConnection &conn);

// Adds the unit under a number allocated inside the transaction (record.number is ignored), or
// changes the row of target's number and no other, and only while it still holds what the
// target stored. A row that is no longer there or no longer the same, a value longer than its
// column (OverLongUnitValue), or any database failure, leaves the table as it was and gives the
// reason (no exception).
UnitSaveOutcome SaveUnit(const UnitRecord &record, const UnitEditTarget &target);

// Deletes the unit with this number; false when there was none.
bool DeleteUnit(const QString &number);

// Deletes the rows with these numbers (BH) in one transaction: a failure part way deletes none
// of them. Numbers without a row are passed over. Returns the rows deleted.
qint64 DeleteUnits(const QStringList &numbers, const QString &dbPath = MainDatabasePath());

// The number (BH) of the first unit whose short name (DWJC) is shortName; nullopt when none.
std::optional<QString> FindUnitNumberByShortName(const QString &shortName, const QString &dbPath = MainDatabasePath());

// For a transaction of the caller's on its own connection to the data file, so that the unit
// table changes together with other tables (the unit list reads the table again after it).
// Whether a unit short-named otherwise than `besides` has the short name `shortName`; names
// compare as the table compares them, letters without case.
bool ShortNameUsedBesides(SqlConnection &conn, const QString &shortName, const QString &besides);
// Renames every unit short-named `from` to `to`.
void RenameUnitsShortName(SqlConnection &conn, const QString &from, const QString &to);

// The usual document (cydj) of the unit numbered `customerNumber`: "" while the table has no
// such column, nullopt without such a unit.
std::optional<QString> ReadUsualDocument(const QString &customerNumber);
// cydj = documentName for the unit numbered `customerNumber`. Nothing for "" (a request's
// window names no unit), nor while the column is missing (it is added when the printing window
// opens).
void StoreUsualDocument(const QString &customerNumber, const QString &documentName);

// Whole-table transfers: the unit spreadsheets and the restore (unit_table_transfers.cpp).

// The units whose khxx column `field` contains `text` (the unit list's search test), or all
// units when field is empty.
struct UnitSelection {
    QString field;
    QString text;
};

qint64 CountSelectedUnits(SqlConnection &conn, const UnitSelection &selection);

// Calls `row` once per selected unit, ordered by short name (DWJC), with every column of the
// table in table order; `columns` gets their names first.
void ForEachSelectedUnit(SqlConnection &conn, const UnitSelection &selection,
                         const std::function<void(const QStringList &columns)> &columns,
                         const std::function<void(const QVariantList &values)> &row);

// Adds the units in list order, each under the next unit number; the numbers are taken inside
// the caller's write transaction, so no other writer can take one meanwhile. Mail, AddDate and
// cydj are not written. Returns the numbers given.
QStringList InsertNewUnits(SqlConnection &conn, const QList<UnitRecord> &units,
                           const std::function<void(qsizetype done)> &progress = {});

// The khxx columns a backup must have: 编号 to 帐号, and 国家 and 区镇 when it carries them.
QStringList BackupUnitColumns(bool withCountry);

// Fills khxx, empty and declared as the live table, from the table `fromTable` of the same
// database (a backup's khxx), in the order that table yields its rows: every value as text (NULL
// as ""), PYM the pinyin initials of the name, GJ and QZ only when withCountry; the other columns
// as a new row has them. Returns the units copied.
qint64 CopyBackupUnits(SqlConnection &conn, const QString &fromTable, bool withCountry,
                       const std::function<QString(const QString &)> &pinyinOf);

// What settling a backup's own unit table (declared as the live one) takes, found in one pass.
struct BackupUnitsSurvey {
    qint64 units = 0;
    bool numbersAreTexts = true; // every BH a text (else the units are copied: see SettleBackupUnits)
    qint64 notTexts = 0;         // units with another written value that is not a text
    qint64 toChange = 0;         // units whose PYM or later columns are not what a copy stores
};
BackupUnitsSurvey SurveyBackupUnits(SqlConnection &conn, bool withCountry,
                                    const std::function<QString(const QString &)> &pinyinOf);

// khxx holds a backup's own rows, its columns and indexes declared as the live table's and its
// numbers texts (survey.numbersAreTexts): makes every unit what CopyBackupUnits would have
// stored, rewriting only the rows that differ.
void SettleBackupUnits(SqlConnection &conn, bool withCountry, const std::function<QString(const QString &)> &pinyinOf,
                       const BackupUnitsSurvey &survey);

// Whether a unique index of khxx on BH compares numbers without regard to case: no number is then
// held twice (DuplicateUnitNumber finds none).
bool UnitNumbersKeptUnique(SqlConnection &conn);

// A unit number that more than one unit of khxx holds (numbers compare without regard to case,
// as the live table's unique index does); "" when the numbers are unique.
QString DuplicateUnitNumber(SqlConnection &conn);

} // namespace rz
