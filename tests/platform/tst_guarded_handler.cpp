// Handlers connected through Guarded report their own failures: the standard failure message
// is shown, the handler returns and the window goes on working. This runs on a plain
// QApplication, without the program's last-resort catch, so an exception that escaped a
// handler would end the test program.
#include "rz_widget_test.h"

#include "platform/db_error.h"
#include "platform/ui/guarded_handler.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

using namespace rz;

namespace {

ScriptedUi &scripted() { return static_cast<ScriptedUi &>(ui()); }

// A window with a command that fails and one that works, both connected the way windows do.
class CommandWindow : public QWidget {
public:
    explicit CommandWindow(std::function<void()> failing) : failing_(std::move(failing))
    {
        auto *layout = new QVBoxLayout(this);
        failingButton = new QPushButton(QStringLiteral("失败"), this);
        workingButton = new QPushButton(QStringLiteral("正常"), this);
        textBox = new QLineEdit(this);
        layout->addWidget(failingButton);
        layout->addWidget(workingButton);
        layout->addWidget(textBox);
        connect(failingButton, &QPushButton::clicked, this, Guarded(this, &CommandWindow::fail));
        connect(workingButton, &QPushButton::clicked, this, Guarded(this, [this] { ++worked; }));
        connect(textBox, &QLineEdit::textEdited, this, Guarded(this, &CommandWindow::takeText));
    }

    void fail() { failing_(); }
    void takeText(const QString &text)
    {
        taken << text;
        if (text == QLatin1String("x"))
            throw DbError(3021, QStringLiteral("无当前记录"));
    }

    QPushButton *failingButton = nullptr;
    QPushButton *workingButton = nullptr;
    QLineEdit *textBox = nullptr;
    int worked = 0;
    QStringList taken;

private:
    std::function<void()> failing_;
};

} // namespace

class TestGuardedHandler : public QObject {
    Q_OBJECT
private slots:
    void init() { installScriptedUi(); }

    void failureIsShownAndTheWindowGoesOn_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("data error") << 0 << "错误3024:找不到文件\n操作失败！";
        QTest::newRow("program error") << 1 << "错误482:打印机无法开始打印。\n操作失败！";
        QTest::newRow("other exception") << 2 << "错误0:disk full\n操作失败！";
        // clang-format on
    }
    void failureIsShownAndTheWindowGoesOn()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        CommandWindow window([kind] {
            switch (kind) {
            case 0: throw DbError(3024, QStringLiteral("找不到文件"));
            case 1: throw AppError(482, QStringLiteral("打印机无法开始打印。"));
            default: throw std::runtime_error("disk full");
            }
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.failingButton, Qt::LeftButton);
        QCOMPARE(scripted().messageTexts(), QStringList{message});
        QCOMPARE(scripted().prompts.first().title, QStringLiteral("提示"));
        QCOMPARE(scripted().prompts.first().icon, MsgIcon::Exclamation);
        // The window is still there and answers its other commands, and the failing one again.
        QVERIFY(window.isVisible() && window.isEnabled());
        QTest::mouseClick(window.workingButton, Qt::LeftButton);
        QCOMPARE(window.worked, 1);
        QTest::mouseClick(window.failingButton, Qt::LeftButton);
        QCOMPARE(scripted().prompts.size(), 2);
    }

    // A handler gets the signal's arguments when it takes them; one that takes none runs too.
    void handlerGetsTheSignalArguments()
    {
        CommandWindow window([] {});
        window.show();
        QTest::keyClicks(window.textBox, QStringLiteral("ab"));
        QCOMPARE(window.taken, (QStringList{"a", "ab"}));
        window.textBox->clear();
        QTest::keyClicks(window.textBox, QStringLiteral("x"));
        QCOMPARE(scripted().lastMessage(), QStringLiteral("错误3021:无当前记录\n操作失败！"));
        QAction action(&window);
        int triggered = 0;
        connect(&action, &QAction::triggered, &window, Guarded(&window, [&] { ++triggered; }));
        action.trigger(); // triggered(bool) into a handler that takes nothing
        QCOMPARE(triggered, 1);
        QCOMPARE(scripted().prompts.size(), 1);
    }

    void runGuardedTellsWhetherTheHandlerFinished()
    {
        QVERIFY(RunGuarded([] {}));
        QVERIFY(scripted().prompts.isEmpty());
        QVERIFY(!RunGuarded([] { throw DbError(3051, QStringLiteral("文件已被锁定")); }));
        QCOMPARE(scripted().lastMessage(), QStringLiteral("错误3051:文件已被锁定\n操作失败！"));
    }
};

RZ_WIDGET_TEST_MAIN(TestGuardedHandler)
#include "tst_guarded_handler.moc"
