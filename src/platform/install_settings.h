#pragma once
#include <QString>

namespace rz {

// Settings of the installation, not of the user: kept in data/Install.ini under section
// [Install]. A missing key gives the built-in default. Secrets read here are never logged.
struct InstallSettings {
    static QString filePath();
    static QString value(const QString &key, const QString &defaultValue = {});
    static void setValue(const QString &key, const QString &value);

    static QString databasePassword();    // key DatabasePassword
    static QString bannerServerAddress(); // key BannerServerAddress, empty: no banner pages
    static QString makerWebAddress();     // key MakerWebAddress
};

} // namespace rz
