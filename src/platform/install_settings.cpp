#include "platform/install_settings.h"

#include "platform/profile_file.h"
#include "platform/program_folder.h"

namespace rz {

namespace {
const QString kSection = QStringLiteral("Install");
}

QString InstallSettings::filePath() { return ProgramFolder::rel(QStringLiteral("data/Install.ini")); }

QString InstallSettings::value(const QString &key, const QString &defaultValue)
{
    const QString v = profile::read(filePath(), kSection, key);
    return v.isEmpty() ? defaultValue : v;
}

void InstallSettings::setValue(const QString &key, const QString &value) { profile::write(filePath(), kSection, key, value); }

QString InstallSettings::databasePassword() { return value(QStringLiteral("DatabasePassword"), QStringLiteral("ravo3961")); }

QString InstallSettings::bannerServerAddress() { return value(QStringLiteral("BannerServerAddress")); }

QString InstallSettings::makerWebAddress() { return value(QStringLiteral("MakerWebAddress")); }

} // namespace rz
