#pragma once
// The maker's online-status picture that the about box shows: kept as "QQ.gif" in the program
// folder and replaced only by a download that really is a GIF picture of a sane size.

#include "platform/program_folder.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace rz {

// Downloads of this size or more are dropped (and cut off while they arrive).
inline constexpr qint64 kStatusPictureMaxBytes = 1024 * 1024;
// The download's time-out: for a server that stops sending, and for the whole download.
inline constexpr int kStatusPictureTimeoutMs = 30000;

// True for a whole GIF87a/GIF89a picture under kStatusPictureMaxBytes: every block is there up
// to the trailer, with at least one image, and the picture decodes.
bool IsAcceptableStatusPicture(const QByteArray &bytes);

// Writes the bytes to path through a temporary file and a rename, so the earlier picture stays
// whole when anything fails. Refuses bytes that IsAcceptableStatusPicture refuses. True when
// the file was replaced.
bool StoreStatusPicture(const QByteArray &bytes, const QString &path = StatusPicturePath());

// The about box's links go to the desktop's browser only for http and https addresses.
bool IsOpenableMakerLink(const QUrl &url);

// Installation settings (section [Install] of data/Install.ini) behind the about box; empty
// when not configured.
struct MakerContact {
    QString homePage;      // MakerWebAddress
    QString chatAddress;   // MakerChatAddress
    QString statusPicture; // MakerStatusPictureAddress
    QString contactNumber; // MakerContactNumber
    static MakerContact fromInstallSettings();
};

// What Label6 shows: the host of the home page address, "" when it has none.
QString HomePageHost(const QString &homePage);

} // namespace rz
