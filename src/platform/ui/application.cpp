#include "platform/ui/application.h"

#include "platform/ui/guarded_handler.h"

namespace rz {

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Only a backstop: handlers that can fail catch through Guarded themselves.
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace rz
