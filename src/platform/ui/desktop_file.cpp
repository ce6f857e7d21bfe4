/*
 * Hands a path to the desktop opener and shows the given notice from its callback when nothing
 * opened it.
 */
#include "platform/ui/desktop_file.h"

#include "platform/desktop_opener.h"
#include "platform/ui/notice_box.h"

namespace rz {

void OpenFileOrTell(const QString &path, const Notice &notOpened)
{
    DesktopFileOpener()(path, [notOpened](bool opened) {
        if (!opened)
            ShowNotice(notOpened);
    });
}

} // namespace rz
