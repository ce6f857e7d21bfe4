#pragma once
// The statements on khxx that the unit spreadsheets and the restore run: the units a search
// selects, read in table column order; the imported units added under fresh numbers; the units of
// a backup staged and then put in place of the live ones.
#include "units/unit_record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace rz {

class SqlConnection;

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

// Creates khxx in the staging database and fills it from the backup's khxx in the order the backup
// yields its rows: every value as text (NULL as ""), PYM the pinyin initials of the name, GJ and
// QZ only when withCountry. Returns the units staged.
qint64 StageBackupUnits(SqlConnection &backup, SqlConnection &staging, bool withCountry,
                        const std::function<QString(const QString &)> &pinyinOf);

// A unit number that more than one staged unit holds (numbers compare without regard to case,
// as the live table's unique index does); "" when the numbers are unique.
QString DuplicateStagedUnitNumber(SqlConnection &staging);

// Inside the caller's transaction on the live database, with the staging database attached as
// "staging": the live units become the staged ones, in staging order.
void ReplaceUnitsFromStaging(SqlConnection &live);

} // namespace rz
