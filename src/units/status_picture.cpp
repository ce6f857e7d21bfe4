/*
 * Decides whether downloaded bytes may replace the kept status picture and reads the about box's
 * contact settings. IsAcceptableStatusPicture runs the cheap size and signature checks, then walks
 * the GIF blocks, then decodes. StoreStatusPicture writes only bytes that pass it.
 * IsOpenableMakerLink limits which addresses go to the browser.
 */
#include "units/status_picture.h"

#include "platform/install_settings.h"
#include "platform/program_folder.h"

#include <QImage>
#include <QSaveFile>

namespace rz {

namespace {

// Walks the GIF's blocks from the screen descriptor to the trailer; false for a picture cut
// short or holding anything else.
bool gifBlocksComplete(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    auto at = [&bytes](qsizetype i) { return static_cast<quint8>(bytes.at(i)); };
    // A colour table has 3 bytes per entry and 2^(N+1) entries for the low three flag bits N:
    // flags 0xF7 give 3 << 8 = 768 bytes. Without bit 0x80 there is no table.
    auto colourTable = [](quint8 flags) { return (flags & 0x80) ? qsizetype(3) << ((flags & 7) + 1) : 0; };
    // Signature (6 bytes) and screen descriptor (7 bytes) take 13 bytes, with the flags at byte
    // 10; the caller has already refused anything shorter. With flags 0xF7 the first block starts
    // at 781.
    qsizetype pos = 13 + colourTable(at(10));
    // Data sub-blocks: a length byte and that many bytes, until a length of 0.
    auto skipSubBlocks = [&]() {
        for (;;) {
            if (pos >= size)
                return false;
            const quint8 length = at(pos++);
            if (length == 0)
                return true;
            // A length that runs past the end is caught by the size check on the next turn.
            pos += length;
        }
    };
    int images = 0;
    for (;;) {
        if (pos >= size)
            return false;
        switch (at(pos++)) {
        // A trailer before any image is refused.
        case 0x3B: return images > 0; // trailer
        case 0x21:                    // extension: label, then sub-blocks
            ++pos;
            if (!skipSubBlocks())
                return false;
            break;
        case 0x2C: // image: descriptor, local colour table, code size, sub-blocks
            // The image descriptor is the 9 bytes after the separator, with its flags last, at pos
            // + 8.
            if (pos + 9 > size)
                return false;
            pos += 9 + colourTable(at(pos + 8));
            // Skips the LZW minimum code size byte.
            ++pos;
            if (!skipSubBlocks())
                return false;
            ++images;
            break;
        default: return false;
        }
    }
}

} // namespace

bool IsAcceptableStatusPicture(const QByteArray &bytes)
{
    // The limit is exclusive: exactly kStatusPictureMaxBytes bytes is refused, matching the
    // download's cut-off.
    if (bytes.size() >= kStatusPictureMaxBytes || bytes.size() < 13)
        return false;
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return false;
    return gifBlocksComplete(bytes) && !QImage::fromData(bytes, "GIF").isNull();
}

bool StoreStatusPicture(const QByteArray &bytes, const QString &path)
{
    if (!IsAcceptableStatusPicture(bytes))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels, so the temporary file is dropped and the earlier picture stays.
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
    // The scheme is compared in lower case, so "HTTPS" passes as well; an address with no host is
    // refused above.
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
    // fromUserInput gives an address typed without a scheme one, so its host still comes out.
    const QUrl url = QUrl::fromUserInput(homePage.trimmed());
    return url.isValid() ? url.host() : QString();
}

} // namespace rz
