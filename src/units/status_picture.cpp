#include "units/status_picture.h"

#include "platform/install_settings.h"
#include "platform/program_folder.h"

#include <QSaveFile>

namespace rz {

QString StatusPicturePath() { return ProgramFolder::rel(QStringLiteral("QQ.gif")); }

bool IsAcceptableStatusPicture(const QByteArray &bytes)
{
    if (bytes.size() >= kStatusPictureMaxBytes || bytes.size() < 13)
        return false;
    return bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
}

bool StoreStatusPicture(const QByteArray &bytes, const QString &path)
{
    if (!IsAcceptableStatusPicture(bytes))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool IsOpenableMakerLink(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

MakerContact MakerContact::fromInstallSettings()
{
    return {InstallSettings::makerWebAddress(), InstallSettings::value(QStringLiteral("MakerChatAddress")),
            InstallSettings::value(QStringLiteral("MakerStatusPictureAddress")),
            InstallSettings::value(QStringLiteral("MakerContactNumber"))};
}

QString HomePageHost(const QString &homePage)
{
    const QUrl url = QUrl::fromUserInput(homePage.trimmed());
    return url.isValid() ? url.host() : QString();
}

} // namespace rz
