#include "units/ui/counterparty_choice.h"

#include "printing/ui/printing_window.h"
#include "units/ui/unit_list_window.h"

#include <QPointer>

namespace rz {

void InstallCounterpartyChoice(UnitListWindow *list)
{
    QPointer<UnitListWindow> shown(list);
    PrintingWindowCommands().chooseCounterparty = [shown](PrintingWindow &) {
        if (!shown)
            return;
        if (shown->isMinimized())
            shown->showNormal();
        shown->show();
        shown->raise();
        shown->activateWindow();
    };
}

} // namespace rz
