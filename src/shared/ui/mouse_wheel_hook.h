#pragma once
// Mouse-wheel paging: while a page scroll bar is the wheel target, wheel turns that reach the
// hooked window move that bar by 5 per notch within 0..100 (the bar's change signal then
// scrolls the page as usual). Done with an event filter on the hooked window only.
#include <QPointer>
#include <QScrollBar>

#include "shared/wheel_steps.h"

class QWidget;

namespace rz {

// The bar that takes wheel steps.
enum class WheelBar { None, Vertical, Horizontal };

struct MouseWheelHookState {
    WheelBar target = WheelBar::None; // Vertical: verticalBar; Horizontal: horizontalBar
    QPointer<QScrollBar> verticalBar;
    QPointer<QScrollBar> horizontalBar;
    QPointer<QWidget> hookedWindow; // at most one window is hooked at a time
    WheelNotchCounter notches;
};

MouseWheelHookState &MouseWheelHook();

// Wheel events reaching `window` move the target bar instead of going to the window; hooking
// another window unhooks the previous one.
void HookMouseWheel(QWidget *window);
void UnhookMouseWheel(QWidget *window);

// The two focus handlers of a page scroll bar: on focus the bar becomes the target (by its
// orientation) and is hooked; on losing it, it is unhooked and the
// target cleared.
void WheelBarGotFocus(QScrollBar *bar);
void WheelBarLostFocus(QScrollBar *bar);
// Calls the two handlers on the bar's focus events.
void WatchWheelBarFocus(QScrollBar *bar);

} // namespace rz
