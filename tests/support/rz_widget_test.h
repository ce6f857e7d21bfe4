#pragma once
// Common ground for the tests of windows: the core support of rz_test.h on a QApplication.
// A test that includes this header links its folder's windows library (see tests/CMakeLists.txt).
#include "rz_test.h"

#include <QApplication>
#include <QWidget>

namespace rz::test {

// The control of `w` with that objectName; a test without it cannot go on.
template <typename T>
T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

} // namespace rz::test

#define RZ_WIDGET_TEST_MAIN(TestObject) RZ_TEST_MAIN_ON(QApplication, TestObject)
