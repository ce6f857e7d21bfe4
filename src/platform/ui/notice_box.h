#pragma once
// Shows the notices logic hands back, each as an OK message box, in order.
#include "platform/notice.h"

namespace rz {

void ShowNotice(const Notice &notice);
void ShowNotice(const std::optional<Notice> &notice); // nothing for none
void ShowNotices(const QList<Notice> &notices);

} // namespace rz
