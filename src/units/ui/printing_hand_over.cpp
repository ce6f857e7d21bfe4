#include "units/ui/printing_hand_over.h"

#include "platform/program_folder.h"
#include "platform/ui_services.h"
#include "printing/ui/printing_window.h"

#include <QWidget>

namespace rz {

PrintingWindow *HandOverUnitToPrinting(const HandedUnit &unit, HandOverSource source)
{
    return ShowPrintingWindowFor(HandOverUnit(unit, source));
}

PrintingWindow *HandOverTickedUnitsToPrinting(QWidget *mainWindow, const QList<HandedUnit> &units)
{
    PrintingHandOver handOver;
    if (mainWindow)
        mainWindow->setCursor(Qt::WaitCursor);
    try {
        handOver = HandOverBatch(units, TempDatabasePath());
    } catch (const AppError &e) {
        if (mainWindow)
            mainWindow->unsetCursor();
        showFailure(e, QStringLiteral("操作失败！"));
        return nullptr;
    }
    if (mainWindow)
        mainWindow->unsetCursor();
    if (handOver.printCount == 0) {
        // An open window prints nothing now until the next hand-over; its fields stay.
        if (PrintingWindow *open = OpenPrintingWindow())
            open->takeHandOver(handOver, HandOverFill::KeepFields);
        ui().message(QStringLiteral("没有选中任何单位!\n请在需要打印的单位前面小方框内打勾!"), QStringLiteral("提示"),
                     MsgButtons::Ok, MsgIcon::Information);
        return nullptr;
    }
    // An open window keeps its fields otherwise, and would print its old counterparty first.
    return ShowPrintingWindowFor(handOver, HandOverFill::Refill);
}

} // namespace rz
