#pragma once
// Common ground for the tests of windows: the core support of rz_test.h on a QApplication.
// A test that includes this header links its folder's windows library (see tests/CMakeLists.txt).
#include "rz_test.h"

#include <QApplication>

#define RZ_WIDGET_TEST_MAIN(TestObject) RZ_TEST_MAIN_ON(QApplication, TestObject)
