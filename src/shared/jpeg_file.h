#pragma once
#include <QString>

namespace rz {

// True when path names a normal file whose bytes 6 to 9 read "JFIF" or "EXIF" in any letter
// case, the markers of JPEG pictures. False for an empty path, a missing, hidden or unreadable
// file, a folder and a file shorter than 10 bytes. Guards every picture load.
bool IsJpegFile(const QString &path);

} // namespace rz
