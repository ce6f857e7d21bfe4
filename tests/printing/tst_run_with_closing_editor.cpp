// A print run on a real X server (its own Xvfb, no window manager) with the program's real boxes,
// while the user works in the list-items editor and closes it: clicks go through X into the run's
// own turns of the event loop, as a user's do. The editor closed meanwhile must not take the run's
// closing message down with it.
#include "rz_widget_test.h"
#include "printing_fixture.h"
#include "user_steps.h"
#include "x_display.h"
#include "x_input.h"

#include "platform/ui/chinese_translations.h"
#include "platform/ui/qt_ui_services.h"
#include "print/printer/print_job.h"
#include "print/printer/printer_seam.h"
#include "printing/ui/list_items_editor.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"
#include "shared/item_tables.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWindow>

using namespace rz;
using namespace rz::test;

namespace {

QStringList clickArgs(QWidget *w) { return ClickArgs(w->mapToGlobal(w->rect().center())); }

bool clickOn(QWidget *w) { return w && XdoTool(clickArgs(w)); }

// A click, and then the keyboard for the window clicked, as a window manager gives it: its word
// reaches the program after the click, here in the same turn of the event loop.
bool clickAndFocus(QWidget *w)
{
    return w && XdoTool(clickArgs(w) << QStringLiteral("windowfocus") << QString::number(w->window()->winId()));
}

QAbstractButton *boxButton(QMessageBox::StandardButton which)
{
    QMessageBox *box = ShownBox<QMessageBox>();
    return box ? box->button(which) : nullptr;
}

// No box is up while pages go out: the run turns its own loop between them.
bool runTurns() { return PrintingJob().isRunning() && !QApplication::activeModalWidget(); }

constexpr int kChoice = 1;
constexpr int kSerial = 2;

} // namespace

class TestRunWithClosingEditor : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (const char *why = WhyNoXInput())
            QSKIP(why);
    }
    void closingMessageOutlivesTheClosedEditor_data();
    void closingMessageOutlivesTheClosedEditor();
};

void TestRunWithClosingEditor::closingMessageOutlivesTheClosedEditor_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("warning");
    QTest::newRow("new item") << QStringLiteral("丙") << QString();
    QTest::newRow("item already listed") << QStringLiteral("甲") << QStringLiteral("列表项 甲 已经存在!");
}

// 份数 999, 打印 and its confirmation; during the run the editor's 新增 with an item (a listed
// one holds the run with its warning), then 返回. The run's closing message is shown once the
// run ends and is answered; the window lives on with its document and its number moved on.
void TestRunWithClosingEditor::closingMessageOutlivesTheClosedEditor()
{
    QFETCH(QString, item);
    QFETCH(QString, warning);
    TempProgramFolder folder;
    QTemporaryDir dir;
    PdfPrinterSeam seam(dir.filePath(QStringLiteral("out.pdf")), {QStringLiteral("RZ-PDF")});
    SetPrintingWindowPrinters(&seam);
    QPointer<PrintingWindow> window;
    const auto cleanup = qScopeGuard([&] {
        installScriptedUi();
        delete window.data();
        SetPrintingWindowPrinters(nullptr);
    });
    PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
    PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("RZ-PDF"); };
    seedUnits(QStringLiteral("快递单"));
    TemplateDocument doc;
    addKind(doc, kChoice, QStringLiteral("选择列表"));
    addKind(doc, kSerial, QStringLiteral("连续编号"));
    const QString path = writeTemplate(QStringLiteral("快递单"), doc);
    addListItem(path, kChoice, QStringLiteral("甲"));
    remember(path, kSerial, QStringLiteral("0009"));

    window = new PrintingWindow(setCounterparty());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(window->templateReady(), 60000);
    child<QLineEdit>(window, QStringLiteral("Text1"))->setText(QStringLiteral("999"));
    QVERIFY(clickOn(child<QPushButton>(window, QStringLiteral("Command5_%1").arg(kChoice)))); // its "…"
    QPointer<ListItemsEditor> editor;
    QTRY_VERIFY_WITH_TIMEOUT((editor = window->findChild<ListItemsEditor *>()) && editor->isVisible(), 60000);
    QVERIFY(QTest::qWaitForWindowExposed(editor, 60000));

    setUi(std::make_unique<QtUiServices>());
    QStringList messages;     // every message box, as it showed
    bool closedInRun = false; // 返回 was taken while pages still went out
    QPointer<QWindow> closingMessageOver;
    // The run ends in the turn that took 返回, as it does when 返回 lands in the run's last turn
    // (which turn is last is a matter of pages and time): the editor's deletion is still to come.
    connect(child<QPushButton>(editor, QStringLiteral("Command4")), &QPushButton::clicked, this, [&] {
        closedInRun = PrintingJob().isRunning();
        PrintingJob().cancel();
    });
    const auto answerMessage = [&] {
        messages << ShownBox<QMessageBox>()->text();
        QVERIFY(clickOn(boxButton(QMessageBox::Ok)));
    };
    QList<UserSteps::Step> steps = {
        {QStringLiteral("the confirmation"), [] { return boxButton(QMessageBox::Ok) != nullptr; }, answerMessage},
        {QStringLiteral("the run"), runTurns,
         [&] { QVERIFY(clickOn(child<QPushButton>(editor, QStringLiteral("Command1")))); }},
        {QStringLiteral("the input box"), [] { return ShownBox<QInputDialog>() != nullptr; },
         [&] {
             QInputDialog *input = ShownBox<QInputDialog>();
             input->setTextValue(item);
             QVERIFY(clickOn(input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)));
         }},
    };
    if (!warning.isEmpty())
        steps << UserSteps::Step{QStringLiteral("the warning"), [] { return boxButton(QMessageBox::Ok) != nullptr; },
                                 answerMessage};
    // Should the run end first (999 pages take many turns), 返回 is not clicked and the test fails.
    steps << UserSteps::Step{QStringLiteral("the run again"), [] { return runTurns() || !PrintingJob().isRunning(); },
                             [&] {
                                 if (PrintingJob().isRunning())
                                     QVERIFY(clickAndFocus(child<QPushButton>(editor, QStringLiteral("Command4"))));
                             }}
          << UserSteps::Step{QStringLiteral("the closing message"),
                             [] { return boxButton(QMessageBox::Ok) != nullptr; },
                             [&] {
                                 closingMessageOver = ShownBox<QMessageBox>()->windowHandle()->transientParent();
                                 answerMessage();
                             }};
    UserSteps user(steps);

    QVERIFY(clickOn(child<QPushButton>(window, QStringLiteral("Command4")))); // 打印
    QTRY_VERIFY2_WITH_TIMEOUT(user.done() && !PrintingJob().isRunning() && !QApplication::activeModalWidget(),
                              qPrintable(QStringLiteral("waiting for ") + user.waitingFor()), 120000);

    QStringList expected{ConfirmPrintMessage};
    if (!warning.isEmpty())
        expected << warning;
    expected << QStringLiteral("打印已取消，已打印 1/1 份单据。");
    QCOMPARE(messages, expected);
    QVERIFY(closedInRun);
    QVERIFY(window);
    // The closing message sat on the printing window, the closed editor's owner, which is shown.
    QCOMPARE(closingMessageOver, window->windowHandle());
    QTRY_VERIFY(!editor);
    QCOMPARE(window->session().document().field(kSerial)->value, QStringLiteral("0010"));
    QVERIFY(ReadChoiceListItems(path, kChoice, false).contains(item));
}

// The X server starts before the application object, which connects to it.
int main(int argc, char *argv[])
{
    rz::test::prepareEnvironment();
    rz::test::XDisplay display;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    rz::InstallFontSubstitutions();
    rz::InstallChineseTranslations();
    rz::installScriptedUi();
    TestRunWithClosingEditor tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_run_with_closing_editor.moc"
