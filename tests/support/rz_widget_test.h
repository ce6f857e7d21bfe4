#pragma once
// Common ground for the tests of windows: the core support of rz_test.h on a QApplication.
// A test that includes this header links its folder's windows library (see tests/CMakeLists.txt).
#include "rz_test.h"

#include <QApplication>

#define RZ_WIDGET_TEST_MAIN(TestObject)                                                                                \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        rz::test::prepareEnvironment();                                                                                \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        rz::InstallFontSubstitutions();                                                                                \
        rz::installScriptedUi();                                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
