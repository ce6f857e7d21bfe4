#pragma once
// Backup and restore of the program's databases (数据备份, 数据恢复). Plain code: the main
// window asks, chooses the files and shows what happened.
//
// A backup is a copy of data/data.mdb or data/Record.mdb made through SQLCipher (a consistent
// snapshot, keyed like the live files), never a copy of an open file's bytes. The data backup
// carries the version that made it in its Version row '0001'.
//
// A restore reads and checks the whole backup before it changes anything: it opens it with the
// key, checks it page by page, checks the tables and columns it needs, and copies every row it
// restores into a staging database. Only then are the live tables djlb, khxx, ytlb and ZJDW
// replaced, in one transaction: a backup that is unreadable, foreign, damaged or lacks a table,
// and a failure part way, leave the live data as it was.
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

// Restores djlb, khxx, ytlb and ZJDW of data.mdb at dataPath from the data backup, staging the
// rows in a database at stagingPath (made afresh, removed at the end). The unit numbers keep the
// backup's values; every PYM is computed from the restored name; Mail, AddDate and cydj are
// left empty; users, search categories and the live Version row stay as they are.
// Failures raise AppError with the reason and change nothing.
RestoredData RestoreDataBackup(const QString &backupPath, const QString &dataPath, const QString &stagingPath);

// Puts a checked print-records backup in place of Record.mdb at recordPath, in one step.
// A backup that cannot be read whole or has no print-records table changes nothing (AppError).
void RestoreRecordBackup(const QString &backupPath, const QString &recordPath);

} // namespace rz
