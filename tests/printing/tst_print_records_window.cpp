// The print records browser driven offscreen through its named controls: the opening, the
// search, delete and tick buttons, sorting, the settings it keeps, and the reprint into the
// printing window.
#include "rz_widget_test.h"
#include "print_records_fixture.h"
#include "printing_fixture.h"

#include "platform/program_folder.h"
#include "print/printer/print_job.h"
#include "platform/sheet_reader.h"
#include "platform/desktop_opener.h"
#include "platform/install_settings.h"
#include "printing/print_record_list_model.h"
#include "printing/ui/print_records_window.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"
#include "shared/ini_settings.h"
#include "document/field_kinds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace rz;
using namespace rz::test;

namespace {

// The only document the fixture writes a template for; its three records are the ones the search,
// delete, sort and reprint tests act on.
const QString kWaybill = QStringLiteral("快递单");
const QString kReceipt = QStringLiteral("收据"); // listed first, and without a template

// Field ids of the waybill template, starting at 1; the reprint test finds the printing window's
// controls by these ids, as Text2_<id>, Check1_<id> and Combo4_<id>.
enum : int { Input = 1, Tick, Choice, Spaced, Contact };

// Each instance gets a fresh program folder with a scripted UI, one printer, two documents and
// four print records. Its destructor deletes any browser or printing window still open, so the
// next test's Show calls build new windows instead of returning old ones.
class BrowserFixture {
public:
    // Declared first, so it is built before the other members and destroyed after them. The
    // destructor body deletes the windows while the folder still exists.
    TempProgramFolder folder;
    PrintingHandOver handOver; // the unit S00001, as the unit list hands it over
    QList<qint64> waybills;    // 1: 2010-06-02 远方, 2: 2010-07-15 北京, 3: 2011-01-01 远方

    BrowserFixture()
    {
        installScriptedUi();
        // The printing window later reads the installed and current printer through these hooks.
        // The fixed 9:07 clock makes any time it takes the same in every run.
        PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
        PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("RZ-PDF"); };
        PrintingSystemHooks().clock = [] { return QTime(9, 7); };
        seedUnits(kWaybill);
        handOver = setCounterparty();
        // ID -1 puts the receipt ahead of the seeded documents in Combo1, which the first test
        // expects in ID order. No template is ever written for it.
        execOn(dataMdb(), QStringLiteral("insert into djlb (ID, MC) values (-1, ?)"), {kReceipt});

        TemplateDocument doc;
        doc.header.WH = QStringLiteral("230");
        doc.header.HT = QStringLiteral("127");
        addKind(doc, Input, kinds::InputBox);
        addKind(doc, Tick, kinds::TickOption);
        addKind(doc, Choice, kinds::ChoiceList);
        addKind(doc, Spaced, kinds::AmountCapitals).JJ = QStringLiteral("5");
        addKind(doc, Contact, QStringLiteral("联系人_对方"));
        const QString path = writeTemplate(kWaybill, doc);
        // The choice list holds only 甲, so record 1's 不在列表中 checks that a reprint can show a value
        // the list lacks.
        addListItem(path, Choice, QStringLiteral("甲"));

        // Builds one record from UTF-8 literals. texts maps a field id to the text printed in that
        // field; records without texts leave the map empty.
        auto row = [](const char *date, const QString &document, const char *unit, const char *contact,
                      const char *amount, QMap<int, QString> texts = {}) {
            RecordRow r;
            r.date = QString::fromUtf8(date);
            r.document = document;
            r.unit = QString::fromUtf8(unit);
            r.contact = QString::fromUtf8(contact);
            r.amount = QString::fromUtf8(amount);
            r.texts = std::move(texts);
            return r;
        };
        // The returned numbers are in insertion order, 1, 2 and 3. Record 1 has a text for every
        // field kind, for the reprint test. Records 2 and 3 differ only in date, unit and amount,
        // which the searches and sorting use.
        waybills = insertRecords({row("2010-06-02", kWaybill, "远方贸易公司", "李四", "1234.6",
                                      {{Input, QStringLiteral("印过的文字")},
                                       {Tick, QStringLiteral("√")},
                                       {Choice, QStringLiteral("不在列表中")},
                                       {Spaced, QStringLiteral("壹贰叁肆陆零")},
                                       {Contact, QStringLiteral("李四")}}),
                                  row("2010-07-15", kWaybill, "北京饭店", "王五", "12"),
                                  row("2011-01-01", kWaybill, "远方物流", "赵六", "7")},
                                 Contact);
        // The receipt's only record is number 4. It is the single row the browser lists when it
        // opens on the receipt.
        insertRecords({row("2012-01-01", kReceipt, "收据单位", "钱七", "1")}, Contact);
    }
    ~BrowserFixture()
    {
        // Both getters give null when no window is open, and deleting null does nothing, so tests
        // that never open a window end cleanly.
        delete OpenPrintRecordsBrowser();
        delete OpenPrintingWindow();
    }
    // The cast holds only because installScriptedUi in the constructor made the scripted object
    // the global ui.
    ScriptedUi &ui() { return static_cast<ScriptedUi &>(rz::ui()); }

    PrintRecordsWindow *open() { return ShowPrintRecordsBrowser(); }
};

// Joins textAt(r, 1) of each row with commas, in the model's row order. The tests compare it with
// record numbers; for example, "3,2,1" is the three waybills, newest date first.
QString listed(PrintRecordsWindow *w)
{
    QStringList out;
    for (int r = 0; r < w->model()->rowCount(); ++r)
        out << w->model()->textAt(r, 1);
    return out.join(u',');
}

// setCurrentIndex alone never emits textActivated, which Qt emits only for a user's choice, so the
// emit is what runs the window's handler. A name that is not listed gives index -1, which clears
// the box.
void pickDocument(PrintRecordsWindow *w, const QString &name)
{
    auto *box = child<QComboBox>(w, QStringLiteral("Combo1"));
    box->setCurrentIndex(box->findText(name));
    emit box->textActivated(name); // as a click on the item
}

} // namespace

// Each slot builds its own BrowserFixture, so no test sees another's records, ini values or
// windows.
class TestPrintRecordsWindow : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheFirstDocument();
    void searchFromTheBoxes();
    void deleteAsksAndListsAllAgain();
    void headerClickSortsAndMarks();
    void settingsKeptInSectionRecord();
    void reprintPutsTheRecordBack();
    void reprintOfADocumentWithoutTemplate();
    void noReprintWhilePrinting();
    void openedFromThePrintingWindow();
    void exportTakesTheShownSearch();
    void exportRefusalsAndWarning();
    void helpClosesWithTheMakersContact();
    void exportFailureIsReported();
    void screenshot();
};

void TestPrintRecordsWindow::opensOnTheFirstDocument()
{
    BrowserFixture f;
    PrintRecordsWindow *w = f.open();
    QCOMPARE(w->objectName(), QStringLiteral("FormDYJL"));
    QVERIFY(w->isVisible());
    auto *documents = child<QComboBox>(w, QStringLiteral("Combo1"));
    QStringList names;
    for (int i = 0; i < documents->count(); ++i)
        names << documents->itemText(i);
    QCOMPARE(names, (QStringList{kReceipt, kWaybill, QStringLiteral("支票")})); // by ID
    QCOMPARE(w->documentName(), kReceipt);
    auto *categories = child<QComboBox>(w, QStringLiteral("comXM"));
    QCOMPARE(categories->count(), 3);
    QCOMPARE(w->categoryText(), QStringLiteral("打印日期"));
    QCOMPARE(w->model()->rowCount(), 1);
    QCOMPARE(w->statusText(), QStringLiteral(" 共有 1 条记录被找到！"));
    // With nothing stored under section Record, all six columns start at 500.
    for (int k = 1; k <= 6; ++k)
        QCOMPARE(w->columnWidth(k).value(), 500.0);
    QVERIFY(!child<QCheckBox>(w, QStringLiteral("Check1"))->isChecked());
    QVERIFY(!child<QWidget>(w, QStringLiteral("picLOAD"))->isVisible());
    QVERIFY(f.ui().prompts.isEmpty());
    QCOMPARE(ShowPrintRecordsBrowser(), w); // one browser at a time
}

void TestPrintRecordsWindow::searchFromTheBoxes()
{
    BrowserFixture f;
    PrintRecordsWindow *w = f.open();
    pickDocument(w, kWaybill);
    // Waybills are listed by date, newest first: record 3 of 2011, then 2, then 1.
    QCOMPARE(listed(w), QStringLiteral("3,2,1"));

    auto *category = child<QComboBox>(w, QStringLiteral("comXM"));
    auto *text = child<QLineEdit>(w, QStringLiteral("txtCZ"));
    category->setCurrentText(QStringLiteral("单位名称"));
    text->setText(QStringLiteral("远方"));
    child<QPushButton>(w, QStringLiteral("cmdCZ"))->click();
    // 单位名称 with 远方 keeps the two units whose names hold 远方, records 3 and 1; 北京饭店 drops out.
    QCOMPARE(listed(w), QStringLiteral("3,1"));
    QCOMPARE(w->statusText(), QStringLiteral(" 共有 2 条记录被找到！"));

    // Enter in the search box searches too; a category alone lists everything, the text stays.
    category->setCurrentText(QString());
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(listed(w), QStringLiteral("3,2,1"));
    QCOMPARE(text->text(), QStringLiteral("远方"));

    // Picking a document runs the search with the category and text as they are.
    category->setCurrentText(QStringLiteral("打印日期"));
    text->setText(QStringLiteral("2012"));
    pickDocument(w, kReceipt);
    // 打印日期 with 2012 on the receipt keeps record 4, dated 2012-01-01.
    QCOMPARE(listed(w), QStringLiteral("4"));

    // 全部 empties the search text.
    child<QPushButton>(w, QStringLiteral("cmdQC"))->click();
    QCOMPARE(text->text(), QString());
    QCOMPARE(listed(w), QStringLiteral("4"));
}

void TestPrintRecordsWindow::deleteAsksAndListsAllAgain()
{
    BrowserFixture f;
    PrintRecordsWindow *w = f.open();
    pickDocument(w, kWaybill);
    auto *text = child<QLineEdit>(w, QStringLiteral("txtCZ"));
    child<QComboBox>(w, QStringLiteral("comXM"))->setCurrentText(QStringLiteral("单位名称"));
    text->setText(QStringLiteral("远方"));
    child<QPushButton>(w, QStringLiteral("cmdCZ"))->click();
    QCOMPARE(listed(w), QStringLiteral("3,1"));
    // Row 1 of the list "3,1" is record 1, so record 1 is the only one ticked.
    w->model()->setTicked(1, true);

    // Cancel deletes nothing.
    f.ui().messageAnswers = {MsgResult::Cancel};
    child<QPushButton>(w, QStringLiteral("Command1"))->click();
    QCOMPARE(f.ui().messageTexts(), QStringList{QStringLiteral("确定将所有选中的记录删除吗？")});
    QCOMPARE(f.ui().prompts.last().buttons, MsgButtons::OkCancel);
    QCOMPARE(listed(w), QStringLiteral("3,1"));

    // OK deletes the ticked record and drops the search.
    f.ui().prompts.clear();
    child<QPushButton>(w, QStringLiteral("Command1"))->click();
    QCOMPARE(f.ui().messageTexts(),
             (QStringList{QStringLiteral("确定将所有选中的记录删除吗？"), QStringLiteral("操作完成!")}));
    QCOMPARE(text->text(), QString());
    // Record 1 is gone, the search text is emptied and every remaining waybill is listed again.
    QCOMPARE(listed(w), QStringLiteral("3,2"));

    // With nothing ticked the question is still asked and the list refreshed.
    f.ui().prompts.clear();
    child<QPushButton>(w, QStringLiteral("Command1"))->click();
    // The question and the completion message are both shown, even though no row is ticked.
    QCOMPARE(f.ui().prompts.size(), 2);
    QCOMPARE(listed(w), QStringLiteral("3,2"));

    // 全选 ticks every row.
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    // tickedNumbers follows list order, so record 3 comes before record 2.
    QCOMPARE(w->model()->tickedNumbers(), (QList<qint64>{3, 2}));
}

void TestPrintRecordsWindow::headerClickSortsAndMarks()
{
    BrowserFixture f;
    PrintRecordsWindow *w = f.open();
    pickDocument(w, kWaybill);
    QHeaderView *header = w->listView()->horizontalHeader();
    // A list starts ascending: the first click sorts descending.
    emit header->sectionClicked(3);
    // Record 3 comes first, then record 1, then record 2.
    QCOMPARE(listed(w), QStringLiteral("3,1,2")); // 远方物流, 远方贸易公司, 北京饭店
    QCOMPARE(w->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("▼单位名称"));
    emit header->sectionClicked(3);
    // The second click turns the order ascending, the exact reverse of the first click: 2, 1, 3.
    QCOMPARE(listed(w), QStringLiteral("2,1,3"));
    QCOMPARE(w->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("▲单位名称"));
    emit header->sectionClicked(1);
    // Clicking another column takes the arrow off column 3 and puts one on column 1. The test
    // checks only the end of column 1's header, not which arrow it carries.
    QCOMPARE(w->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("单位名称"));
    QVERIFY(w->model()->headerData(1, Qt::Horizontal).toString().endsWith(QStringLiteral("打印日期")));
}

void TestPrintRecordsWindow::settingsKeptInSectionRecord()
{
    BrowserFixture f;
    // These stored widths are read when the browser opens: 300 for column 1 and 800 for column 2.
    WriteIniValue(DataIniPath(), QStringLiteral("Record"), QStringLiteral("1"), QStringLiteral("300"));
    WriteIniValue(DataIniPath(), QStringLiteral("Record"), QStringLiteral("2"), QStringLiteral("800"));
    PrintRecordsWindow *w = f.open();
    // Column 1 opens at 500 rather than the stored 300, while column 2's stored 800 is taken as it
    // is.
    QCOMPARE(w->columnWidth(1).value(), 500.0);
    QCOMPARE(w->columnWidth(2).value(), 800.0);
    // The tick is written at once.
    child<QCheckBox>(w, QStringLiteral("Check1"))->click();
    QCOMPARE(ReadIniValue(DataIniPath(), QStringLiteral("Record"), QStringLiteral("Exit")), QStringLiteral("1"));
    // Set directly on the window; closing must write it back as "1500".
    w->setColumnWidth(3, Twips(1500));
    child<QPushButton>(w, QStringLiteral("Command3"))->click();
    // The browser is gone only after events run, so the check retries instead of testing straight
    // after the click.
    QTRY_VERIFY(!OpenPrintRecordsBrowser());
    // Closing writes back every column's current width, so column 1's 500 replaces the stored 300.
    QCOMPARE(ReadIniValue(DataIniPath(), QStringLiteral("Record"), QStringLiteral("1")), QStringLiteral("500"));
    QCOMPARE(ReadIniValue(DataIniPath(), QStringLiteral("Record"), QStringLiteral("2")), QStringLiteral("800"));
    QCOMPARE(ReadIniValue(DataIniPath(), QStringLiteral("Record"), QStringLiteral("3")), QStringLiteral("1500"));

    // A new browser reads the tick and column 3's width back from section Record.
    w = f.open();
    QVERIFY(child<QCheckBox>(w, QStringLiteral("Check1"))->isChecked());
    QCOMPARE(w->columnWidth(3).value(), 1500.0);
}

// A double click shows the printing window with the record's document and, once its template
// has loaded, the record's date, amount and texts; the handed-over unit is cleared.
void TestPrintRecordsWindow::reprintPutsTheRecordBack()
{
    BrowserFixture f;
    PrintingWindow *printing = ShowPrintingWindowFor(f.handOver);
    // The template loads asynchronously, so this waits up to 5 s before checking the document and
    // its contact field.
    QVERIFY(QTest::qWaitFor([printing] { return printing->templateReady(); }, 5000));
    QCOMPARE(printing->documentName(), kWaybill);
    QCOMPARE(printing->session().document().field(Contact)->value, QStringLiteral("李四")); // the unit handed over

    PrintRecordsWindow *w = f.open();
    // With this box ticked, the browser closes after a reprint, as the QTRY below expects.
    child<QCheckBox>(w, QStringLiteral("Check1"))->setChecked(true);
    pickDocument(w, kWaybill);
    const int row = w->model()->rowCount() - 1; // the oldest: record 1
    QCOMPARE(w->model()->numberAt(row), f.waybills.first());
    const QRect cell = w->listView()->visualRect(w->model()->index(row, 2));
    // The single click selects the row and the double click on the same point starts the reprint.
    // Any cell of the row would do; column 2 is used here.
    QTest::mouseClick(w->listView()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w->listView()->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(!OpenPrintRecordsBrowser()); // 重打后退出
    // After a reprint the hand-over names only the record: the unit number and its counterparty
    // are cleared, and the record's number is kept.
    QCOMPARE(printing->session().handOver().customerNumber, QString());
    QCOMPARE(printing->session().handOver().counterparty.name, QString());
    QCOMPARE(printing->session().handOver().reprint.recordNumber, f.waybills.first());

    auto *amount = child<QLineEdit>(printing, QStringLiteral("Text5"));
    // The record's 1234.6 appears as 1234.60 only after the template has reloaded and the record
    // has been applied, hence the wait.
    QVERIFY(QTest::qWaitFor([amount] { return amount->text() == QStringLiteral("1234.60"); }, 5000));
    QCOMPARE(child<QLineEdit>(printing, QStringLiteral("Text4"))->text(), QStringLiteral("2010-06-02"));
    const PrintingDocument &doc = printing->session().document();
    QCOMPARE(doc.field(Input)->value, QStringLiteral("印过的文字"));
    QCOMPARE(child<QPlainTextEdit>(printing, QStringLiteral("Text2_%1").arg(Input))->toPlainText(),
             QStringLiteral("印过的文字"));
    // The record printed √ in the tick field, so its check box is on.
    QVERIFY(child<QCheckBox>(printing, QStringLiteral("Check1_%1").arg(Tick))->isChecked());
    QCOMPARE(child<QComboBox>(printing, QStringLiteral("Combo4_%1").arg(Choice))->currentText(),
             QStringLiteral("不在列表中"));
    QCOMPARE(doc.field(Spaced)->value, QStringLiteral("壹贰叁肆陆零"));
    QCOMPARE(doc.field(Contact)->value, QStringLiteral("李四"));
    QVERIFY(f.ui().prompts.isEmpty());

    // A later refresh from the amount box fills the same six boxes.
    printing->session().moneyChange();
    // The capitals field keeps the record's six characters instead of being made again from the
    // amount.
    QCOMPARE(doc.field(Spaced)->value, QStringLiteral("壹贰叁肆陆零"));
}

// The record's document has no template: the printing window says so and fills nothing; the
// fields of the document it showed before are gone, never written with the record's texts.
void TestPrintRecordsWindow::reprintOfADocumentWithoutTemplate()
{
    BrowserFixture f;
    PrintingWindow *printing = ShowPrintingWindowFor(f.handOver);
    QVERIFY(QTest::qWaitFor([printing] { return printing->templateReady(); }, 5000));
    PrintRecordsWindow *w = f.open();
    QCOMPARE(w->documentName(), kReceipt);
    // Reprints row 0 of the list, record 4, without mouse input. The browser stays open because
    // Check1 was never ticked.
    w->reprintRow(0);
    QVERIFY(OpenPrintRecordsBrowser()); // 重打后退出 is not ticked
    // The messages arrive once the receipt's load fails: first the missing template, then one that
    // names the receipt.
    QVERIFY(QTest::qWaitFor([&f] { return f.ui().prompts.size() >= 2; }, 5000));
    QCOMPARE(f.ui().messageTexts().first(), QStringLiteral("未找到收据模板文件 ！"));
    QVERIFY(f.ui().messageTexts().at(1).contains(kReceipt));
    QVERIFY(!printing->session().hasPrintableDocument());
    QVERIFY(!printing->session().document().hasFields());
    // The amount box shows 0.00, not the record's amount of 1.
    QCOMPARE(child<QLineEdit>(printing, QStringLiteral("Text5"))->text(), QStringLiteral("0.00"));
}

// While a print run has the printing window, a double click changes neither its document nor the
// hand-over the run prints.
void TestPrintRecordsWindow::noReprintWhilePrinting()
{
    BrowserFixture f;
    PrintingWindow *printing = ShowPrintingWindowFor(f.handOver);
    QVERIFY(QTest::qWaitFor([printing] { return printing->templateReady(); }, 5000));
    // A print count of 3 and a disabled window stand for a run in progress; the checks below show
    // the reprint leaves both untouched.
    printing->session().handOver().printCount = 3;
    printing->setEnabled(false); // as the print command leaves it while pages go out
    PrintRecordsWindow *w = f.open();
    w->reprintRow(0);
    QCOMPARE(f.ui().messageTexts(), QStringList{RunBusyMessage});
    QCOMPARE(printing->session().handOver().printCount, qint64(3));
    QCOMPARE(printing->session().handOver().customerNumber, QStringLiteral("S00001"));
    // Waiting 400 ms gives any load the reprint might have queued time to show before the document
    // is checked.
    QTest::qWait(400);
    QCOMPARE(printing->documentName(), kWaybill);
    QVERIFY(printing->session().hasPrintableDocument());
}

void TestPrintRecordsWindow::openedFromThePrintingWindow()
{
    BrowserFixture f;
    SetPrintingWindowPrinters(nullptr);
    PrintingWindow *printing = ShowPrintingWindowFor(f.handOver);
    // The printing window's menu action opens the browser modelessly, so both windows stay usable.
    child<QAction>(printing, QStringLiteral("LM_DYJL"))->trigger();
    QVERIFY(OpenPrintRecordsBrowser());
    QVERIFY(OpenPrintRecordsBrowser()->isVisible());
    QVERIFY(!OpenPrintRecordsBrowser()->isModal());
}

// The export writes the records the list shows: a search text typed after the last 查找 does not
// count. The workbook opens with the desktop's program.
void TestPrintRecordsWindow::exportTakesTheShownSearch()
{
    BrowserFixture f;
    QStringList opened;
    // The opener is a global hook, so it is saved and put back for later tests.
    const auto keptOpener = DesktopFileOpener();
    DesktopFileOpener() = [&opened](const QString &path, const OpenedReport &report) {
        opened << path;
        // report(true) tells the window a program opened the file, so no message follows; the one
        // prompt is the save dialog.
        report(true);
    };
    PrintRecordsWindow *w = f.open();
    pickDocument(w, kWaybill);
    child<QComboBox>(w, QStringLiteral("comXM"))->setCurrentText(QStringLiteral("单位名称"));
    auto *text = child<QLineEdit>(w, QStringLiteral("txtCZ"));
    text->setText(QStringLiteral("远方"));
    child<QPushButton>(w, QStringLiteral("cmdCZ"))->click();
    text->setText(QStringLiteral("北京")); // typed, not searched
    const QString path = f.folder.file(QStringLiteral("导出"));
    // The save dialog's answer has no extension; the window adds .xlsx, as the opened path shows.
    f.ui().fileAnswers = {path};
    child<QPushButton>(w, QStringLiteral("Command2"))->click();
    DesktopFileOpener() = keptOpener;

    QCOMPARE(opened, QStringList{path + QStringLiteral(".xlsx")});
    QCOMPARE(f.ui().prompts.size(), 1);
    QCOMPARE(f.ui().prompts.first().kind, QStringLiteral("save"));
    QStringList units;
    auto reader = OpenSheet(opened.first());
    SheetRow row;
    // Rows 1 and 2 are not records. Column 5 of each later row holds the unit name, in the order
    // the list showed: record 3, then record 1.
    while (reader->next(row))
        if (row.number > 2)
            units << row.text(5);
    QCOMPARE(units, (QStringList{QStringLiteral("远方物流"), QStringLiteral("远方贸易公司")}));
    QVERIFY(!child<QWidget>(w, QStringLiteral("picLOAD"))->isVisible());
    QCOMPARE(w->progressBar()->value(), 0);
}

// Nothing selected: said, and no workbook. A document without template: warned, then exported.
void TestPrintRecordsWindow::exportRefusalsAndWarning()
{
    BrowserFixture f;
    const auto keptOpener = DesktopFileOpener();
    // report(false) says no program opened the workbook, which brings the message giving its path.
    DesktopFileOpener() = [](const QString &, const OpenedReport &report) { report(false); };
    PrintRecordsWindow *w = f.open();
    // 支票 has no records, so the export stops after one message, before any save dialog.
    pickDocument(w, QStringLiteral("支票"));
    child<QPushButton>(w, QStringLiteral("Command2"))->click();
    QCOMPARE(f.ui().messageTexts(), QStringList{QStringLiteral("没有可以导出的记录！")});
    QCOMPARE(f.ui().prompts.size(), 1);

    f.ui().prompts.clear();
    pickDocument(w, kReceipt);
    const QString path = f.folder.file(QStringLiteral("receipt.xlsx"));
    f.ui().fileAnswers = {path};
    child<QPushButton>(w, QStringLiteral("Command2"))->click();
    DesktopFileOpener() = keptOpener;
    // Three prompts: the missing-template warning, the save dialog and the path message.
    QCOMPARE(f.ui().prompts.size(), 3);
    QCOMPARE(f.ui().prompts[0].text, QStringLiteral("未找到收据模板文件 !\n将不能取得对应字段定义!"));
    QCOMPARE(f.ui().prompts[1].kind, QStringLiteral("save"));
    // No program opened it: the window says where it is.
    QCOMPARE(f.ui().prompts[2].text, QStringLiteral("打印记录已导出到:\n") + path);
    QVERIFY(QFile::exists(path));
}

// 说明 ends with the maker's web site and contact number, the same setting the about box reads.
void TestPrintRecordsWindow::helpClosesWithTheMakersContact()
{
    BrowserFixture f;
    // The help text reads these two install settings when 说明 is clicked, so they must be set
    // before the click.
    InstallSettings::setValue(QStringLiteral("MakerWebAddress"), QStringLiteral("www.maker.example"));
    InstallSettings::setValue(QStringLiteral("MakerContactNumber"), QStringLiteral("10086"));
    PrintRecordsWindow *w = f.open();
    child<QPushButton>(w, QStringLiteral("Command5"))->click();
    QVERIFY2(f.ui().lastMessage().endsWith(QStringLiteral("到我的网站：www.maker.example 或者QQ：10086留言。")),
             qPrintable(f.ui().lastMessage()));
    QCOMPARE(f.ui().prompts.last().icon, MsgIcon::Information);
}

// A workbook that cannot be written: the standard failure report, with the information icon.
void TestPrintRecordsWindow::exportFailureIsReported()
{
    BrowserFixture f;
    PrintRecordsWindow *w = f.open();
    pickDocument(w, kWaybill);
    // The file sits in a folder that does not exist, so writing the workbook fails.
    f.ui().fileAnswers = {f.folder.file(QStringLiteral("no such folder/records.xlsx"))};
    child<QPushButton>(w, QStringLiteral("Command2"))->click();
    QVERIFY2(f.ui().lastMessage().endsWith(QStringLiteral("\n操作失败")), qPrintable(f.ui().lastMessage()));
    QCOMPARE(f.ui().prompts.last().title, QStringLiteral("提示"));
    QCOMPARE(f.ui().prompts.last().icon, MsgIcon::Information);
}

void TestPrintRecordsWindow::screenshot()
{
    // Runs only when the variable names a file to write; otherwise the test is skipped.
    const QString shot = qEnvironmentVariable("RZ_RECORDS_WINDOW_SHOT");
    if (shot.isEmpty())
        QSKIP("RZ_RECORDS_WINDOW_SHOT names the picture to write");
    BrowserFixture f;
    PrintRecordsWindow *w = f.open();
    pickDocument(w, kWaybill);
    // Record 1 is ticked so that the picture shows a ticked row beside unticked ones.
    w->model()->setTicked(1, true);
    QVERIFY(w->grab().save(shot));
}

RZ_WIDGET_TEST_MAIN(TestPrintRecordsWindow)
#include "tst_print_records_window.moc"
