#include "units/ui/printing_hand_over.h"

#include "platform/ui_services.h"
#include "printing/ui/printing_window.h"

#include <QWidget>

namespace rz {

PrintingWindow *HandOverUnitToPrinting(const HandedUnit &unit, HandOverSource source)
{
    HandOverUnit(unit, source);
    return ShowPrintingWindowForHandOver();
}

PrintingWindow *HandOverTickedUnitsToPrinting(QWidget *mainWindow, const QList<HandedUnit> &units)
{
    const bool wasOpen = OpenPrintingWindow() != nullptr;
    BatchHandOverResult result;
    if (mainWindow)
        mainWindow->setCursor(Qt::WaitCursor);
    try {
        result = HandOverBatch(units, TempDatabasePath());
    } catch (const AppError &e) {
        if (mainWindow)
            mainWindow->unsetCursor();
        showFailure(e, QStringLiteral("操作失败！"));
        return nullptr;
    }
    if (mainWindow)
        mainWindow->unsetCursor();
    if (result.unitCount == 0) {
        ui().message(QStringLiteral("没有选中任何单位!\n请在需要打印的单位前面小方框内打勾!"), QStringLiteral("提示"),
                     MsgButtons::Ok, MsgIcon::Information);
        return nullptr;
    }
    PrintingWindow *window = ShowPrintingWindowForHandOver();
    // An open window keeps its fields otherwise, and would print its old counterparty first.
    if (wasOpen && window)
        window->startRequestFill();
    return window;
}

} // namespace rz
