#pragma once
// A file the program has written or ships, handed to the desktop's program for it.
#include "platform/notice.h"

namespace rz {

// Opens `path` with the desktop's program; when none opened it, shows `notOpened`, which says
// where the file is. The opener is not waited for: the notice may come after this returns.
void OpenFileOrTell(const QString &path, const Notice &notOpened);

} // namespace rz
