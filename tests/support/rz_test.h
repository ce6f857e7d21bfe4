#pragma once
// Common ground for the Qt Test executables: offscreen platform, font substitutions,
// scripted UI services, and a fresh program folder per test built from the shipped files.
// Tests of logic run on a QGuiApplication; tests of windows include rz_widget_test.h instead.
#include "platform/fonts.h"
#include "platform/notice.h"
#include "platform/program_folder.h"
#include "platform/ui_services.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace rz {
// A notice as QCOMPARE prints it on a mismatch.
inline char *toString(const Notice &n)
{
    return QTest::toString(QStringLiteral("Notice(%1 | %2 | icon %3)").arg(n.text, n.title).arg(int(n.icon)));
}
} // namespace rz

namespace rz::test {

// A throw-away program folder seeded with the build's shipped data/ and Template/.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const { return dir_.path() + QLatin1Char('/') + relative; }

private:
    QTemporaryDir dir_;
};

// Directory holding the shipped files of this build (set by CTest).
QString shippedFolder();

void prepareEnvironment();

// Runs the test functions of `tests` as QTest::qExec does. "-except f,g" among the arguments runs
// all but those: CTest runs a long function as a test of its own beside the rest of its program
// (a "// ctest-apart:" line, see tests/CMakeLists.txt).
int runTests(QObject &tests, int argc, char *argv[]);

} // namespace rz::test

// main() of a test program on the given application class; `BeforeApp` is a statement run before
// the application object is made (empty for none).
#define RZ_TEST_MAIN_ON_AFTER(AppClass, TestObject, BeforeApp)                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        rz::test::prepareEnvironment();                                                                                \
        BeforeApp AppClass app(argc, argv);                                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        rz::InstallFontSubstitutions();                                                                                \
        rz::installScriptedUi();                                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return rz::test::runTests(tc, argc, argv);                                                                     \
    }

#define RZ_TEST_MAIN_ON(AppClass, TestObject) RZ_TEST_MAIN_ON_AFTER(AppClass, TestObject, )
#define RZ_TEST_MAIN(TestObject) RZ_TEST_MAIN_ON(QGuiApplication, TestObject)
