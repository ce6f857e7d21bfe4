// The printing window driven offscreen through its named controls: the opening with its
// defaults, the load of a template with every field kind, typing the amount and choosing list
// items, the refusals (missing template, bad name, no printer, no own unit), batch rows,
// requests and the clean-up on closing.
#include "rz_widget_test.h"
#include "printing_fixture.h"

#include "platform/program_folder.h"
#include "printing/printing_template_load.h"
#include "printing/ui/printing_page.h"
#include "printing/ui/printing_window.h"
#include "shared/date_pattern.h"
#include "shared/ini_settings.h"
#include "document/field_kinds.h"
#include "document/scratch_pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <map>

using namespace rz;
using namespace rz::test;

namespace {

// Checks the printing window end to end. Each test builds a WindowFixture, which installs the
// scripted UI, fixes the printer and clock hooks, seeds units and a counterparty, and writes the
// every-kind template. The test then opens a window and calls waitLoaded, because the template
// load finishes only after the window shows. Field text is read back from the boxes named
// Text2_<id> through fieldText and compared with the session's model. Tests that stub entries of
// the shared PrintingWindowCommands copy it first and put the copy back before comparing what ran.
QString fieldText(PrintingWindow *w, int id)
{
    return child<QPlainTextEdit>(w, QStringLiteral("Text2_") + QString::number(id))->toPlainText();
}

// Ids of the every-kind template.
enum : int {
    // OwnName is 1 and each later id is one more, so Input is 18, Choice 19, Tick 21, Picture 24
    // and Table 25. Control names such as Text2_18, Combo4_19 or Command5_19 carry these ids.
    OwnName = 1,
    OwnShort,
    OwnAccount,
    OtherName,
    OtherShort,
    OtherAccount,
    Remark,
    Ymd,
    English,
    Year,
    MonthCap,
    Hour,
    Minute,
    Yuan,
    Figures,
    Capitals,
    Spaced,
    Input,
    Choice,
    Purpose,
    Tick,
    Serial,
    Signature,
    Picture,
    Table
};

// Writes a template 230 by 127 with a background picture, an Author field at id 0 and one field
// for each id above. It then stores remembered values and list items against the template's path
// and returns that path. The fixture calls it for the usual document, so every test loads this
// layout.
QString everyKindTemplate(const QString &name)
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("230");
    doc.header.HT = QStringLiteral("127");
    doc.header.Pic = formPictureJpeg();
    addKind(doc, 0, kinds::Author);
    // Capitals and Spaced share one kind string; only the JJ value set below tells them apart.
    const std::pair<int, const char *> kindsById[] = {{OwnName, "单位名称_己方"},
                                                      {OwnShort, "单位简称_己方"},
                                                      {OwnAccount, "帐号_己方"},
                                                      {OtherName, "单位名称_对方"},
                                                      {OtherShort, "单位简称_对方"},
                                                      {OtherAccount, "帐号_对方"},
                                                      {Remark, "备注"},
                                                      {Ymd, "年-月-日_小写"},
                                                      {English, "日-月-年_英文"},
                                                      {Year, "年_大写"},
                                                      {MonthCap, "月_大写"},
                                                      {Hour, "时_小写"},
                                                      {Minute, "分_小写"},
                                                      {Yuan, "￥金额_小写"},
                                                      {Figures, "金额_小写"},
                                                      {Capitals, "金额_大写"},
                                                      {Spaced, "金额_大写"},
                                                      {Input, "输入框"},
                                                      {Choice, "选择列表"},
                                                      {Purpose, "款项用途"},
                                                      {Tick, "'√'选项"},
                                                      {Serial, "连续编号"},
                                                      {Signature, "发件人签名"},
                                                      {Picture, "图片"},
                                                      {Table, "多行表格"}};
    for (const auto &[id, kind] : kindsById)
        addKind(doc, id, QString::fromUtf8(kind));
    // The amount checks expect Spaced to show bare capital digits where Capitals spells out units.
    doc.fields[Spaced].JJ = QStringLiteral("5");
    doc.fields[Picture].Pic = formPictureJpeg(200, 100);
    // The formula names field 19, Choice: a Choice of 21 must give 42 in Input, and an emptied
    // Choice gives 0.
    doc.fields[Input].Formula = QStringLiteral("T19X*2");
    const QString path = writeTemplate(name, doc);
    // Remembered values are keyed by template path, so they can only be written after
    // writeTemplate returns it. On load, Input, Choice, Tick and Serial show them.
    remember(path, Input, QStringLiteral("记住的内容"));
    remember(path, Choice, QStringLiteral("乙"));
    remember(path, Tick, QStringLiteral("√"));
    remember(path, Serial, QStringLiteral("A009"));
    addListItem(path, Choice, QStringLiteral("甲"));
    addListItem(path, Choice, QStringLiteral("乙"));
    // No field has id 99, so this item must stay out of Choice, whose list the load check expects
    // to hold exactly the two items above.
    addListItem(path, 99, QStringLiteral("别的字段"));
    return path;
}

// The window is held by a QPointer, which turns null when the window is deleted. The destructor's
// delete is therefore a no-op after a test has closed or deleted the window itself.
class WindowFixture {
public:
    TempProgramFolder folder;
    QPointer<PrintingWindow> window;
    // The hand-over that open() passes to the window; a test may edit it before opening, as
    // noDocumentLoadsNothing does with the customer number.
    PrintingHandOver handOver;

    // usual goes to seedUnits. An empty value leaves no document chosen at opening, which
    // noDocumentLoadsNothing relies on.
    explicit WindowFixture(const QString &usual = QStringLiteral("快递单"))
    {
        installScriptedUi();
        // One installed printer, which is also the current one, so the opening raises no printer
        // message unless a test replaces this hook before open().
        PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
        PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("RZ-PDF"); };
        // A fixed clock of 9:07 makes the Hour and Minute fields read 09 and 07 whenever the test
        // runs.
        PrintingSystemHooks().clock = [] { return QTime(9, 7); };
        seedUnits(usual);
        handOver = setCounterparty();
        // Writes the template under the default usual name, so a default fixture loads it on open.
        everyKindTemplate(QStringLiteral("快递单"));
    }
    ~WindowFixture() { delete window.data(); }
    // Creates and shows a new window on each call. A test that opens twice must delete the first
    // window itself, since the QPointer only tracks the latest one.
    PrintingWindow *open()
    {
        window = new PrintingWindow(handOver);
        window->show();
        return window;
    }
    // The cast holds because the constructor ran installScriptedUi. Prompts, messages and the
    // clipboard are read and set through it.
    ScriptedUi &ui() { return static_cast<ScriptedUi &>(rz::ui()); }
};

// Polls templateReady for up to five seconds and returns false on timeout, so callers wrap it in
// QVERIFY. It is also used after setDocumentName, which starts a fresh load.
bool waitLoaded(PrintingWindow *w)
{
    return QTest::qWaitFor([w] { return w->templateReady(); }, 5000);
}

} // namespace

class TestPrintingWindow : public QObject {
    Q_OBJECT
private slots:
    void opensWithDefaultsAndTheUsualDocument();
    void everyKindFilledOnLoad();
    void typingTheAmountFillsAmountFields();
    void sealingSwitchWritesSettingsAndReseals();
    void choosingListItemRunsFormula();
    void missingTemplateClearsFields_data();
    void missingTemplateClearsFields();
    void noDocumentLoadsNothing();
    void noPrinterShowsMessage();
    void ownUnitWithoutRecordWarnsOnce();
    void batchRowsFillCounterpartyFields();
    void sheetRowsFollowImportMode();
    void requestValuesFillOnceReady();
    void handOverToAnOpenWindow_data();
    void handOverToAnOpenWindow();
    void commandsNotInstalledAreDisabled_data();
    void commandsNotInstalledAreDisabled();
    void ownCommandsNeedNoInstalling_data();
    void ownCommandsNeedNoInstalling();
    void closingDeletesScratchPictures();
    void renderDocumentIsWhatShows();
    void commandsInstalledLaterEnableOnMenuOpen_data();
    void commandsInstalledLaterEnableOnMenuOpen();
    void screenshot();
};

// Checks what the window shows before and after the load. Text3 holds 8.5, the value
// renderDocument later reports as minFontSize; Text5 starts at 0.00 and Text4 at today's date.
void TestPrintingWindow::opensWithDefaultsAndTheUsualDocument()
{
    WindowFixture f;
    PrintingWindow *w = f.open();
    QCOMPARE(w->objectName(), QStringLiteral("FormDJDY"));
    QCOMPARE(child<QComboBox>(w, "Combo2")->currentText(), QStringLiteral("快递单"));
    QCOMPARE(child<QComboBox>(w, "Combo2")->count(), 2);
    QCOMPARE(child<QLineEdit>(w, "Text3")->text(), QStringLiteral("8.5"));
    QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>(w, "Text4")->text(), FormatDate(QDate::currentDate(), QStringLiteral("yyyy-mm-dd")));
    QCOMPARE(child<QLineEdit>(w, "Text5")->text(), QStringLiteral("0.00"));
    QCOMPARE(child<QComboBox>(w, "Combo1")->currentText(), QStringLiteral("最高位 万"));
    QVERIFY(!child<QCheckBox>(w, "Check2")->isChecked());
    QCOMPARE(child<QComboBox>(w, "Combo3")->currentText(), QStringLiteral("本公司"));
    QCOMPARE(w->session().options().printer.PRTname, QString()); // the key Printer replaces the current printer
    // Not ready yet when show returns; the load completes later, inside waitLoaded.
    QVERIFY(!w->templateReady());
    QVERIFY(waitLoaded(w));
    QVERIFY(w->session().hasPrintableDocument());
    // An opening without problems raises no prompt at all.
    QVERIFY(f.ui().prompts.isEmpty());
    // After opening, the khxx table of the data database has a declared cydj column.
    QVERIFY(!SqlConnection::open(dataMdb())->declaredType(QStringLiteral("khxx"), QStringLiteral("cydj")).isEmpty());
}

void TestPrintingWindow::everyKindFilledOnLoad()
{
    WindowFixture f;
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    QCOMPARE(fieldText(w, OwnName), QStringLiteral("岚木科技有限公司"));
    QCOMPARE(fieldText(w, OwnShort), QStringLiteral("本公司"));
    QCOMPARE(fieldText(w, OwnAccount), QStringLiteral("622200001111"));
    QCOMPARE(fieldText(w, OtherName), QStringLiteral("远方贸易公司"));
    QCOMPARE(fieldText(w, OtherShort), QStringLiteral("远方"));
    QCOMPARE(fieldText(w, OtherAccount), QStringLiteral("123456"));
    QCOMPARE(fieldText(w, Remark), QStringLiteral("加急"));
    const QDate today = QDate::currentDate();
    QCOMPARE(fieldText(w, Ymd), FormatDate(today, QStringLiteral("yyyy-mm-dd")));
    QCOMPARE(fieldText(w, English), FormatDate(today, QStringLiteral("d-mmm-yy")));
    // Taken from the fixture's clock hook at 9:07, with both parts padded to two digits.
    QCOMPARE(fieldText(w, Hour), QStringLiteral("09"));
    QCOMPARE(fieldText(w, Minute), QStringLiteral("07"));
    QCOMPARE(fieldText(w, Yuan), QString()); // amount 0.00: empty
    QCOMPARE(fieldText(w, Capitals), QString());
    QCOMPARE(fieldText(w, Input), QStringLiteral("记住的内容"));
    QCOMPARE(fieldText(w, Serial), QStringLiteral("A009"));
    QCOMPARE(fieldText(w, Signature), QStringLiteral("张三"));
    // Set for this template, which holds Hour and Minute fields.
    QVERIFY(w->session().document().clockFieldsPresent);
    // Kinds without a text box: the list, the purpose, the tick, the picture and the author field.
    QVERIFY(!w->findChild<QPlainTextEdit *>(QStringLiteral("Text2_0")));
    QVERIFY(!w->findChild<QPlainTextEdit *>(QStringLiteral("Text2_%1").arg(Picture)));
    // List kinds show as combo boxes named Combo4_<id> instead of text boxes. Choice holds only
    // its own two items, with the remembered one current, and has a Command5 button beside it.
    auto *choice = child<QComboBox>(w, QStringLiteral("Combo4_%1").arg(Choice));
    QCOMPARE(choice->count(), 2);
    QCOMPARE(choice->currentText(), QStringLiteral("乙"));
    QVERIFY(w->findChild<QPushButton *>(QStringLiteral("Command5_%1").arg(Choice)));
    auto *purpose = child<QComboBox>(w, QStringLiteral("Combo4_%1").arg(Purpose));
    QCOMPARE(purpose->count(), 2);
    QCOMPARE(purpose->itemText(0), QStringLiteral("货款"));
    // The tick kind shows as a check box, checked from the remembered value, which the model also
    // holds.
    QVERIFY(child<QCheckBox>(w, QStringLiteral("Check1_%1").arg(Tick))->isChecked());
    QCOMPARE(w->session().document().field(Tick)->value, QStringLiteral("√"));
    // The pictures sit in the printing window's own scratch folder, never the designer's.
    QVERIFY(QFileInfo::exists(PrintingScratch().backgroundPath()));
    QVERIFY(QFileInfo::exists(PrintingScratch().fieldPicturePath(Picture)));
    QVERIFY(!QFileInfo::exists(DesignerScratch().fieldPicturePath(Picture)));
    // The highest picture id equals the picture field's id, 24.
    QCOMPARE(PrintingScratch().highestPictureId, int(Picture));
    auto *page = child<PrintingPage>(w, "Picture3");
    QVERIFY(page->hasBackground());
    // widthTwips is the header WH of 230 times 56.7, that is 13041.
    QCOMPARE(page->widthTwips().value(), 230 * 56.7);
    QVERIFY(page->isVisible());
}

void TestPrintingWindow::typingTheAmountFillsAmountFields()
{
    WindowFixture f;
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    auto *amount = child<QLineEdit>(w, "Text5");
    amount->setFocus();
    amount->selectAll();
    // Typed one key at a time, so each key passes the box's filter. Of 1208.7-9a only the digits
    // and the first point remain.
    QTest::keyClicks(amount, QStringLiteral("1208.7-9a"));
    QCOMPARE(amount->text(), QStringLiteral("1208.79")); // "-" and letters are refused
    QCOMPARE(fieldText(w, Yuan), QStringLiteral("￥1208.79"));
    QCOMPARE(fieldText(w, Figures), QStringLiteral("1208.79"));
    // With Combo1 at its default and Check2 unchecked, Spaced gets no leading crosses.
    QCOMPARE(fieldText(w, Capitals), QStringLiteral("壹仟贰佰零捌圆柒角玖分"));
    QCOMPARE(fieldText(w, Spaced), QStringLiteral("壹贰零捌柒玖"));
    QTest::keyClick(amount, Qt::Key_Period);
    QCOMPARE(amount->text(), QStringLiteral("1208.79")); // a second "." is refused
    // Ctrl pastes a positive number from the clipboard.
    f.ui().clipboard = QStringLiteral("250");
    // The paste replaces the whole text rather than inserting at the cursor, and Figures is
    // reformatted to two decimals.
    QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(amount->text(), QStringLiteral("250"));
    QCOMPARE(fieldText(w, Figures), QStringLiteral("250.00"));
    // An amount the capitals refuse: the window shows why, and the field empties.
    f.ui().prompts.clear();
    // 10^12 is more than the capitals accept. It is set directly rather than typed.
    w->setAmountText(QStringLiteral("1000000000000"));
    QCOMPARE(f.ui().messageTexts(), QStringList{QStringLiteral("错误金额!金额值过大!")});
    QCOMPARE(f.ui().prompts[0].title, QStringLiteral("错误提示"));
    QCOMPARE(f.ui().prompts[0].icon, MsgIcon::Information);
    QCOMPARE(fieldText(w, Capitals), QString());
}

void TestPrintingWindow::sealingSwitchWritesSettingsAndReseals()
{
    WindowFixture f;
    // Both keys are written into the data ini before open(), so the window starts with Check2
    // checked and Combo1 at 佰万.
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MLock"), QStringLiteral("1"));
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MMax"), QStringLiteral("最高位 佰万"));
    PrintingWindow *w = f.open();
    QVERIFY(child<QCheckBox>(w, "Check2")->isChecked());
    QCOMPARE(child<QComboBox>(w, "Combo1")->currentText(), QStringLiteral("最高位 佰万"));
    QVERIFY(waitLoaded(w));
    w->setAmountText(QStringLiteral("1208.79"));
    // From 佰万 down to 分 there are nine places, and 1208.79 has six digits, so three crosses fill
    // the unused top places.
    QCOMPARE(fieldText(w, Spaced), QStringLiteral("×××壹贰零捌柒玖"));
    child<QComboBox>(w, "Combo1")->setCurrentText(QStringLiteral("最高位 万"));
    // Changing Combo1 refills at once and writes MMax back. Seven places from 万 down leave one
    // cross.
    QCOMPARE(fieldText(w, Spaced), QStringLiteral("×壹贰零捌柒玖"));
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MMax")), QStringLiteral("最高位 万"));
    // Unchecking drops the crosses and writes MLock as 0.
    child<QCheckBox>(w, "Check2")->setChecked(false);
    QCOMPARE(fieldText(w, Spaced), QStringLiteral("壹贰零捌柒玖"));
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MLock")), QStringLiteral("0"));
}

void TestPrintingWindow::choosingListItemRunsFormula()
{
    WindowFixture f;
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    auto *choice = child<QComboBox>(w, QStringLiteral("Combo4_%1").arg(Choice));
    // Setting the edit text, without picking an item, is enough to update the model and run
    // Input's formula: 21 doubled is 42.
    choice->setEditText(QStringLiteral("21"));
    QCOMPARE(w->session().document().field(Choice)->value, QStringLiteral("21"));
    QCOMPARE(fieldText(w, Input), QStringLiteral("42"));
    // Typing into a field box goes into the model.
    auto *input = child<QPlainTextEdit>(w, QStringLiteral("Text2_%1").arg(Input));
    input->setFocus();
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("typed"));
    QCOMPARE(w->session().document().field(Input)->value, QStringLiteral("typed"));
    // A purpose chosen in one field is the purpose of all (there is one here).
    child<QComboBox>(w, QStringLiteral("Combo4_%1").arg(Purpose))->setCurrentIndex(1);
    QCOMPARE(w->session().document().field(Purpose)->value, QStringLiteral("运费"));
}

void TestPrintingWindow::missingTemplateClearsFields_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << QStringLiteral("不存在");
    // Path-like names and a control character must fail with the same not-found message as a plain
    // missing name.
    QTest::newRow("parent folder") << QStringLiteral("../data/data");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
    QTest::newRow("control character") << QStringLiteral("快递\n单");
    // clang-format on
}

void TestPrintingWindow::missingTemplateClearsFields()
{
    QFETCH(QString, name);
    WindowFixture f;
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    QVERIFY(w->session().document().hasFields());
    // Switching to a bad name starts a load that ends ready but empty. The message quotes the
    // requested name, and the old fields and their boxes are removed.
    w->setDocumentName(name);
    QVERIFY(waitLoaded(w));
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("未找到") + name + QStringLiteral("模板文件 ！"));
    QVERIFY(!w->session().hasPrintableDocument());
    QVERIFY(!w->session().document().hasFields());
    // With no values in renderDocument, nothing from the previous template can be printed.
    QVERIFY(w->renderDocument().values.isEmpty());
    QVERIFY(!w->findChild<QPlainTextEdit *>(QStringLiteral("Text2_%1").arg(OwnName)));
}

void TestPrintingWindow::noDocumentLoadsNothing()
{
    // The empty usual document, together with this customer number, leaves Combo2 without a choice
    // even though its list is filled.
    WindowFixture f{QString()};
    f.handOver.customerNumber = QStringLiteral("S00009");
    PrintingWindow *w = f.open();
    // The list of documents was filled, yet no item was taken as the choice.
    QCOMPARE(child<QComboBox>(w, "Combo2")->currentText(), QString());
    // Gives a load 150 ms to start; none does, and no prompt appears.
    QTest::qWait(150);
    QVERIFY(!w->templateReady());
    QVERIFY(f.ui().prompts.isEmpty());

    // DJMC is the last resort.
    delete w;
    // The key is read at opening, so the first window is deleted and a new one is opened after the
    // key is written.
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC"), QStringLiteral("快递单"));
    w = f.open();
    QCOMPARE(child<QComboBox>(w, "Combo2")->currentText(), QStringLiteral("快递单"));
}

void TestPrintingWindow::noPrinterShowsMessage()
{
    WindowFixture f;
    // Replaced after the fixture set one printer and before open(), so the opening sees none.
    PrintingSystemHooks().installedPrinters = [] { return QStringList(); };
    PrintingWindow *w = f.open();
    QVERIFY(f.ui().messageTexts().contains(QStringLiteral("检测到系统没有安装打印机!")));
    QVERIFY(waitLoaded(w)); // loading goes on
    QVERIFY(w->session().hasPrintableDocument());
}

// The opening reads the own unit once: one message, not one for setting the box and another
// for the fill.
void TestPrintingWindow::ownUnitWithoutRecordWarnsOnce()
{
    WindowFixture f;
    // An own unit short name for which the seeded units hold no record.
    Session().user.ownUnit = QStringLiteral("分公司");
    PrintingWindow *w = f.open();
    const QString message =
        QStringLiteral("未找到己方单位信息,\r\n请在客户列表里增加己方单位信息并将单位简称命名为 '分公司 '！");
    // Counting the exact message catches the same warning raised twice during opening.
    QCOMPARE(f.ui().messageTexts().count(message), 1);
    QVERIFY(waitLoaded(w));
    // The own-unit fields stay empty when no record is found.
    QCOMPARE(fieldText(w, OwnName), QString());
}

void TestPrintingWindow::batchRowsFillCounterpartyFields()
{
    WindowFixture f;
    const QString temp = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
    // In this mode Temp columns 1, 2, 11 and 15 feed the counterparty's name, short name, account
    // and remark, as the checks below show.
    execOn(temp,
           QStringLiteral("insert into [Temp] (id, [1], [2], [11], [15]) values (1, '甲公司', '甲', '1 2', '一')"));
    execOn(temp,
           QStringLiteral("insert into [Temp] (id, [1], [2], [11], [15]) values (2, '乙公司', '乙', '3 4', null)"));
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    w->setAmountText(QStringLiteral("5"));
    // Row 2 has the spaced account 3 4, shown as 34, and a null remark, shown empty.
    w->session().fillFieldsFromTempRow(2);
    QCOMPARE(fieldText(w, OtherName), QStringLiteral("乙公司"));
    QCOMPARE(fieldText(w, OtherShort), QStringLiteral("乙"));
    QCOMPARE(fieldText(w, OtherAccount), QStringLiteral("34"));
    QCOMPARE(fieldText(w, Remark), QString());
    QCOMPARE(fieldText(w, Figures), QStringLiteral("5.00")); // amount, dates and typed fields stay
    QCOMPARE(fieldText(w, Input), QStringLiteral("记住的内容"));
    // A row number without a row keeps the slots and refreshes from them.
    w->session().fillFieldsFromTempRow(7);
    QCOMPARE(fieldText(w, OtherName), QStringLiteral("乙公司"));
    w->session().fillFieldsFromTempRow(1);
    QCOMPARE(fieldText(w, OtherName), QStringLiteral("甲公司"));
    // Row 1 also updates the counterparty kept in the hand-over, remark included.
    QCOMPARE(w->session().handOver().counterparty.remark, QStringLiteral("一"));
}

void TestPrintingWindow::sheetRowsFollowImportMode()
{
    WindowFixture f;
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    const QString temp = ProgramFolder::rel(QStringLiteral("data/temp.mdb"));
    // The import adds a column for every field id the shipped table lacks.
    for (const int id : w->session().document().ids())
        if (id == 0 || id > 15)
            addColumnOn(temp, QStringLiteral("Temp"), QString::number(id), sqltype::Memo);
    // In sheet mode the columns are field ids: 15 is Figures and 18 is Input.
    execOn(temp, QStringLiteral("insert into [Temp] (id, [15], [18]) values (1, ' 1234.5 ', '')"));
    w->session().series().sheetRowsStaged = true;
    w->session().fillFieldsFromTempRow(1);
    // The padded 1234.5 is trimmed and shown with two decimals.
    QCOMPARE(fieldText(w, Figures), QStringLiteral("1234.50"));
    QCOMPARE(fieldText(w, Input), QStringLiteral("记住的内容")); // empty cell keeps the value
    // With overwrite on, the same row now blanks fields it leaves empty, such as Serial, whose
    // added column this row never set.
    w->session().options().emptyCellsOverwrite = true;
    w->session().fillFieldsFromTempRow(1);
    QCOMPARE(fieldText(w, Serial), QString());
    // The emptied list field ran its formulas: the input box is T19X*2 of "".
    QCOMPARE(fieldText(w, Input), QStringLiteral("0"));
    // A sheet row that does not exist fails for the caller.
    QVERIFY_THROWS_EXCEPTION(AppError, w->session().fillFieldsFromTempRow(9));
}

void TestPrintingWindow::requestValuesFillOnceReady()
{
    WindowFixture f;
    PrintingWindow *w = f.open();
    PrintingRequest r;
    r.templateName = QStringLiteral("快递单");
    // Yuan + 1 is 15 slots, indexes 0 to 14, so Figures at 15 lies past the end of the list.
    r.values = QStringList(Yuan + 1);
    r.values[OtherName] = QStringLiteral("请求单位");
    // The request's date is not used: the Ymd check below still expects today.
    r.values[Ymd] = QStringLiteral("1999-01-01");
    r.values[Yuan] = QStringLiteral("12.5");
    QSignalSpy filled(w, &PrintingWindow::requestFilled);
    // Taken before the load finishes. The values wait, and requestFilled fires once after the
    // load.
    w->takeHandOver(RequestHandOver(r));
    QVERIFY(!w->templateReady()); // the fill waits for the load
    QTRY_COMPARE(filled.count(), 1);
    QCOMPARE(fieldText(w, OtherName), QStringLiteral("请求单位"));
    // 12.5 is shown with the sign and two decimals.
    QCOMPARE(fieldText(w, Yuan), QStringLiteral("￥12.50"));
    QCOMPARE(fieldText(w, Ymd), FormatDate(QDate::currentDate(), QStringLiteral("yyyy-mm-dd")));
    QCOMPARE(fieldText(w, Figures), QString()); // above the last index: kept
}

// An open window keeps its fields at a new hand-over unless told to refill them, or unless it
// asked for a counterparty itself (选择对方单位); either way it keeps the new unit for later.
void TestPrintingWindow::handOverToAnOpenWindow_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("fill");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fields kept") << false << int(HandOverFill::KeepFields) << "远方贸易公司";
    QTest::newRow("refilled") << false << int(HandOverFill::Refill) << "近邻商行";
    // Asking through the menu item makes the next hand-over refill once, even with KeepFields.
    QTest::newRow("the window asked for it") << true << int(HandOverFill::KeepFields) << "近邻商行";
    // clang-format on
}

void TestPrintingWindow::handOverToAnOpenWindow()
{
    QFETCH(bool, asked);
    QFETCH(int, fill);
    QFETCH(QString, shown);
    WindowFixture f;
    PrintingCommands &commands = PrintingWindowCommands();
    // Copied so the stubbed command can be put back before the comparisons.
    const PrintingCommands kept = commands;
    int unitListShown = 0;
    // The stub counts calls instead of showing the unit list.
    commands.chooseCounterparty = [&](PrintingWindow &) { ++unitListShown; };
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    if (asked)
        child<QAction>(w, QStringLiteral("LMXZDFDW"))->trigger();
    // Restored right after the trigger, before any check that could fail and return early.
    commands = kept;
    QCOMPARE(unitListShown, asked ? 1 : 0);

    PrintingHandOver next;
    next.counterparty.name = QStringLiteral("近邻商行");
    next.customerNumber = QStringLiteral("S00002");
    w->takeHandOver(next, HandOverFill(fill));
    // The hand-over is complete once Timer5 is no longer active.
    QTRY_VERIFY(!child<QTimer>(w, QStringLiteral("Timer5"))->isActive());
    QCOMPARE(fieldText(w, OtherName), shown);
    // The new customer number is kept in every row, whether or not the fields changed.
    QCOMPARE(w->session().handOver().customerNumber, QStringLiteral("S00002"));
    // The request is answered once: the next hand-over keeps the fields again.
    next.counterparty.name = QStringLiteral("第三家");
    w->takeHandOver(next);
    // A fixed wait, since with the fields kept there is no change to wait for.
    QTest::qWait(250);
    QCOMPARE(fieldText(w, OtherName), shown);
    // A template load takes the unit the window keeps.
    w->setDocumentName(QStringLiteral("不存在"));
    QVERIFY(waitLoaded(w));
    w->setDocumentName(QStringLiteral("快递单"));
    QVERIFY(waitLoaded(w));
    // Going to a missing template and back forces a reload, and in all three rows the reload fills
    // from the last unit handed over.
    QCOMPARE(fieldText(w, OtherName), QStringLiteral("第三家"));
}

// A command another part supplies (选择对方单位, from the unit list) leaves its menu item disabled
// while it is not installed; once installed, a window shown afterwards offers it and runs it.
// The window's other commands are its own and always there.
void TestPrintingWindow::commandsNotInstalledAreDisabled_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("command");
    QTest::newRow("选择对方单位") << "LMXZDFDW" << "chooseCounterparty";
    // clang-format on
}

void TestPrintingWindow::commandsNotInstalledAreDisabled()
{
    QFETCH(QString, control);
    QFETCH(QString, command);
    WindowFixture f;
    PrintingCommands &commands = PrintingWindowCommands();
    const PrintingCommands kept = commands;
    // All commands are cleared, so the control under test starts disabled.
    commands = PrintingCommands();
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    auto *button = w->findChild<QPushButton *>(control);
    auto *item = w->findChild<QAction *>(control);
    QVERIFY(button || item);
    // The control may be a button or a menu action; whichever one exists is checked.
    auto enabled = [&] { return button ? button->isEnabled() : item->isEnabled(); };
    QVERIFY(!enabled());

    QStringList ran;
    auto runs = [&](PrintingWindow &) { ran << command; };
    // Maps the row's command name to a PrintingCommands member, so a data row names which slot to
    // fill.
    const std::map<QString, std::function<void(PrintingWindow &)> PrintingCommands::*> members{
        {"chooseCounterparty", &PrintingCommands::chooseCounterparty},
    };
    commands.*members.at(command) = runs;
    // Hiding and showing again makes the window re-check its commands, which enables the newly
    // installed one.
    w->hide();
    w->show();
    QVERIFY(enabled());
    if (button)
        button->click();
    else
        item->trigger();
    commands = kept;
    QCOMPARE(ran, QStringList{command});
}

// The window's own commands call it and its session directly: with nothing installed they are
// all there.
void TestPrintingWindow::ownCommandsNeedNoInstalling_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("control");
    QTest::newRow("打印") << "Command4";
    QTest::newRow("打印…") << "LMDY";
    QTest::newRow("打印预览") << "Command1";
    QTest::newRow("打印预览 menu") << "LMDYYL";
    QTest::newRow("选项") << "LM_SHEZHI";
    QTest::newRow("保存至打印记录") << "LMBC";
    QTest::newRow("打印记录") << "LM_DYJL";
    QTest::newRow("导入EXCEL数据打印") << "LMDJDYEXCEL";
    QTest::newRow("own units") << "Command6";
    QTest::newRow("documents") << "Command7";
    // Command5_19 is the list-items button of Choice, field 19.
    QTest::newRow("list items") << "Command5_19";
    // clang-format on
}

void TestPrintingWindow::ownCommandsNeedNoInstalling()
{
    QFETCH(QString, control);
    WindowFixture f;
    PrintingCommands &commands = PrintingWindowCommands();
    const PrintingCommands kept = commands;
    // Nothing is installed, yet the window's own commands must still be enabled after the load.
    commands = PrintingCommands();
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    auto *button = w->findChild<QPushButton *>(control);
    auto *item = w->findChild<QAction *>(control);
    commands = kept;
    QVERIFY(button || item);
    QVERIFY(button ? button->isEnabled() : item->isEnabled());
}

void TestPrintingWindow::closingDeletesScratchPictures()
{
    WindowFixture f;
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    QVERIFY(QFileInfo::exists(PrintingScratch().fieldPicturePath(Picture)));
    QPointer<PrintingWindow> guard(w);
    // Command2 closes the window, which is then deleted. The guard turns null once that happens,
    // and by then both scratch pictures must be gone.
    child<QPushButton>(w, "Command2")->click();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(!QFileInfo::exists(PrintingScratch().backgroundPath()));
    QVERIFY(!QFileInfo::exists(PrintingScratch().fieldPicturePath(Picture)));
}

void TestPrintingWindow::renderDocumentIsWhatShows()
{
    WindowFixture f;
    PrintingWindow *w = f.open();
    QVERIFY(waitLoaded(w));
    w->setAmountText(QStringLiteral("88"));
    const RenderDocument r = w->renderDocument();
    // The render document points at the session's own template, so what prints is what the session
    // holds.
    QCOMPARE(r.tmpl, &w->session().document().tmpl);
    QCOMPARE(r.values.value(Yuan), QStringLiteral("￥88.00"));
    QCOMPARE(r.values.value(OtherName), fieldText(w, OtherName));
    // The render carries the tick's model value.
    QCOMPARE(r.values.value(Tick), QStringLiteral("√"));
    QCOMPARE(r.minFontSize, QStringLiteral("8.5"));
    QCOMPARE(r.pictureFolder, PrintingScratch().folder());
}

// An item whose command is not installed yet shows disabled; installing the command enables the
// item when its menu next opens, and the item then runs it.
void TestPrintingWindow::commandsInstalledLaterEnableOnMenuOpen_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("item");
    QTest::newRow("选择对方单位") << "LMXZDFDW";
    // clang-format on
}

void TestPrintingWindow::commandsInstalledLaterEnableOnMenuOpen()
{
    QFETCH(QString, item);
    PrintingCommands &commands = PrintingWindowCommands();
    const PrintingCommands kept = commands;
    // Cleared before the fixture and open(), so the window starts with the item disabled.
    commands.chooseCounterparty = {};
    WindowFixture f;
    PrintingWindow *w = f.open();
    auto *action = child<QAction>(w, item);
    QVERIFY(!action->isEnabled());
    // LMEXIT belongs to the window itself and stays enabled with nothing installed.
    QVERIFY(child<QAction>(w, QStringLiteral("LMEXIT"))->isEnabled());
    int ran = 0;
    // Counts only calls made with this window.
    commands.chooseCounterparty = [&ran, w](PrintingWindow &window) { ran += &window == w; };
    auto *menu = qobject_cast<QMenu *>(action->parent());
    QVERIFY(menu);
    // Emitting aboutToShow by hand stands in for opening the menu, when the action's enabled state
    // is re-read.
    emit menu->aboutToShow();
    QVERIFY(action->isEnabled());
    action->trigger();
    commands = kept;
    QCOMPARE(ran, 1);
}

void TestPrintingWindow::screenshot()
{
    // Skipped unless the variable names an output PNG.
    const QString out = qEnvironmentVariable("RZ_SCREENSHOT");
    if (out.isEmpty())
        QSKIP("set RZ_SCREENSHOT to a PNG path to take one");
    WindowFixture f;
    PrintingWindow *w = f.open();
    w->resize(1280, 860);
    QVERIFY(waitLoaded(w));
    w->setAmountText(QStringLiteral("1208.79"));
    // A short wait so the amount's refill is painted before the grab.
    QTest::qWait(200);
    QVERIFY(w->grab().save(out));
}

RZ_WIDGET_TEST_MAIN(TestPrintingWindow)
#include "tst_printing_window.moc"
