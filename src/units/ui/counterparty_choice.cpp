/*
 * Sets the printing window's choose-counterparty command to bring the unit list from the given
 * provider to the front, restoring it when minimized; a null window does nothing.
 */
#include "units/ui/counterparty_choice.h"

#include "printing/ui/printing_window.h"
#include "units/ui/unit_list_window.h"

namespace rz {

void InstallCounterpartyChoice(std::function<UnitListWindow *()> mainWindow)
{
    PrintingWindowCommands().chooseCounterparty = [mainWindow = std::move(mainWindow)](PrintingWindow &) {
        UnitListWindow *shown = mainWindow();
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
