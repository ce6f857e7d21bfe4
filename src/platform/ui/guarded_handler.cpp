/*
 * Runs a handler and turns an AppError or other std::exception into the standard failure message,
 * returning whether the handler finished.
 */
#include "platform/ui/guarded_handler.h"

#include "platform/app_error.h"
#include "platform/ui_services.h"

namespace rz {

bool RunGuarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败！"));
    } catch (const std::exception &e) {
        // what() is decoded as local 8-bit text; anything not derived from std::exception passes
        // through uncaught.
        showFailure(0, QString::fromLocal8Bit(e.what()), QStringLiteral("操作失败！"));
    }
    return false;
}

} // namespace rz
