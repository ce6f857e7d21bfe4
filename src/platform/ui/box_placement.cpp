#include "platform/ui/box_placement.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace rz {

QWidget *WindowForBox()
{
    QWidget *active = QApplication::activeWindow();
    for (QWidget *w = active; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->isVisible())
            return w;
    // A hidden one still keeps the box from counting as the program's last window.
    return active;
}

void PlaceBoxOver(QWidget *box, QWidget *window)
{
    if (!window || !window->windowHandle())
        return;
    // The box's own window exists from here on; Qt keeps its transient parent as a guarded
    // pointer, which goes null when that window goes, and centres a dialog over it.
    box->winId();
    if (QWindow *handle = box->windowHandle())
        handle->setTransientParent(window->windowHandle());
}

} // namespace rz
