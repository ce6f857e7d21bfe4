/*
 * Checks that a DbError thrown from a clicked handler is caught by rz::Application and shown as
 * the standard failure prompt, and that the test goes on. The scripted UI records the prompt
 * instead of showing it.
 */
#include "rz_widget_test.h"

#include "platform/db_error.h"
#include "platform/ui/application.h"

#include <QPushButton>

using namespace rz;

// A handler that lets a data error escape is reported, and the program goes on.
class TestApplicationGuard : public QObject {
    Q_OBJECT
private slots:
    void escapedErrorIsReported()
    {
        ScriptedUi &scripted = installScriptedUi();
        QPushButton button;
        connect(&button, &QPushButton::clicked, [] { throw DbError(3024, QStringLiteral("找不到文件")); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(scripted.lastMessage(), QStringLiteral("错误3024:找不到文件\n操作失败！"));
        QCOMPARE(scripted.prompts.last().title, QStringLiteral("提示"));
    }
};

int main(int argc, char *argv[])
{
    rz::test::prepareEnvironment();
    // Built before the test object runs, so the click goes through this application's event
    // handling.
    rz::Application app(argc, argv);
    TestApplicationGuard tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_application_guard.moc"
