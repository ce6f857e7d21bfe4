/*
 * Reads and writes keys in the Install section of the file at InstallIniPath through the profile
 * reader and writer. An empty or missing value yields the caller's default. setValue creates the
 * file owner-only before the first write and resets the mode after each write.
 */
#include "platform/install_settings.h"

#include "platform/file_permissions.h"
#include "platform/profile_file.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rz {

namespace {
const QString kSection = QStringLiteral("Install");
}

QString InstallSettings::filePath() { return InstallIniPath(); }

QString InstallSettings::value(const QString &key, const QString &defaultValue)
{
    const QString v = profile::Read(filePath(), kSection, key);
    // An empty value counts as missing, so a key written as "" still gives the default.
    return v.isEmpty() ? defaultValue : v;
}

void InstallSettings::setValue(const QString &key, const QString &value)
{
    // The file holds the database password: owner-only from its first byte (a rewrite keeps the mode).
    const QString path = filePath();
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Created empty with owner-only permissions before profile::Write puts the password in it,
        // so the password is never written into a file that others can read.
        QFile(path).open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnlyPermissions);
    }
    profile::Write(path, kSection, key, value);
    // Also narrows a file that already existed with a wider mode.
    QFile::setPermissions(path, OwnerOnlyPermissions);
}

QString InstallSettings::databasePassword()
{
    return value(QStringLiteral("DatabasePassword"), QStringLiteral("ravo3961"));
}

QString InstallSettings::bannerServerAddress() { return value(QStringLiteral("BannerServerAddress")); }

QString InstallSettings::makerWebAddress() { return value(QStringLiteral("MakerWebAddress")); }

} // namespace rz
