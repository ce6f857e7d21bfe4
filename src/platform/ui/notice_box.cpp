/*
 * Each notice goes to ui().message with only an OK button and its own title and icon; the list
 * overload shows them one at a time, in list order.
 */
#include "platform/ui/notice_box.h"

#include "platform/ui_services.h"

namespace rz {

void ShowNotice(const Notice &notice) { ui().message(notice.text, notice.title, MsgButtons::Ok, notice.icon); }

void ShowNotice(const std::optional<Notice> &notice)
{
    if (notice)
        ShowNotice(*notice);
}

void ShowNotices(const QList<Notice> &notices)
{
    for (const Notice &n : notices)
        ShowNotice(n);
}

} // namespace rz
