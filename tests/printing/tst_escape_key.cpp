// Esc pressed on a real X server (its own Xvfb, no window manager) through xdotool: one Esc closes
// one thing, the printer drop-down of 选项, then the options dialog, then the printing window; the
// printing window's Esc does nothing while a dialog of its own or its preview is open, and the
// preview keeps the Esc pressed in it. Offscreen key events go
// straight to a widget and never showed the fault, which lay in the window X gave the key to and the
// window Qt counted as active not being the same.
#include "rz_widget_test.h"
#include "printing_fixture.h"
#include "x_widget_test.h"

#include "print/printer/printer_seam.h"
#include "print/ui/preview_window.h"
#include "print/ui/print_options_dialog.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace rz;
using namespace rz::test;

namespace {

struct Fixture {
    TempProgramFolder folder;
    // The printers 选项 lists, whether or not the machine has a print queue.
    PdfPrinterSeam printers{QString(), {QStringLiteral("RZ-PDF"), QStringLiteral("办公室")}};
    QPointer<PrintingWindow> window;
    QPointer<PrintOptionsDialog> dialog;
    QPointer<PreviewWindow> preview;
    XInputMarks marks;

    Fixture()
    {
        installScriptedUi();
        PrintingSystemHooks().installedPrinters = [] {
            return QStringList{QStringLiteral("RZ-PDF"), QStringLiteral("办公室")};
        };
        PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("RZ-PDF"); };
        seedUnits(QStringLiteral("快递单"));
        SetPrintingWindowPrinters(&printers);
    }
    ~Fixture()
    {
        delete window.data();
        SetPrintingWindowPrinters(nullptr);
    }

    // The window with a filled amount, holding the keyboard.
    bool open()
    {
        window = new PrintingWindow(setCounterparty());
        window->show();
        window->activateWindow();
        if (!HoldsKeyboard(window))
            return false;
        window->setAmountText(QStringLiteral("123"));
        return true;
    }
    // 选项, its dialog holding the keyboard.
    bool openOptions()
    {
        test::child<QAction>(window, QStringLiteral("LM_SHEZHI"))->trigger();
        dialog = window->findChild<PrintOptionsDialog *>(QStringLiteral("FormPRTset"));
        return dialog && HoldsKeyboard(dialog);
    }
    // A click on the printer box's arrow drops its list down.
    bool dropPrinters()
    {
        auto *box = test::child<QComboBox>(dialog, QStringLiteral("Combo1"));
        return ClickAt(box->mapToGlobal(QPoint(box->width() - 8, box->height() / 2)))
               && QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 60000);
    }
    // 打印预览 clicked, its window shown.
    bool openPreview()
    {
        auto *button = test::child<QPushButton>(window, QStringLiteral("Command1"));
        if (!ClickAt(button->mapToGlobal(button->rect().center())))
            return false;
        return QTest::qWaitFor(
            [this] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *p = qobject_cast<PreviewWindow *>(w); p && p->isVisible())
                        preview = p;
                return !preview.isNull();
            },
            60000);
    }
    bool windowOpen() const { return window && window->isVisible(); }
    bool previewOpen() const { return preview && preview->isVisible(); }
    bool dialogOpen() const { return dialog && dialog->isVisible(); }
};

} // namespace

class TestEscapeKey : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (const char *why = WhyNoXInput())
            QSKIP(why);
    }
    void oneEscapeClosesOneThing();
    void windowEscapeWaitsForItsDialog();
    void escapeLeavesThePreviewAndItsWindow();
};

// Three presses: the drop-down, the dialog, the window, each alone; the document stays filled until
// the window itself closes.
void TestEscapeKey::oneEscapeClosesOneThing()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.openOptions());
    QVERIFY(f.dropPrinters());

    QSignalSpy exitPressed(test::child<QPushButton>(f.window, QStringLiteral("Command2")), &QPushButton::pressed);
    QVERIFY(PressKey(QStringLiteral("Escape")));
    QVERIFY(f.marks.settle());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(f.dialogOpen());
    QVERIFY(f.windowOpen());

    QVERIFY(PressKey(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialogOpen(), 60000);
    QVERIFY(f.marks.settle());
    QVERIFY(f.windowOpen());
    auto *amount = test::child<QLineEdit>(f.window, QStringLiteral("Text5"));
    QCOMPARE(amount->text(), QStringLiteral("123"));
    QVERIFY(exitPressed.isEmpty());

    // Without a window manager the window has the keyboard again once clicked. The amount box
    // refuses Esc as a typed character; the window takes it.
    QVERIFY(ClickAt(amount->mapToGlobal(amount->rect().center())));
    QVERIFY(HoldsKeyboard(f.window));
    QCOMPARE(QApplication::focusWidget(), amount);
    QVERIFY(PressKey(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(!f.windowOpen(), 60000);
}

// The window has the keyboard back while its options dialog is open: Esc leaves both, and once the
// dialog is gone it closes the window.
void TestEscapeKey::windowEscapeWaitsForItsDialog()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.openOptions());
    f.window->activateWindow();
    QVERIFY(HoldsKeyboard(f.window));
    QSignalSpy exitPressed(test::child<QPushButton>(f.window, QStringLiteral("Command2")), &QPushButton::pressed);

    QVERIFY(PressKey(QStringLiteral("Escape")));
    QVERIFY(f.marks.settle());
    QVERIFY(f.dialogOpen());
    QVERIFY(f.windowOpen());
    QVERIFY(exitPressed.isEmpty()); // a press shows before a click that waits (animateClick)

    test::child<QPushButton>(f.dialog, QStringLiteral("Command3"))->click(); // 取消
    QVERIFY(!f.dialogOpen());
    QVERIFY(PressKey(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(!f.windowOpen(), 60000);
}

// 打印预览 takes the keyboard as 选项 does: Esc there closes nothing, nor does the window's Esc
// while its preview is open; once the preview has gone, Esc closes the window.
void TestEscapeKey::escapeLeavesThePreviewAndItsWindow()
{
    Fixture f;
    TemplateDocument waybill;
    waybill.header.WH = QStringLiteral("100");
    waybill.header.HT = QStringLiteral("60");
    addKind(waybill, 1, QStringLiteral("输入框"));
    writeTemplate(QStringLiteral("快递单"), waybill);
    QVERIFY(f.open());
    QTRY_VERIFY_WITH_TIMEOUT(f.window->templateReady(), 60000);
    QVERIFY(f.openPreview());
    QVERIFY(HoldsKeyboard(f.preview));
    QSignalSpy exitPressed(test::child<QPushButton>(f.window, QStringLiteral("Command2")), &QPushButton::pressed);

    QVERIFY(PressKey(QStringLiteral("Escape")));
    QVERIFY(f.marks.settle());
    QVERIFY(f.previewOpen());
    QVERIFY(f.windowOpen());
    QCOMPARE(test::child<QLineEdit>(f.window, QStringLiteral("Text5"))->text(), QStringLiteral("123"));

    f.window->activateWindow();
    QVERIFY(HoldsKeyboard(f.window));
    QVERIFY(PressKey(QStringLiteral("Escape")));
    QVERIFY(f.marks.settle());
    QVERIFY(f.previewOpen());
    QVERIFY(f.windowOpen());
    QVERIFY(exitPressed.isEmpty());

    test::child<QAction>(f.preview->popupMenu(), QStringLiteral("LMYLTC"))->trigger(); // 退出
    QVERIFY(!f.previewOpen());
    f.window->activateWindow();
    QVERIFY(HoldsKeyboard(f.window));
    QVERIFY(PressKey(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(!f.windowOpen(), 60000);
}

RZ_X_WIDGET_TEST_MAIN(TestEscapeKey)

#include "tst_escape_key.moc"
