/*
 * Keeps the session-end handler in a function-local static. EndSession runs that handler, or
 * CloseEveryWindow when it is empty, from a zero-delay timer.
 */
#include "units/ui/session_end.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace rz {

namespace {

std::function<void()> &handler()
{
    static std::function<void()> h;
    return h;
}

} // namespace

void CloseEveryWindow()
{
    // QPointer is used because closing one window may delete another before its turn comes.
    QList<QPointer<QWidget>> last;
    QList<QPointer<QWidget>> first;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        (w->objectName() == QLatin1String("FormKHLB") ? last : first) << w;
    }
    for (const QPointer<QWidget> &w : first)
        if (w)
            w->close();
    for (const QPointer<QWidget> &w : last)
        if (w)
            w->close();
}

void EndSession()
{
    // A zero delay runs the handler after the calling event has returned.
    QTimer::singleShot(0, qApp, [] {
        if (handler())
            handler()();
        else
            CloseEveryWindow();
    });
}

void SetSessionEndHandler(std::function<void()> h) { handler() = std::move(h); }

} // namespace rz
