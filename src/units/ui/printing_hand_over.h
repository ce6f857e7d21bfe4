#pragma once
// The three hand-overs to the printing window: a double click on a list row, the ticked batch
// (打印所有勾选单位) and the unit editor's 打印单据. units/unit_hand_over makes the hand-over and
// writes Temp; this gives it to the printing window.
#include "units/unit_hand_over.h"

#include <QList>

class QWidget;

namespace rz {

class PrintingWindow;

// One unit: its details, print count 1, the number (a window opened by a request stays the request's
// on a double click: PrintingSession::takeHandOver).
PrintingWindow *HandOverUnitToPrinting(const HandedUnit &unit, HandOverSource source);

// The ticked units in list order. None ticked: the message, no window. A window that was open
// already takes the first unit into its counterparty fields at once, so the batch prints every
// ticked unit, the first included. A database failure is reported and shows no window.
PrintingWindow *HandOverTickedUnitsToPrinting(QWidget *mainWindow, const QList<HandedUnit> &units);

} // namespace rz
