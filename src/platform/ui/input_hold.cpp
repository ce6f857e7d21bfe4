/*
 * An application-wide event filter is installed when the hold is built and removed when it is
 * destroyed, so it sees each event before its receiver. eventFilter drops an event only when
 * isInput lists its type and within traces the receiver to the held window. Any other event goes
 * on to its receiver.
 */
#include "platform/ui/input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace rz {

namespace {

// Only the types listed here are held; paint, resize, close, focus and mouse-move events are not
// listed, so they still reach the window.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

} // namespace

InputHold::InputHold(QWidget *window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }

InputHold::~InputHold()
{
    // The application may already be gone when a hold is destroyed late, so the filter is removed
    // only while an instance still exists.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool InputHold::within(QObject *watched) const
{
    // The QPointer turns null once the window is destroyed, and from then on nothing is held.
    if (!window_)
        return false;
    // An event aimed at a QWindow counts only if that QWindow is the held widget's own native
    // window.
    if (watched->isWindowType())
        return static_cast<QWindow *>(watched) == window_->windowHandle();
    // A widget, or what a shortcut is sent to: an action or shortcut owned by one.
    for (QObject *o = watched; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget *>(o)->window() == window_;
    // A receiver with no widget among its ancestors, such as a parentless action, is not held.
    return false;
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the event reach its receiver as usual.
    if (!isInput(event->type()) || !within(watched))
        return false;
    if (event->type() == QEvent::ShortcutOverride)
        event->accept(); // taken here, so no shortcut fires
    // Returning true ends delivery, so the receiver never sees the input.
    return true;
}

} // namespace rz
