#pragma once
#include <QString>

namespace rz {

// The picture test the designer applies before it paints or stores a picture: bytes 6..9 of
// the file read "JFIF" or "EXIF" in any letter case. A missing path, a folder or an unreadable
// file is no JPEG.
bool IsJpegPictureFile(const QString &path);

} // namespace rz
