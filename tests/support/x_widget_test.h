#pragma once
// Tests of windows on an X server of their own (x_display.h), given real input (x_input.h): the
// program's main() starting the server before the application object, which connects to it, and
// the waits such a test needs, for the keyboard and for input to have arrived. The test itself
// includes rz_widget_test.h too, by which the build knows it for a test of windows.
#include "rz_widget_test.h"
#include "x_display.h"
#include "x_input.h"

#include <QKeyEvent>

namespace rz::test {

// Counts the Shift releases the program receives. The X server hands events over in order, so
// once a Shift pressed after some input has come through, everything that input did has happened.
class XInputMarks : public QObject {
public:
    XInputMarks() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Shift)
            ++seen_;
        return false;
    }
    // Presses Shift and waits until it has arrived.
    bool settle()
    {
        const int before = seen_;
        return PressKey(QStringLiteral("shift")) && QTest::qWaitFor([&] { return seen_ > before; }, 60000);
    }

private:
    int seen_ = 0;
};

// X has given the window the keyboard and Qt counts it as the active window. (QWindow::isActive()
// is true for a dialog already when its parent window has the keyboard.)
inline bool HoldsKeyboard(QWidget *w)
{
    return QTest::qWaitFor(
        [w] { return QGuiApplication::focusWindow() == w->windowHandle() && QApplication::activeWindow() == w; },
        60000);
}

} // namespace rz::test

// The X server starts before the application object, which connects to it.
#define RZ_X_WIDGET_TEST_MAIN(TestObject) RZ_TEST_MAIN_ON_AFTER(QApplication, TestObject, rz::test::XDisplay display;)
