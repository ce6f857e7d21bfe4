/*
 * Thin wrappers over the profile-file routines: reads pass the text straight through, and writes
 * turn the routines' success flag into 1 or 0.
 */
#include "shared/ini_settings.h"

#include "platform/profile_file.h"
#include "platform/program_folder.h"

namespace rz {

QString ReadIniValue(const QString &file, const QString &section, const QString &key)
{
    return profile::Read(file, section, key);
}

int WriteIniValue(const QString &file, const QString &section, const QString &key, const QString &value)
{
    return profile::Write(file, section, key, value) ? 1 : 0;
}

int WriteIniValues(const QString &file, const QString &section, const QList<std::pair<QString, QString>> &values)
{
    return profile::WriteValues(file, section, values) ? 1 : 0;
}

} // namespace rz
