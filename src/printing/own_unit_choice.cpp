/*
 * Remembers the text settled last and whether its unit was found, so the window reads details only
 * on a new or forced choice.
 */
#include "printing/own_unit_choice.h"

namespace rz {

bool OwnUnitChoice::settle(const QString &text, bool again, Way way)
{
    if (text.trimmed().isEmpty())
        return false;
    // A not-found text is read again when chosen, not when merely left.
    if (settled_ == text && !again && (found_ || way == Way::Left))
        return false;
    settled_ = text;
    found_ = true;
    return true;
}

Notice OwnUnitNotFoundNotice(const QString &shortName)
{
    return {QStringLiteral("未找到己方单位信息,\r\n请在客户列表里增加己方单位信息并将单位简称命名为 '") + shortName
                + QStringLiteral(" '！"),
            QStringLiteral("提示"), MsgIcon::Information};
}

} // namespace rz
