/*
 * Decides by content rather than by name: after the file checks, it reads the first ten bytes and
 * compares bytes 6 to 9, upper-cased, with the two markers.
 */
#include "shared/jpeg_file.h"

#include <QFile>
#include <QFileInfo>

namespace rz {

bool IsJpegFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.isHidden())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char head[10] = {};
    file.read(head, sizeof head); // a shorter file leaves zeros
    QByteArray marker(head + 6, 4);
    marker = marker.toUpper();
    return marker == "JFIF" || marker == "EXIF";
}

} // namespace rz
