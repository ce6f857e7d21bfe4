// A spreadsheet run's amount in the printing window, passed through by real mouse clicks and Tab
// keys on an X server of its own (xdotool, no window manager): after the run the window shows row
// 1's amount while the amount box keeps its own, and entering and leaving the amount fields,
// typing nothing, or passing through the strip's boxes, leaves every one of them showing row 1's
// amount, which then prints.
#include "rz_widget_test.h"
#include "printing_fixture.h"
#include "x_widget_test.h"

#include "../print/pdf_reading.h"

#include "print/printer/printer_seam.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

namespace {

const QString kDocument = QStringLiteral("支票");
enum : int { Yuan = 1, Figures = 2, Capitals = 3, Input = 5 };

struct Fixture {
    TempProgramFolder folder;
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfPrinterSeam printers{pdf, {QStringLiteral("RZ-PDF")}};
    QPointer<PrintingWindow> window;
    XInputMarks marks;

    Fixture()
    {
        installScriptedUi();
        PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
        PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("RZ-PDF"); };
        seedUnits(kDocument);
        TemplateDocument doc;
        doc.header.WH = QStringLiteral("230");
        doc.header.HT = QStringLiteral("127");
        addKind(doc, Yuan, QStringLiteral("￥金额_小写"));
        addKind(doc, Figures, QStringLiteral("金额_小写"));
        addKind(doc, Capitals, QStringLiteral("金额_大写"));
        addKind(doc, Input, QStringLiteral("输入框"));
        writeTemplate(kDocument, doc);
        SetPrintingWindowPrinters(&printers);
    }
    ~Fixture()
    {
        delete window.data();
        SetPrintingWindowPrinters(nullptr);
    }
    ScriptedUi &ui() { return static_cast<ScriptedUi &>(rz::ui()); }
    QPlainTextEdit *box(int id) { return child<QPlainTextEdit>(window, QStringLiteral("Text2_%1").arg(id)); }
    QStringList amounts()
    {
        return {box(Yuan)->toPlainText(), box(Figures)->toPlainText(), box(Capitals)->toPlainText()};
    }
    bool activate()
    {
        window->activateWindow();
        return HoldsKeyboard(window);
    }
    bool click(int id)
    {
        QPlainTextEdit *b = box(id);
        return ClickAt(b->mapToGlobal(QPoint(6, b->height() / 2))) && marks.settle();
    }
    bool keys(const QStringList &names)
    {
        return XdoTool(QStringList{QStringLiteral("key")} + names) && marks.settle();
    }
    // 导入EXCEL数据打印 of a sheet whose column C goes to 金额_小写, answered as a user would.
    void importSheet(const QByteArray &csv)
    {
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size());
        file.close();
        ui().fileAnswers << path;
        auto *item = child<QAction>(window, QStringLiteral("LMDJDYEXCEL"));
        emit qobject_cast<QMenu *>(item->parent())->aboutToShow();
        item->trigger();
        QCOMPARE(ui().lastMessage(), QStringLiteral("操作完成！"));
    }
    QStringList printedWords()
    {
        QStringList words;
        for (const PdfWord &w : pdfWords(pdf))
            words << w.text;
        return words;
    }
};

} // namespace

class TestAmountEditKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (const char *why = WhyNoXInput())
            QSKIP(why);
        if (!havePoppler())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
    }

    void sheetRunAmountSurvivesClicksAndTabs()
    {
        Fixture f;
        f.window = new PrintingWindow(setCounterparty());
        f.window->show();
        QVERIFY(f.activate());
        QVERIFY(QTest::qWaitFor([&] { return f.window->templateReady(); }, 60000));
        f.window->setAmountText(QStringLiteral("7"));
        f.importSheet("序号,￥,小写\n1,,100\n2,,200\n");
        const QStringList hundred{"￥100.00", "100.00", "壹佰圆整"};
        QCOMPARE(f.amounts(), hundred);
        QVERIFY(f.activate());

        // Into 金额_小写 by a click, on by two Tabs.
        QVERIFY(f.click(Figures));
        QCOMPARE(f.box(Figures)->toPlainText(), QStringLiteral("100"));
        QVERIFY(f.keys({QStringLiteral("Tab"), QStringLiteral("Tab")}));
        QCOMPARE(f.amounts(), hundred);
        // Tab in from the input box through the fields; a click from one amount field to another.
        // Typed into the input box, then Tab through the strip's boxes, 单据名称 among them: leaving
        // that box is no choice of the document, which would load it anew.
        QVERIFY(f.click(Input));
        QVERIFY(XdoTool({QStringLiteral("type"), QStringLiteral("abc")}) && f.marks.settle());
        QVERIFY(f.keys(QStringList(8, QStringLiteral("Tab"))));
        QCOMPARE(f.box(Input)->toPlainText(), QStringLiteral("abc"));
        QVERIFY(f.click(Capitals));
        QVERIFY(f.click(Yuan));
        QVERIFY(f.click(Input));
        QCOMPARE(f.amounts(), hundred);
        QCOMPARE(child<QLineEdit>(f.window, QStringLiteral("Text5"))->text(), QStringLiteral("7"));

        auto *print = child<QPushButton>(f.window, QStringLiteral("Command4"));
        const qsizetype shown = f.ui().messageTexts().size();
        QFile::remove(f.pdf);
        QVERIFY(ClickAt(print->mapToGlobal(print->rect().center())));
        // 确定打印吗？ and 操作完成！, answered.
        QTRY_VERIFY_WITH_TIMEOUT(f.ui().messageTexts().size() == shown + 2, 60000);
        QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
        const QStringList words = f.printedWords();
        QVERIFY2(words.contains(QStringLiteral("壹佰圆整")) && !words.contains(QStringLiteral("柒圆整")),
                 qPrintable(words.join(u' ')));

        // An import while 金额_小写's edit is open.
        QVERIFY(f.activate());
        QVERIFY(f.click(Figures));
        f.importSheet("序号,￥,小写\n1,,300\n2,,400\n");
        QVERIFY(f.activate());
        QVERIFY(f.click(Input));
        QCOMPARE(f.amounts(), (QStringList{"￥300.00", "300.00", "叁佰圆整"}));
    }
};

RZ_X_WIDGET_TEST_MAIN(TestAmountEditKeys)

#include "tst_amount_edit_keys.moc"
