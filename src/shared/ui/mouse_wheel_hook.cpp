/*
 * One application-wide event filter and one static state serve two jobs. On scroll bars marked by
 * WatchWheelBarFocus, it turns focus changes into target changes. On the hooked window, it takes
 * wheel events and steps the target bar. Focusing a watched bar makes it both the target and the
 * hooked window, so its own wheel events are consumed; losing focus unhooks it and clears the
 * target. The filter lives under the application object and is made again if it has been deleted.
 */
#include "shared/ui/mouse_wheel_hook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

namespace rz {

namespace {

class WheelFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        MouseWheelHookState &state = MouseWheelHook();
        switch (event->type()) {
        case QEvent::Wheel:
            // Only the hooked window is paged, and only while some bar is the target.
            if (watched == state.hookedWindow && state.target != WheelBar::None)
                return page(state, static_cast<QWheelEvent *>(event));
            break;
        case QEvent::FocusIn:
            if (auto *bar = qobject_cast<QScrollBar *>(watched); bar && focusWatched(bar))
                WheelBarGotFocus(bar);
            break;
        case QEvent::FocusOut:
            if (auto *bar = qobject_cast<QScrollBar *>(watched); bar && focusWatched(bar))
                WheelBarLostFocus(bar);
            break;
        default: break;
        }
        return false;
    }

private:
    // Marks only bars registered through WatchWheelBarFocus; focus events of other scroll bars
    // pass untouched.
    static bool focusWatched(QScrollBar *bar) { return bar->property("rzWheelFocus").toBool(); }

    // Consumes the event: passing it on would let the bar or the window scroll a second time.
    static bool page(MouseWheelHookState &state, QWheelEvent *event)
    {
        QScrollBar *bar = state.target == WheelBar::Vertical ? state.verticalBar.data() : state.horizontalBar.data();
        // If the target bar has been destroyed, the event goes on unconsumed.
        if (!bar)
            return false;
        const QPoint angle = event->angleDelta();
        // The vertical delta wins; the horizontal delta is used only when the vertical one is 0. A
        // result of 0 leaves the bar alone, but the event is still consumed.
        const int notches = state.notches.add(angle.y() != 0 ? angle.y() : angle.x());
        if (notches != 0)
            bar->setValue(WheelSteppedValue(bar->value(), notches));
        event->accept();
        return true;
    }
};

WheelFilter *filter()
{
    static QPointer<WheelFilter> instance;
    if (!instance)
        instance = new WheelFilter(QCoreApplication::instance());
    return instance;
}

} // namespace

MouseWheelHookState &MouseWheelHook()
{
    static MouseWheelHookState state;
    return state;
}

void HookMouseWheel(QWidget *window)
{
    MouseWheelHookState &state = MouseWheelHook();
    // Keeps a single hooked window: a different one is unhooked first.
    if (state.hookedWindow && state.hookedWindow != window)
        UnhookMouseWheel(state.hookedWindow);
    // A null window only unhooks the previous one.
    if (!window)
        return;
    window->installEventFilter(filter()); // installing twice keeps one entry
    state.hookedWindow = window;
    // Each new hook starts counting notches from nothing.
    state.notches.reset();
}

void UnhookMouseWheel(QWidget *window)
{
    MouseWheelHookState &state = MouseWheelHook();
    if (!window || state.hookedWindow != window)
        return;
    // The focus watch of a bar shares the filter; it stays.
    if (!window->property("rzWheelFocus").toBool())
        window->removeEventFilter(filter());
    state.hookedWindow = nullptr;
    state.notches.reset();
}

void WheelBarGotFocus(QScrollBar *bar)
{
    if (!bar)
        return;
    MouseWheelHookState &state = MouseWheelHook();
    if (bar->orientation() == Qt::Vertical) {
        state.target = WheelBar::Vertical;
        state.verticalBar = bar;
    } else {
        state.target = WheelBar::Horizontal;
        state.horizontalBar = bar;
    }
    // The focused bar itself becomes the hooked window, so wheel turns over it step it.
    HookMouseWheel(bar);
}

void WheelBarLostFocus(QScrollBar *bar)
{
    if (!bar)
        return;
    MouseWheelHookState &state = MouseWheelHook();
    // Unhooking does nothing if another window is hooked, but the target is cleared either way.
    UnhookMouseWheel(bar);
    state.target = WheelBar::None;
    if (bar->orientation() == Qt::Vertical)
        state.verticalBar = nullptr;
    else
        state.horizontalBar = nullptr;
}

void WatchWheelBarFocus(QScrollBar *bar)
{
    if (!bar)
        return;
    // The property is set before the filter goes on, so the first focus event is already
    // recognised.
    bar->setProperty("rzWheelFocus", true);
    bar->installEventFilter(filter());
}

} // namespace rz
