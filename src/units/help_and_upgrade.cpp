/*
 * Prepares what the online updater is given: the version text written into Data.ini and the day
 * token passed on its command line, both enciphered under the installation's pass phrase. Both go
 * through EncipherForUpdater, so an empty pass phrase or an empty text gives nothing to write or
 * pass.
 */
#include "units/help_and_upgrade.h"

#include "platform/install_settings.h"
#include "platform/program_folder.h"
#include "shared/hex_text_cipher.h"
#include "shared/ini_settings.h"
#include "shared/product.h"

namespace rz {

QString UpdaterPassPhrase() { return InstallSettings::value(QStringLiteral("UpdaterPassPhrase")); }

QString TitleVersionText()
{
    const QString title = GetProductTitle();
    // Only the first V counts; a title with no V gives an empty text, which EncipherForUpdater
    // refuses, so WriteUpdaterVersion then writes nothing.
    const qsizetype v = title.indexOf(QLatin1Char('V'));
    return v < 0 ? QString() : title.mid(v + 1);
}

std::optional<QString> EncipherForUpdater(const QString &text, const QString &passPhrase)
{
    if (passPhrase.isEmpty() || text.isEmpty())
        return std::nullopt;
    QString cipher = text;
    if (!EncryptText(cipher, passPhrase).value)
        return std::nullopt;
    return cipher;
}

std::optional<QString> UpdaterToken(const QDate &today, const QString &passPhrase)
{
    // Day 7 becomes "07" before it is enciphered.
    return EncipherForUpdater(QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')), passPhrase);
}

bool WriteUpdaterVersion(const QString &passPhrase)
{
    const std::optional<QString> version = EncipherForUpdater(TitleVersionText(), passPhrase);
    if (!version)
        return false;
    WriteIniValue(DataIniPath(), QStringLiteral("Update"), QStringLiteral("Version"), *version);
    return true;
}

} // namespace rz
