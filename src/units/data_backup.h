#pragma once
// Backup and restore of the program's databases (数据备份, 数据恢复). Plain code: the main
// window asks, chooses the files and shows what happened.
//
// A backup is a copy of data/data.mdb or data/Record.mdb made through SQLCipher (a consistent
// snapshot, keyed like the live files), never a copy of an open file's bytes. The data backup
// carries the version that made it in its Version row '0001'.
//
// A restore reads the whole backup into memory, checking every page against the key and then the
// database as a whole, and checks the tables and columns it needs. There it becomes the new data
// file: the live file's declarations, the live rows of every table but djlb, khxx, ytlb and ZJDW,
// and those four refilled from the backup. The new file is written whole and renamed over the
// live one in one step: a backup that is unreadable, foreign, damaged or lacks a table, a failure
// part way and a stop at any moment leave the live data as they were or wholly restored.
#include <QString>

namespace rz {

class SqlConnection;

// The default names of the two backups; a restore takes only a path that contains them
// (letter case counts, anywhere in the path).
inline const QString kDataBackupName = QStringLiteral("RARIzavezev.mdb.bak");
inline const QString kRecordBackupName = QStringLiteral("RARIzavezev.Record.mdb.bak");
bool IsDataBackupPath(const QString &path);
bool IsRecordBackupPath(const QString &path);

// Writes the program's version into the Version row '0001' of data.mdb at dataPath. Without
// that row it fails (DbError) and writes nothing.
void StampBackupVersion(const QString &dataPath);

// Copies the database at livePath to backupPath, replacing a file there once the copy is whole.
// Failures raise DbError and leave backupPath as it was.
void BackUpDatabase(const QString &livePath, const QString &backupPath);

// What a backup of a version restores: djlb from version 4 on, GJ and QZ from 4.05 on, and the
// purposes from ytlb (kxyt before 4). The version is its leading number, "." the point; an
// empty or unreadable version counts as 0, and a newer one as any above 4.05.
struct RestoreRules {
    bool documents = false;
    bool countryColumns = false;
    QString purposeTable;
};
RestoreRules RestoreRulesFor(const QString &versionText);

// The Version text of the backup's row '0001'; "" when it cannot be read.
QString BackupVersionText(SqlConnection &backup);

struct RestoredData {
    qint64 units = 0;
    qint64 documents = 0;
    qint64 purposes = 0;
    qint64 ownUnits = 0;
};

// Restores djlb, khxx, ytlb and ZJDW of data.mdb at dataPath from the data backup. The new file
// is written at stagingPath (on the file system of dataPath; an earlier one there is removed)
// and renamed over dataPath. The unit numbers keep the backup's values; every PYM is computed from
// the restored name; Mail, AddDate and cydj are left empty; users, search categories and the live
// Version row stay as they are. No other writer may change the live file meanwhile. Restores take
// turns on the folder of dataPath (DatabaseFolderLock), with Temp's writers when it is theirs:
// one still busy after the wait is refused as a busy file. Failures raise AppError with the
// reason and change nothing.
RestoredData RestoreDataBackup(const QString &backupPath, const QString &dataPath, const QString &stagingPath);

// Puts a checked print-records backup in place of Record.mdb at recordPath, in one step.
// A backup that cannot be read whole or has no print-records table changes nothing (AppError).
void RestoreRecordBackup(const QString &backupPath, const QString &recordPath);

} // namespace rz
