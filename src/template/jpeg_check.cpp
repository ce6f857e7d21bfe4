/*
 * Tells whether a file holds a JPEG picture by reading its first header bytes, without decoding
 * the image.
 */
#include "template/jpeg_check.h"

#include <QFile>
#include <QFileInfo>

namespace rz {

bool IsJpegPictureFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = f.read(10);
    // A file shorter than ten bytes is padded with zero bytes, so the compare sees zeros and
    // fails.
    head.resize(10, '\0');
    const QByteArray marker = head.mid(6, 4).toUpper();
    return marker == "JFIF" || marker == "EXIF";
}

} // namespace rz
