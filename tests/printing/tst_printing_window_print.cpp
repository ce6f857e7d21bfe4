// 打印, 打印预览, 选项, 保存至打印记录 and 导入EXCEL数据打印 of the real printing window, on the
// PDF printer seam: the printed page, the raised serial number and what the run stores, a batch
// of units, a spreadsheet run, the print records, the preview and the options dialog.
#include "rz_widget_test.h"
#include "printing_fixture.h"
#include "sheet_texts.h"

#include "platform/db_error.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "platform/staged_sheet_text.h"
#include "print/printer/print_job.h"
#include "print/printer/printer_seam.h"
#include "print/ui/preview_window.h"
#include "print/ui/print_options_dialog.h"
#include "printing/print_records.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"
#include "shared/ini_settings.h"
#include "shared/temp_table.h"
#include "document/field_kinds.h"

#include "../print/print_job_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

namespace {

const QString kDocument = QStringLiteral("运单");
const QString kQueue = QStringLiteral("RZ-PDF");

enum : int { Name = 1, Serial = 2, Input = 3 };

// The waybill, with `inputFields` more input boxes (ids 16 on), empty.
QString waybillTemplate(int inputFields = 0)
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("230");
    doc.header.HT = QStringLiteral("127");
    auto add = [&](int id, const char *kind, double x, double y) {
        TemplateField f;
        f.id = id;
        f.LB = QString::fromUtf8(kind);
        f.PX = Twips(x * TwipsPerMm);
        f.PY = Twips(y * TwipsPerMm);
        f.WH = Twips(90 * TwipsPerMm);
        f.HT = Twips(10 * TwipsPerMm);
        f.font.size = 14;
        doc.fields.insert(id, f);
    };
    add(Name, "单位名称_对方", 20, 30);
    add(Serial, "连续编号", 20, 60);
    add(Input, "输入框", 120, 60);
    for (int id = 16; id < 16 + inputFields; ++id)
        add(id, "输入框", 120, 90);
    const QString path = writeTemplate(kDocument, doc);
    remember(path, Serial, QStringLiteral("No.0009"));
    remember(path, Input, QStringLiteral("易碎"));
    return path;
}

struct Fixture {
    TempProgramFolder folder;
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfPrinterSeam seam{pdf, {kQueue}};
    QPointer<PrintingWindow> window;
    PrintingHandOver handOver;

    Fixture()
    {
        installScriptedUi();
        PrintingSystemHooks().installedPrinters = [] { return QStringList{kQueue}; };
        PrintingSystemHooks().currentPrinter = [] { return kQueue; };
        PrintingSystemHooks().clock = [] { return QTime(9, 7); };
        seedUnits(kDocument);
        handOver = setCounterparty();
        waybillTemplate();
        SetPrintingWindowPrinters(&seam);
    }
    ~Fixture() { delete window.data(); }
    PrintingWindow *open()
    {
        window = new PrintingWindow(handOver);
        window->show();
        if (!QTest::qWaitFor([this] { return window->templateReady(); }, 5000))
            qFatal("template not loaded");
        return window;
    }
    ScriptedUi &ui() { return static_cast<ScriptedUi &>(rz::ui()); }
    // Temp holds units ALPHA, BRAVO and CHARLIE, handed over as a batch that 打印 prints whole.
    void stageUnits(PrintingWindow *w)
    {
        const QString temp = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
        execOn(temp, QStringLiteral("delete from [Temp]"));
        for (const char *row : {"(1, 'ALPHA')", "(2, 'BRAVO')", "(3, 'CHARLIE')"})
            execOn(temp, QStringLiteral("insert into [Temp] (id, [1]) values ") + QLatin1String(row));
        PrintingHandOver batch = handOver;
        batch.counterparty.name = QStringLiteral("ALPHA");
        batch.printCount = 3;
        w->takeHandOver(batch, HandOverFill::Refill);
        QTRY_COMPARE(w->renderDocument().values.value(Name), QStringLiteral("ALPHA"));
    }
    // A sheet of print data: headings, then one row per name (A = number, B = field 1).
    QString sheet(const QStringList &names)
    {
        QByteArray csv = "序号,名称,编号,备注\n";
        for (qsizetype i = 0; i < names.size(); ++i)
            csv += QByteArray::number(i + 1) + ',' + names.at(i).toUtf8() + ",,件\n";
        return writeFile(QStringLiteral("data.csv"), csv);
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // 导入EXCEL数据打印 from the 文件 menu, the open-file dialog answered with `path`.
    void importSheet(PrintingWindow *w, const std::optional<QString> &path)
    {
        ui().fileAnswers << path;
        auto *item = child<QAction>(w, QStringLiteral("LMDJDYEXCEL"));
        emit qobject_cast<QMenu *>(item->parent())->aboutToShow();
        QVERIFY(item->isEnabled());
        item->trigger();
    }
    QStringList pageNamesOf(const QStringList &names) { return pageNames(pdfWords(pdf), names); }
    QString stored(int id)
    {
        std::unique_ptr<SqlConnection> conn = SqlConnection::open(TemplatePathFor(kDocument));
        SqlStatement st(*conn, QStringLiteral("SELECT initialize FROM List WHERE Id = ?"));
        st.bind({QString::number(id)});
        return st.step() ? st.text(0) : QStringLiteral("<no row>");
    }
};

} // namespace

class TestPrintingWindowPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void printPressPrintsTheDocument();
    void batchOfUnitsWithRecords();
    void batchWithCopiesPrintsEveryPage();
    void closeWaitsForTheRun();
    void inputIsHeldWhilePagesGoOut();
    void handOverDuringARunWaitsForItsEnd();
    void handOverAtTheQuestionWaitsForTheRun_data();
    void handOverAtTheQuestionWaitsForTheRun();
    void missingTemplatePrintsNothing_data();
    void missingTemplatePrintsNothing();
    void emptyBatchPrintsNothing();
    void failingCommandLeavesTheWindowUsable_data();
    void failingCommandLeavesTheWindowUsable();
    void saveRecordFromTheMenu();
    void previewShowsTheDocumentAndPrints();
    void previewClosesWithItsWindow();
    void optionsDialogUpdatesTheWindow();
    void capitalsFormatsReachTheOpenDocument();
    void optionsApplyToTheDocumentShownAtOk();
    void copiesRefusalReturnsToTheCopiesBox();
    void previewFailureShowsWhileItLoads();
    void importedSheetPrintsEveryRow();
    void importWithoutDocumentsKeepsTheBatch_data();
    void importWithoutDocumentsKeepsTheBatch();
    void declinedImportLeavesLaterBatchesWhole();
};

void TestPrintingWindowPrint::initTestCase()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
}

void TestPrintingWindowPrint::printPressPrintsTheDocument()
{
    Fixture f;
    PrintingWindow *w = f.open();
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().messageTexts(), QStringList({ConfirmPrintMessage, QStringLiteral("操作完成！")}));
    QCOMPARE(pdfPageCount(f.pdf), 1);
    const QList<PdfWord> words = pdfWords(f.pdf);
    QVERIFY(std::any_of(words.begin(), words.end(), [](const PdfWord &word) { return word.text == u"远方贸易公司"; }));
    QVERIFY(std::any_of(words.begin(), words.end(), [](const PdfWord &word) { return word.text == u"No.0009"; }));
    // The next number is in the window and remembered in the template; the unit keeps its document.
    QCOMPARE(w->renderDocument().values.value(Serial), QStringLiteral("No.0010"));
    QCOMPARE(f.stored(Serial), QStringLiteral("No.0010"));
    QCOMPARE(f.stored(Input), QStringLiteral("易碎"));
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC")), kDocument);
    QVERIFY(w->isEnabled());

    // A stored printer that is not installed prints nothing and names it.
    w->session().options().printer.PRTname = QStringLiteral("财务部激光");
    QFile::remove(f.pdf);
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QVERIFY(f.ui().lastMessage().contains(QStringLiteral("财务部激光")));
    QVERIFY(!QFile::exists(f.pdf));
}

void TestPrintingWindowPrint::batchOfUnitsWithRecords()
{
    Fixture f;
    const QString temp = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
    execOn(temp, QStringLiteral("insert into [Temp] (id, [1]) values (1, 'ALPHA')"));
    execOn(temp, QStringLiteral("insert into [Temp] (id, [1]) values (2, 'BRAVO')"));
    execOn(temp, QStringLiteral("insert into [Temp] (id, [1]) values (3, 'CHARLIE')"));
    PrintingWindow *w = f.open();
    w->session().fillFieldsFromTempRow(1);
    w->session().handOver().printCount = 3;
    w->session().options().keepsRecords = true;
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    QCOMPARE(pdfPageCount(f.pdf), 3);
    const QStringList names{QStringLiteral("ALPHA"), QStringLiteral("BRAVO"), QStringLiteral("CHARLIE")};
    QCOMPARE(pageNames(pdfWords(f.pdf), names), names);
    QCOMPARE(w->renderDocument().values.value(Name), QStringLiteral("ALPHA")); // row 1 back
    QCOMPARE(w->session().handOver().printCount, 3); // a batch of units prints again as a batch

    std::unique_ptr<SqlConnection> conn = SqlConnection::open(RecordDatabasePath());
    SqlStatement st(*conn, QStringLiteral("SELECT dwmc, TX2 FROM Record ORDER BY xh"));
    QStringList rows;
    while (st.step())
        rows << st.text(0) + QLatin1Char(' ') + st.text(1);
    QCOMPARE(rows, QStringList({"ALPHA No.0009", "BRAVO No.0010", "CHARLIE No.0011"}));
}

// Three units with two copies each: six pages in document order, one number per document; the
// window shows unit 1 and the next number afterwards.
void TestPrintingWindowPrint::batchWithCopiesPrintsEveryPage()
{
    Fixture f;
    const QString temp = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
    for (const char *row : {"(1, 'ALPHA')", "(2, 'BRAVO')", "(3, 'CHARLIE')"})
        execOn(temp, QStringLiteral("insert into [Temp] (id, [1]) values ") + QLatin1String(row));
    PrintingWindow *w = f.open();
    PrintingHandOver batch = f.handOver;
    batch.counterparty.name = QStringLiteral("ALPHA");
    batch.printCount = 3;
    w->takeHandOver(batch, HandOverFill::Refill);
    auto *name = child<QPlainTextEdit>(w, QStringLiteral("Text2_%1").arg(Name));
    QTRY_COMPARE(name->toPlainText(), QStringLiteral("ALPHA"));
    child<QLineEdit>(w, QStringLiteral("Text1"))->setText(QStringLiteral("2"));
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().messageTexts(), QStringList({ConfirmPrintMessage, QStringLiteral("操作完成！")}));
    QCOMPARE(pdfPageCount(f.pdf), 6);
    const QList<PdfWord> words = pdfWords(f.pdf);
    QCOMPARE(pageNames(words, {"ALPHA", "BRAVO", "CHARLIE"}),
             QStringList({"ALPHA", "ALPHA", "BRAVO", "BRAVO", "CHARLIE", "CHARLIE"}));
    QCOMPARE(pageNames(words, {"No.0009", "No.0010", "No.0011"}),
             QStringList({"No.0009", "No.0009", "No.0010", "No.0010", "No.0011", "No.0011"}));
    QCOMPARE(name->toPlainText(), QStringLiteral("ALPHA"));
    QCOMPARE(child<QPlainTextEdit>(w, QStringLiteral("Text2_%1").arg(Serial))->toPlainText(),
             QStringLiteral("No.0012"));
    QCOMPARE(f.stored(Serial), QStringLiteral("No.0012"));
}

// The run prints from the window's document: closing the window while pages go out waits for
// the last page.
void TestPrintingWindowPrint::closeWaitsForTheRun()
{
    Fixture f;
    PrintingWindow *w = f.open();
    w->session().handOver().printCount = 3;
    QObject::connect(&PrintingJob(), &PrintJob::pagePrinted, w, [w] { w->close(); });
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    QCOMPARE(pdfPageCount(f.pdf), 3);
    QTRY_VERIFY(f.window.isNull());
}

// While pages go out the window takes no input (typing, clicks, shortcuts) and keeps its look;
// after the run it takes input again.
void TestPrintingWindowPrint::inputIsHeldWhilePagesGoOut()
{
    Fixture f;
    PrintingWindow *w = f.open();
    w->session().handOver().printCount = 3;
    auto *copies = child<QLineEdit>(w, QStringLiteral("Text1"));
    auto *print = child<QPushButton>(w, QStringLiteral("Command4"));
    bool enabled = true;
    QObject::connect(&PrintingJob(), &PrintJob::pagePrinted, w, [&](qint64 record) {
        if (record != 2)
            return;
        enabled = w->isEnabled();
        copies->setFocus();
        QTest::keyClicks(copies, QStringLiteral("9"));
        QTest::keyClick(w, Qt::Key_P, Qt::AltModifier);
        QTest::mouseClick(print, Qt::LeftButton);
    });
    print->click();
    QCOMPARE(f.ui().messageTexts(), QStringList({ConfirmPrintMessage, QStringLiteral("操作完成！")}));
    QVERIFY(enabled);
    QCOMPARE(copies->text(), QStringLiteral("1"));
    QCOMPARE(pdfPageCount(f.pdf), 3);
    QTest::keyClicks(copies, QStringLiteral("2"));
    QCOMPARE(copies->text(), QStringLiteral("12"));
}

// The run prints the document as it stood when 打印 was pressed: a unit handed over while pages
// go out reaches the window once the last one is out, and the fields then show it.
void TestPrintingWindowPrint::handOverDuringARunWaitsForItsEnd()
{
    Fixture f;
    PrintingWindow *w = f.open();
    f.stageUnits(w);
    // 打印所有勾选单位 in the unit list while the run goes: its series is staged at once, its
    // hand-over waits for the run.
    PrintingHandOver next = f.handOver;
    next.origin = HandOverOrigin::UnitBatch;
    next.counterparty.name = QStringLiteral("XRAY");
    next.customerNumber = QStringLiteral("S00002");
    next.printCount = 2;
    QStringList duringRun;
    QObject::connect(&PrintingJob(), &PrintJob::pagePrinted, w, [&](qint64 record) {
        if (record == 1) {
            TempSeriesWriter writer(TempDatabasePath(), {QStringLiteral("1")});
            writer.add(1, {QStringLiteral("XRAY")});
            writer.add(2, {QStringLiteral("YANKEE")});
            writer.commit();
            w->takeHandOver(next, HandOverFill::Refill);
        }
        duringRun << w->session().handOver().customerNumber;
    });
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    const QStringList names{"ALPHA", "BRAVO", "CHARLIE", "XRAY", "YANKEE"};
    QCOMPARE(f.pageNamesOf(names), QStringList({"ALPHA", "BRAVO", "CHARLIE"}));
    QCOMPARE(duringRun, QStringList({"S00001", "S00001", "S00001"}));
    QCOMPARE(f.stored(Serial), QStringLiteral("No.0012"));
    QTRY_COMPARE(w->session().handOver().customerNumber, QStringLiteral("S00002"));
    QTRY_COMPARE(w->renderDocument().values.value(Name), QStringLiteral("XRAY"));
    // The batch handed over meanwhile is the next 打印's.
    QObject::disconnect(&PrintingJob(), &PrintJob::pagePrinted, w, nullptr);
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    QCOMPARE(f.pageNamesOf(names), QStringList({"XRAY", "YANKEE"}));
}

// 打印所有勾选单位 in the unit list while 确定打印吗？ waits: the run is under way from its question
// on, so the batch staged then is the next run's, whole, after this run printed its own series.
void TestPrintingWindowPrint::handOverAtTheQuestionWaitsForTheRun_data()
{
    QTest::addColumn<bool>("sheet"); // the run's series: a sheet's rows, else a batch of units
    QTest::newRow("a sheet's rows") << true;
    QTest::newRow("a batch of units") << false;
}

void TestPrintingWindowPrint::handOverAtTheQuestionWaitsForTheRun()
{
    QFETCH(bool, sheet);
    // Answers 确定打印吗？ once the unit list has staged and handed over its batch.
    class HandOverAtQuestion : public ScriptedUi {
    public:
        std::function<void()> meanwhile;
        MsgResult message(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) override
        {
            if (text == ConfirmPrintMessage && meanwhile)
                std::exchange(meanwhile, {})();
            return ScriptedUi::message(text, title, buttons, icon);
        }
    };
    Fixture f;
    auto scripted = std::make_unique<HandOverAtQuestion>();
    HandOverAtQuestion &ui = *scripted;
    setUi(std::move(scripted));
    PrintingWindow *w = f.open();
    PrintingHandOver next = f.handOver;
    next.origin = HandOverOrigin::UnitBatch;
    next.counterparty.name = QStringLiteral("XRAY");
    next.customerNumber = QStringLiteral("S00002");
    next.printCount = 2;
    ui.meanwhile = [&] {
        TempSeriesWriter writer(TempDatabasePath(), {QStringLiteral("1")});
        writer.add(1, {QStringLiteral("XRAY")});
        writer.add(2, {QStringLiteral("YANKEE")});
        writer.commit();
        w->takeHandOver(next, HandOverFill::Refill);
        // Nothing of it reaches the window before the run.
        QCOMPARE(w->session().handOver().customerNumber, QStringLiteral("S00001"));
    };
    if (sheet) {
        f.importSheet(w, f.sheet({"ALPHA", "BRAVO", "CHARLIE"}));
    } else {
        f.stageUnits(w);
        child<QPushButton>(w, QStringLiteral("Command4"))->click();
    }
    QVERIFY(!ui.meanwhile);
    QCOMPARE(ui.lastMessage(), QStringLiteral("操作完成！"));
    const QStringList names{"ALPHA", "BRAVO", "CHARLIE", "XRAY", "YANKEE"};
    QCOMPARE(f.pageNamesOf(names), QStringList({"ALPHA", "BRAVO", "CHARLIE"}));
    QTRY_COMPARE(w->renderDocument().values.value(Name), QStringLiteral("XRAY"));
    QCOMPARE(w->session().handOver().printCount, 2);
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(ui.lastMessage(), QStringLiteral("操作完成！"));
    QCOMPARE(f.pageNamesOf(names), QStringList({"XRAY", "YANKEE"}));
}

// After a template that is missing or fails to load, 打印 and 打印预览 print nothing: no
// question, no page, no run, and the name is not kept as the document to open next time.
void TestPrintingWindowPrint::missingTemplatePrintsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("missing") << "不存在" << false;
    QTest::newRow("fails to load") << "坏单" << true;
}

void TestPrintingWindowPrint::missingTemplatePrintsNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, damaged);
    Fixture f;
    if (damaged) {
        QFile file(TemplatePathFor(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC"), kDocument);
    PrintingWindow *w = f.open();
    w->setDocumentName(name);
    QVERIFY(QTest::qWaitFor([w] { return w->templateReady(); }, 5000));
    QVERIFY(!f.ui().prompts.isEmpty()); // the load said why
    f.ui().prompts.clear();

    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    child<QAction>(w, QStringLiteral("LMDY"))->trigger();
    QCOMPARE(f.ui().messageTexts(), QStringList({NoDocumentMessage, NoDocumentMessage}));
    child<QPushButton>(w, QStringLiteral("Command1"))->click();
    QTest::qWait(50);
    for (QWidget *t : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<PreviewWindow *>(t) && t->isVisible()));
    QCOMPARE(f.ui().prompts.size(), 2);
    QVERIFY(!QFile::exists(f.pdf));
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC")), kDocument);
    QVERIFY(w->isEnabled());
}

// An open window after a batch hand-over with no ticked unit: 打印 prints nothing and says so.
void TestPrintingWindowPrint::emptyBatchPrintsNothing()
{
    Fixture f;
    PrintingWindow *w = f.open();
    w->session().handOver().printCount = 0;
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().messageTexts(), QStringList{NothingToPrintMessage});
    QVERIFY(!QFile::exists(f.pdf));
    QCOMPARE(w->renderDocument().values.value(Serial), QStringLiteral("No.0009"));
    QVERIFY(w->isEnabled());
}

// A command that fails with a data error, from a menu item or a button, shows the standard
// failure message; the window stays usable and prints afterwards.
void TestPrintingWindowPrint::failingCommandLeavesTheWindowUsable_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("control");
    QTest::newRow("menu item 打印记录") << "LM_DYJL";
    QTest::newRow("button beside 己方单位") << "Command6";
    // clang-format on
}

void TestPrintingWindowPrint::failingCommandLeavesTheWindowUsable()
{
    QFETCH(QString, control);
    Fixture f;
    PrintingWindow *w = f.open();
    // What the command reads is gone while it runs: Record.mdb for the records, the own units'
    // table for their editor.
    const QString records = RecordDatabasePath();
    QVERIFY(QFile::rename(records, records + QStringLiteral(".away")));
    execOn(dataMdb(), QStringLiteral("alter table ZJDW rename to ZJDW_away"));
    if (auto *button = w->findChild<QPushButton *>(control))
        button->click();
    else {
        // As a user does: the menu opens before its item is chosen.
        auto *action = child<QAction>(w, control);
        emit qobject_cast<QMenu *>(action->parent())->aboutToShow();
        action->trigger();
    }
    QVERIFY(QFile::rename(records + QStringLiteral(".away"), records));
    execOn(dataMdb(), QStringLiteral("alter table ZJDW_away rename to ZJDW"));
    for (QWidget *browser : QApplication::topLevelWidgets())
        if (browser->objectName() == QLatin1String("FormDYJL"))
            browser->deleteLater();
    // The browser reports its own failure to read; the editor's goes to the window's handler.
    const QString failure =
        control == u"LM_DYJL"
            ? FailureText(DbErrorNumber::FileNotFound, QStringLiteral("找不到文件 '%1'。").arg(records),
                          QStringLiteral("操作失败"))
            : FailureText(-2147217899, QStringLiteral("no such table: ZJDW"), // SQLite's statement error
                          QStringLiteral("操作失败！"));
    QCOMPARE(f.ui().messageTexts(), QStringList{failure});
    QVERIFY(w->isVisible() && w->isEnabled());
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    QCOMPARE(pdfPageCount(f.pdf), 1);
}

void TestPrintingWindowPrint::saveRecordFromTheMenu()
{
    Fixture f;
    PrintingWindow *w = f.open();
    child<QAction>(w, QStringLiteral("LMBC"))->trigger();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("已保存至打印记录！"));
    QCOMPARE(f.ui().prompts.last().icon, MsgIcon::Exclamation);
    QVERIFY(!QFile::exists(f.pdf)); // it does not print
}

void TestPrintingWindowPrint::previewShowsTheDocumentAndPrints()
{
    Fixture f;
    PrintingWindow *w = f.open();
    child<QPushButton>(w, QStringLiteral("Command1"))->click();
    PreviewWindow *preview = nullptr;
    auto shownPreview = [] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<PreviewWindow *>(t); p && p->isVisible())
                return p;
        return static_cast<PreviewWindow *>(nullptr);
    };
    QTRY_VERIFY((preview = shownPreview()));
    QVERIFY(!preview->page().failed());
    const QString shot = qEnvironmentVariable("RZ_WINDOW_PREVIEW_SHOT");
    if (!shot.isEmpty())
        preview->grab().save(shot);
    child<QAction>(preview->popupMenu(), QStringLiteral("LMYLDY"))->trigger();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    QCOMPARE(pdfPageCount(f.pdf), 1);
}

// The preview is the window's own: it does not outlive the window, whose 打印 it would ask for.
void TestPrintingWindowPrint::previewClosesWithItsWindow()
{
    Fixture f;
    PrintingWindow *w = f.open();
    w->previewDocument();
    QPointer<PreviewWindow> preview;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PreviewWindow *>(t); p && p->isVisible())
            preview = p;
    QVERIFY(preview);
    QVERIFY(w->close());
    QTRY_VERIFY(!preview);
    QVERIFY(f.ui().prompts.isEmpty());
}

void TestPrintingWindowPrint::optionsDialogUpdatesTheWindow()
{
    Fixture f;
    PrintingWindow *w = f.open();
    child<QAction>(w, QStringLiteral("LM_SHEZHI"))->trigger();
    auto *dialog = w->findChild<PrintOptionsDialog *>(QStringLiteral("FormPRTset"));
    QVERIFY(dialog && dialog->isVisible());
    child<QComboBox>(dialog, QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("最好"));
    child<QPushButton>(dialog, QStringLiteral("Command1"))->click();
    QCOMPARE(w->session().options().printer.PRTmod, QStringLiteral("最好"));
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DYZL")), QStringLiteral("最好"));
}

// The formats chosen under 大写格式设置 take effect on the document open in the window, not
// only on the next one.
void TestPrintingWindowPrint::capitalsFormatsReachTheOpenDocument()
{
    Fixture f;
    TemplateDocument cheque;
    cheque.header.WH = QStringLiteral("230");
    cheque.header.HT = QStringLiteral("127");
    addKind(cheque, 1, QStringLiteral("金额_大写"));
    addKind(cheque, 2, QStringLiteral("月_大写"));
    writeTemplate(QStringLiteral("支票"), cheque);
    PrintingWindow *w = f.open();
    w->setDocumentName(QStringLiteral("支票"));
    QTRY_VERIFY(w->templateReady());
    child<QLineEdit>(w, QStringLiteral("Text4"))->setText(QStringLiteral("2009-03-28"));
    w->session().dateChange();
    w->setAmountText(QStringLiteral("107000.53"));
    QCOMPARE(w->session().document().field(1)->value, QStringLiteral("壹拾万柒仟圆伍角叁分"));
    QCOMPARE(w->session().document().field(2)->value, QStringLiteral("零叁"));

    child<QAction>(w, QStringLiteral("LM_SHEZHI"))->trigger();
    auto *dialog = w->findChild<PrintOptionsDialog *>(QStringLiteral("FormPRTset"));
    QVERIFY(dialog);
    child<QRadioButton>(dialog, QStringLiteral("Option2_1"))->setChecked(true); // 金额 格式二
    child<QRadioButton>(dialog, QStringLiteral("Option2_3"))->setChecked(true); // 月 格式二
    child<QPushButton>(dialog, QStringLiteral("Command1"))->click();
    QCOMPARE(w->session().options().MoneyCAP, AmountCapitalsFormat::Format2);
    QCOMPARE(w->session().document().field(1)->value, QStringLiteral("壹拾万零柒仟圆零伍角叁分"));
    QCOMPARE(w->session().document().field(2)->value, QStringLiteral("叁"));
}

// 确定 brings the open document into the new capitals formats at once, and writes the printer
// into the template of the document shown at that moment.
void TestPrintingWindowPrint::optionsApplyToTheDocumentShownAtOk()
{
    Fixture f;
    TemplateDocument cheque;
    cheque.header.WH = QStringLiteral("175");
    cheque.header.HT = QStringLiteral("80");
    addKind(cheque, 1, kinds::AmountCapitals);
    addKind(cheque, 2, QStringLiteral("月_大写"));
    const QString chequePath = writeTemplate(QStringLiteral("支票"), cheque);
    PrintingWindow *w = f.open();
    w->setAmountText(QStringLiteral("1208.79"));
    child<QAction>(w, QStringLiteral("LM_SHEZHI"))->trigger();
    auto *dialog = w->findChild<PrintOptionsDialog *>(QStringLiteral("FormPRTset"));
    QVERIFY(dialog);
    w->setDocumentName(QStringLiteral("支票"));
    QTRY_VERIFY(w->templateReady());
    child<QLineEdit>(w, QStringLiteral("Text4"))->setText(QStringLiteral("2026-03-05"));
    w->session().dateChange();
    QCOMPARE(w->renderDocument().values.value(1), QStringLiteral("壹仟贰佰零捌圆柒角玖分"));
    QCOMPARE(w->renderDocument().values.value(2), QStringLiteral("零叁"));

    child<QRadioButton>(dialog, QStringLiteral("Option2_4"))->setChecked(true); // 格式三
    child<QRadioButton>(dialog, QStringLiteral("Option2_3"))->setChecked(true); // month format 2
    child<QComboBox>(dialog, QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("最好"));
    child<QPushButton>(dialog, QStringLiteral("Command1"))->click();
    QCOMPARE(w->renderDocument().values.value(1), QStringLiteral("壹仟贰佰零捌元柒角玖分"));
    QCOMPARE(w->renderDocument().values.value(2), QStringLiteral("叁"));
    auto quality = [](const QString &path) {
        std::unique_ptr<SqlConnection> conn = SqlConnection::open(path);
        SqlStatement st(*conn, QStringLiteral("SELECT PRTmod FROM TT WHERE xh = '0001'"));
        return st.step() ? st.text(0) : QStringLiteral("<no row>");
    };
    QCOMPARE(quality(chequePath), QStringLiteral("最好"));
    QVERIFY(quality(TemplatePathFor(kDocument)) != QStringLiteral("最好"));
}

// A copies text the job refuses: the job's information box, and the focus back in the box.
void TestPrintingWindowPrint::copiesRefusalReturnsToTheCopiesBox()
{
    Fixture f;
    PrintingWindow *w = f.open();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *copies = child<QLineEdit>(w, QStringLiteral("Text1"));
    copies->setText(QStringLiteral("0"));
    child<QLineEdit>(w, QStringLiteral("Text5"))->setFocus();
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().messageTexts(), QStringList{CopiesRefusedMessage});
    QCOMPARE(f.ui().prompts.last().icon, MsgIcon::Information);
    QCOMPARE(f.ui().prompts.last().title, QStringLiteral("提示"));
    QTRY_COMPARE(QApplication::focusWidget(), copies);
    QCOMPARE(copies->selectedText(), QStringLiteral("0"));
    QVERIFY(!QFile::exists(f.pdf));
}

// A page whose drawing fails says so with the information box before the preview shows.
void TestPrintingWindowPrint::previewFailureShowsWhileItLoads()
{
    Fixture f;
    TemplateDocument broken;
    broken.header.WH = QStringLiteral("230");
    broken.header.HT = QStringLiteral("127");
    addKind(broken, 1, kinds::InputBox).JJ = QStringLiteral("4x");
    remember(writeTemplate(QStringLiteral("坏单"), broken), 1, QStringLiteral("123"));
    PrintingWindow *w = f.open();
    w->setDocumentName(QStringLiteral("坏单"));
    QTRY_VERIFY(w->templateReady());
    f.ui().prompts.clear();
    child<QPushButton>(w, QStringLiteral("Command1"))->click();
    QCOMPARE(f.ui().prompts.size(), 1);
    QVERIFY2(f.ui().lastMessage().startsWith(QStringLiteral("错误13:")), qPrintable(f.ui().lastMessage()));
    QVERIFY(f.ui().lastMessage().endsWith(QStringLiteral("\n操作失败！")));
    QCOMPARE(f.ui().prompts.last().icon, MsgIcon::Information);
    QCOMPARE(f.ui().prompts.last().title, QStringLiteral("提示"));
    QList<QPointer<PreviewWindow>> previews;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PreviewWindow *>(top))
            previews << p;
    for (const QPointer<PreviewWindow> &p : previews)
        delete p.data();
}

// Five rows print five documents in one run, row 1 in the window when it starts; afterwards
// the window is back to one document, showing row 1.
void TestPrintingWindowPrint::importedSheetPrintsEveryRow()
{
    Fixture f;
    PrintingWindow *w = f.open();
    const QStringList names{"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"};
    auto *nameBox = child<QPlainTextEdit>(w, QStringLiteral("Text2_%1").arg(Name));
    QStringList atStart;
    const QMetaObject::Connection started = QObject::connect(&PrintingJob(), &PrintJob::runStarted, w, [&] {
        atStart << w->renderDocument().values.value(Name) << nameBox->toPlainText();
    });
    f.importSheet(w, f.sheet(names));
    QObject::disconnect(started);

    QCOMPARE(f.ui().prompts.first().kind, QStringLiteral("open"));
    QCOMPARE(f.ui().prompts.first().title, QStringLiteral("选择打印数据文件"));
    QCOMPARE(f.ui().messageTexts(), QStringList({ConfirmPrintMessage, QStringLiteral("操作完成！")}));
    QCOMPARE(atStart, QStringList({"ALPHA", "ALPHA"}));
    QCOMPARE(pdfPageCount(f.pdf), 5);
    QCOMPARE(f.pageNamesOf(names), names);
    QCOMPARE(f.pageNamesOf({"No.0009", "No.0013"}), QStringList({"No.0009", "No.0013"}));
    QCOMPARE(w->session().handOver().printCount, 1);
    QVERIFY(!w->session().series().sheetRowsStaged && !w->session().series().importPrinting);
    QCOMPARE(nameBox->toPlainText(), QStringLiteral("ALPHA"));
    QVERIFY(w->isEnabled());
}

// A sheet without documents, a cancelled dialog, an unreadable file and a sheet past the text an
// import stages print nothing; the batch staged before stays whole and prints every unit at the
// next 打印.
void TestPrintingWindowPrint::importWithoutDocumentsKeepsTheBatch_data()
{
    QTest::addColumn<QByteArray>("file"); // "" = the dialog is cancelled
    QTest::addColumn<bool>("failure");
    QTest::addColumn<QString>("saying");  // in the failure's message
    QTest::addColumn<int>("inputFields"); // the template's beyond the waybill's
    QTest::newRow("headings only") << QByteArray("序号,名称,编号,备注\n") << false << QString() << 0;
    QTest::newRow("row 2 empty in A, C, E") << QByteArray("h\n,ALPHA,,x\n9,ZULU,,x\n") << false << QString() << 0;
    QTest::newRow("cancelled") << QByteArray() << false << QString() << 0;
    QTest::newRow("unreadable") << QByteArray("PK\x03\x04 not a workbook") << true << QString() << 0;
    // Rows of one figure on a template of 603 fields: each row staged holds a column for every
    // field, past what an import stages before the end.
    QTest::newRow("past what an import stages")
        << QByteArray("1\n").repeated(140000) << true
        << QStringLiteral("行要导入的数据在临时文件中已超过 %1 MB）").arg(kStagedSheetBytesLimit >> 20) << 600;
}

void TestPrintingWindowPrint::importWithoutDocumentsKeepsTheBatch()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, failure);
    QFETCH(QString, saying);
    QFETCH(int, inputFields);
    Fixture f;
    if (inputFields)
        waybillTemplate(inputFields);
    PrintingWindow *w = f.open();
    f.stageUnits(w);
    const bool workbook = file.startsWith("PK");
    const QString name = workbook ? QStringLiteral("data.xlsx") : QStringLiteral("data.csv");
    f.importSheet(w, file.isEmpty() ? std::nullopt : std::optional(f.writeFile(name, file)));
    if (failure) {
        QCOMPARE(f.ui().messageTexts().size(), 1);
        const ScriptedUi::Prompt shown = f.ui().prompts.last();
        QVERIFY2(QRegularExpression(QStringLiteral("^错误\\d+:.+\n操作失败$")).match(shown.text).hasMatch(),
                 qPrintable(shown.text));
        QVERIFY2(shown.text.contains(saying), qPrintable(shown.text));
        QCOMPARE(shown.icon, MsgIcon::Information);
        QCOMPARE(shown.title, QStringLiteral("提示"));
    } else {
        QCOMPARE(f.ui().messageTexts(), QStringList());
    }
    QVERIFY(!QFile::exists(f.pdf));
    QCOMPARE(w->session().handOver().printCount, 3);
    QVERIFY(!w->session().series().sheetRowsStaged && !w->session().series().importPrinting);
    QCOMPARE(w->renderDocument().values.value(Name), QStringLiteral("ALPHA"));

    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    QCOMPARE(f.pageNamesOf({"ALPHA", "BRAVO", "CHARLIE", "ZULU"}), QStringList({"ALPHA", "BRAVO", "CHARLIE"}));
}

// 取消 at "确定打印吗？" after an import ends it: a batch of units handed over later prints all
// of its documents, in the units' layout.
void TestPrintingWindowPrint::declinedImportLeavesLaterBatchesWhole()
{
    Fixture f;
    PrintingWindow *w = f.open();
    f.ui().messageAnswers << MsgResult::Cancel;
    f.importSheet(w, f.sheet({"ROW1", "ROW2", "ROW3", "ROW4", "ROW5"}));
    QCOMPARE(f.ui().messageTexts(), QStringList{ConfirmPrintMessage});
    QVERIFY(!QFile::exists(f.pdf));
    QCOMPARE(w->session().handOver().printCount, 1);
    QVERIFY(!w->session().series().sheetRowsStaged && !w->session().series().importPrinting);

    f.stageUnits(w);
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    QCOMPARE(pdfPageCount(f.pdf), 3);
    QCOMPARE(f.pageNamesOf({"ALPHA", "BRAVO", "CHARLIE", "ROW1"}), QStringList({"ALPHA", "BRAVO", "CHARLIE"}));
}

RZ_WIDGET_TEST_MAIN(TestPrintingWindowPrint)
#include "tst_printing_window_print.moc"
