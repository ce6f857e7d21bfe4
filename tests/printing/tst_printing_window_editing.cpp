// Editing a document in the real printing window, offscreen, by keyboard and mouse: Tab through
// every field and back, a click into an amount field, focus taken by another window, the date
// box's check, the own-unit box, choosing the document again, 最小字号, the scroll bars and 退出.
#include "rz_widget_test.h"
#include "printing_fixture.h"

#include "platform/program_folder.h"
#include "print/printer/printer_seam.h"
#include "printing/ui/printing_page.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"
#include "shared/date_pattern.h"
#include "shared/ini_settings.h"
#include "shared/ui/mouse_wheel_hook.h"
#include "shared/ui/screen_twips.h"
#include "document/document_name.h"
#include "document/field_kinds.h"

#include "../print/pdf_reading.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace rz;
using namespace rz::test;

namespace {

enum : int { Yuan = 1, Figures, Capitals, Spaced, Input, OwnName, Ymd, MonthCap, Doubled, Choice };

const QList<int> kAmountFields{Yuan, Figures, Capitals, Spaced};

QString editingTemplate(const QString &name, double heightMm = 127)
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("230");
    doc.header.HT = QString::number(heightMm);
    const std::pair<int, const char *> kindsById[] = {
        {Yuan, "￥金额_小写"}, {Figures, "金额_小写"},     {Capitals, "金额_大写"}, {Spaced, "金额_大写"},
        {Input, "输入框"},     {OwnName, "单位名称_己方"}, {Ymd, "年-月-日_小写"},  {MonthCap, "月_大写"},
        {Doubled, "输入框"},   {Choice, "选择列表"}};
    for (const auto &[id, kind] : kindsById)
        addKind(doc, id, QString::fromUtf8(kind));
    doc.fields[Spaced].JJ = QStringLiteral("5");
    doc.fields[Doubled].Formula = QStringLiteral("T2X*2");
    const QString path = writeTemplate(name, doc);
    remember(path, Input, QStringLiteral("记住的内容"));
    return path;
}

struct Fixture {
    TempProgramFolder folder;
    QPointer<PrintingWindow> window;
    PrintingHandOver handOver;

    explicit Fixture(double heightMm = 127)
    {
        installScriptedUi();
        PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
        PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("RZ-PDF"); };
        PrintingSystemHooks().clock = [] { return QTime(9, 7); };
        seedUnits(QStringLiteral("快递单"));
        handOver = setCounterparty();
        editingTemplate(QStringLiteral("快递单"), heightMm);
        WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MLock"), QStringLiteral("1"));
    }
    ~Fixture() { delete window.data(); }
    PrintingWindow *open()
    {
        window = new PrintingWindow(handOver);
        window->show();
        if (!QTest::qWaitForWindowActive(window))
            qFatal("window not active");
        if (!QTest::qWaitFor([this] { return window->templateReady(); }, 5000))
            qFatal("template not loaded");
        return window;
    }
    ScriptedUi &ui() { return static_cast<ScriptedUi &>(rz::ui()); }
    QPlainTextEdit *box(int id) { return child<QPlainTextEdit>(window, QStringLiteral("Text2_%1").arg(id)); }
    QString text(int id) { return box(id)->toPlainText(); }
    QStringList amounts()
    {
        QStringList out;
        for (const int id : kAmountFields)
            out << text(id);
        return out;
    }
    QLineEdit *amountBox() { return child<QLineEdit>(window, QStringLiteral("Text5")); }
    void typeAmount(const QString &amount)
    {
        amountBox()->setFocus(Qt::TabFocusReason);
        amountBox()->selectAll();
        QTest::keyClicks(amountBox(), amount);
    }
};

// A Tab as the keyboard gives it: pressed where the focus is, released where it went.
void pressTab(bool backward = false)
{
    const Qt::KeyboardModifiers mods = backward ? Qt::ShiftModifier : Qt::NoModifier;
    const Qt::Key key = backward ? Qt::Key_Backtab : Qt::Key_Tab;
    QTest::keyPress(QApplication::focusWidget(), key, mods);
    QTest::keyRelease(QApplication::focusWidget(), key, mods);
}

// What a message box or another window does to the focused control.
void loseWindowFocus(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &in);
}

} // namespace

class TestPrintingWindowEditing : public QObject {
    Q_OBJECT
private slots:
    void tabThroughEveryFieldAndBack_data();
    void tabThroughEveryFieldAndBack();
    void clickIntoAnAmountField();
    void anotherWindowTakingTheFocusLeavesTheEdit();
    void printFromThePopupSettlesTheEdit();
    void sheetRunAmountSurvivesTabsAndClicks();
    void reprintIntoAnOpenAmountEdit();
    void dateBoxRefusesToBeLeftWithoutADate();
    void ownUnitIsReadWhenTheChoiceSettles();
    void ownUnitAddedAfterItsMessageIsRead_data();
    void ownUnitAddedAfterItsMessageIsRead();
    void userWithoutOwnUnitGetsNoMessage();
    void choosingTheShownDocumentLoadsItAgain();
    void minFontSizeLeavesTheClipboard();
    void amountPasteKeys();
    void amountBoxBlank_data();
    void amountBoxBlank();
    void clickIntoTheAmountBox_data();
    void clickIntoTheAmountBox();
    void enterInTheAmountBoxPrints();
    void enterReleasedAloneInTheAmountBoxPrintsNothing();
    void sameAmountSwitchIsStoredInTheTemplate();
    void scrollBarsAndWheel();
    void exitFromThePopupCloses();
};

void TestPrintingWindowEditing::tabThroughEveryFieldAndBack_data()
{
    QTest::addColumn<bool>("sameAmount");
    QTest::newRow("金额一致") << true;
    QTest::newRow("each field its own") << false;
}

void TestPrintingWindowEditing::tabThroughEveryFieldAndBack()
{
    QFETCH(bool, sameAmount);
    Fixture f;
    PrintingWindow *w = f.open();
    if (w->session().document().switches.sameAmount != sameAmount)
        child<QAction>(w, QStringLiteral("LMJELD"))->trigger();
    f.typeAmount(QStringLiteral("1208.79"));
    const QStringList shown{QStringLiteral("￥1208.79"), QStringLiteral("1208.79"),
                            QStringLiteral("壹仟贰佰零捌圆柒角玖分"), QStringLiteral("×壹贰零捌柒玖")};
    QCOMPARE(f.amounts(), shown);
    QCOMPARE(f.text(Doubled), QString());

    // Forward from the amount box through the whole window, and back again.
    QSet<int> entered;
    for (const bool backward : {false, true}) {
        for (int step = 0; step < 40; ++step) {
            pressTab(backward);
            for (const int id : kAmountFields) {
                if (QApplication::focusWidget() == f.box(id)) {
                    entered.insert(id);
                    QCOMPARE(f.text(id), QStringLiteral("1208.79")); // the raw amount to edit
                }
            }
        }
    }
    QCOMPARE(entered, QSet<int>(kAmountFields.begin(), kAmountFields.end()));
    f.amountBox()->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.amounts(), shown);
    QCOMPARE(f.amountBox()->text(), QStringLiteral("1208.79"));
    // The formula naming 金额_小写 ran on the Tab released in its box and read the raw amount.
    QCOMPARE(f.text(Doubled), QStringLiteral("2417.58"));
    QVERIFY(f.ui().prompts.isEmpty());
}

void TestPrintingWindowEditing::clickIntoAnAmountField()
{
    Fixture f;
    PrintingWindow *w = f.open();
    f.typeAmount(QStringLiteral("1234.60"));
    QCOMPARE(f.text(Spaced), QStringLiteral("×壹贰叁肆陆零"));
    QPlainTextEdit *spaced = f.box(Spaced);
    QTest::mouseClick(spaced->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), spaced);
    QCOMPARE(spaced->toPlainText(), QStringLiteral("1234.60"));
    QCOMPARE(spaced->textCursor().selectedText(), QStringLiteral("1234.60")); // typing replaces it
    // The text holds a point already: a point is refused even over the selection; a blank
    // deletes the selection.
    QTest::keyClick(spaced, Qt::Key_Period);
    QCOMPARE(spaced->toPlainText(), QStringLiteral("1234.60"));
    QTest::keyClick(spaced, Qt::Key_Space);
    QCOMPARE(spaced->toPlainText(), QString());
    // A second click in the same edit places the caret and keeps the text.
    QTest::keyClicks(spaced, QStringLiteral("88.5"));
    QTest::mouseClick(spaced->viewport(), Qt::LeftButton, {}, QPoint(2, 5));
    QCOMPARE(spaced->toPlainText(), QStringLiteral("88.5"));
    QTest::keyClick(spaced, Qt::Key_End);
    QTest::keyClicks(spaced, QStringLiteral(".-a")); // a second point, a sign and letters are refused
    QTest::keyClicks(spaced, QStringLiteral("0"));
    QTest::keyClick(spaced, Qt::Key_Return); // no second line in an amount
    QCOMPARE(spaced->toPlainText(), QStringLiteral("88.50"));
    // Leaving by a click elsewhere settles it: the document's amount keeps the typed decimals.
    QTest::mouseClick(f.box(Input)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.amountBox()->text(), QStringLiteral("88.50"));
    QCOMPARE(f.amounts(), (QStringList{"￥88.50", "88.50", "捌拾捌圆伍角整", "×××捌捌伍零"}));
    QCOMPARE(w->session().document().amountEditField(), -1);
}

// A message box or another window takes the focus while an amount field is being edited: the
// edit stays open, and its raw amount is not shown again when the focus comes back.
void TestPrintingWindowEditing::anotherWindowTakingTheFocusLeavesTheEdit()
{
    Fixture f;
    PrintingWindow *w = f.open();
    f.typeAmount(QStringLiteral("5"));
    QPlainTextEdit *figures = f.box(Figures);
    figures->setFocus(Qt::TabFocusReason);
    figures->selectAll();
    QTest::keyClicks(figures, QStringLiteral("7"));
    loseWindowFocus(figures);
    QCOMPARE(figures->toPlainText(), QStringLiteral("7"));
    QCOMPARE(f.amountBox()->text(), QStringLiteral("5"));
    QCOMPARE(w->session().document().amountEditField(), int(Figures));
    pressTab();
    QCOMPARE(f.amountBox()->text(), QStringLiteral("7"));
    QCOMPARE(figures->toPlainText(), QStringLiteral("7.00"));
}

// 打印… and 打印预览 from the pop-up menu, which leaves the focus where it was: the field being
// edited is left first, and the document goes out in its forms.
void TestPrintingWindowEditing::printFromThePopupSettlesTheEdit()
{
    Fixture f;
    QStringList printed;
    PrintingWindow *w = f.open();
    f.typeAmount(QStringLiteral("5"));
    for (const char *item : {"LMDY", "LMDYYL"}) {
        QPlainTextEdit *capitals = f.box(Capitals);
        capitals->setFocus(Qt::TabFocusReason);
        capitals->selectAll();
        QTest::keyClicks(capitals, QStringLiteral("88"));
        // The print goes as far as its confirmation, the preview opens: both on the document as
        // it is when the command runs.
        if (QLatin1String(item) == QLatin1String("LMDY"))
            f.ui().messageAnswers << MsgResult::Cancel;
        child<QAction>(w, QString::fromLatin1(item))->trigger();
        printed << w->renderDocument().values.value(Capitals);
    }
    QCOMPARE(f.ui().messageTexts().count(ConfirmPrintMessage), 1);
    for (QWidget *preview : QApplication::topLevelWidgets())
        if (preview->objectName() == QLatin1String("FormDYYL"))
            preview->deleteLater();
    QCOMPARE(printed, (QStringList{"捌拾捌圆整", "捌拾捌圆整"}));
    QCOMPARE(f.amountBox()->text(), QStringLiteral("88"));
    QCOMPARE(w->session().document().amountEditField(), -1);
}

// After a spreadsheet run the window shows row 1's amount while the box keeps its own. Passing
// through the amount fields by mouse and by Tab, typing nothing, leaves that amount in every
// field, and so does an import started while an amount field's edit is open: 打印 prints one
// amount, the rows'.
void TestPrintingWindowEditing::sheetRunAmountSurvivesTabsAndClicks()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
    Fixture f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfPrinterSeam seam(pdf, {QStringLiteral("RZ-PDF")});
    SetPrintingWindowPrinters(&seam);
    const auto resetPrinters = qScopeGuard([] { SetPrintingWindowPrinters(nullptr); });
    PrintingWindow *w = f.open();
    QVERIFY(w->session().document().switches.sameAmount);
    f.typeAmount(QStringLiteral("7"));
    // Field 2 is 金额_小写: the sheet's column C.
    const auto import = [&](const QByteArray &csv) {
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size());
        file.close();
        f.ui().fileAnswers << path;
        auto *item = child<QAction>(w, QStringLiteral("LMDJDYEXCEL"));
        emit qobject_cast<QMenu *>(item->parent())->aboutToShow();
        item->trigger();
        QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
        // The run's progress window had the keyboard: the user's next click is on this one.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    };
    import("序号,￥,小写\n1,,100\n2,,200\n");
    const QStringList shown = f.amounts();
    QCOMPARE(shown.mid(0, 3), (QStringList{"￥100.00", "100.00", "壹佰圆整"}));
    QCOMPARE(f.amountBox()->text(), QStringLiteral("7"));

    // Clicked into 金额_小写, then Tab twice; then Tab from the input box through every field.
    QTest::mouseClick(f.box(Figures)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.text(Figures), QStringLiteral("100"));
    pressTab();
    pressTab();
    f.box(Input)->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 20; ++step)
        pressTab();
    QTest::mouseClick(f.box(Input)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.amounts(), shown);
    child<QPushButton>(w, QStringLiteral("Command4"))->click();
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("操作完成！"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QStringList words;
    for (const PdfWord &word : pdfWords(pdf))
        words << word.text;
    QVERIFY2(words.contains(QStringLiteral("壹佰圆整")) && !words.contains(QStringLiteral("柒圆整")),
             qPrintable(words.join(u' ')));

    // An import while 金额_大写's edit is open, as the menu and its file dialog leave it.
    QTest::mouseClick(f.box(Capitals)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.text(Capitals), QStringLiteral("100"));
    import("序号,￥,小写\n1,,300\n2,,400\n");
    QTest::mouseClick(f.box(Input)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.amounts().mid(0, 3), (QStringList{"￥300.00", "300.00", "叁佰圆整"}));
    QCOMPARE(f.amountBox()->text(), QStringLiteral("7"));
}

// A record of the document shown, taken back while an amount field's edit is open (a double click
// in the records window): the record's amount stays when the field is left, though its capitals
// were printed in another format than 选项 gives now.
void TestPrintingWindowEditing::reprintIntoAnOpenAmountEdit()
{
    Fixture f;
    PrintingWindow *w = f.open();
    f.typeAmount(QStringLiteral("100"));
    child<QAction>(w, QStringLiteral("LMBC"))->trigger(); // 保存至打印记录: record 1
    PrintOptions options = w->session().options();
    options.MoneyCAP = AmountCapitalsFormat::Format3;
    w->session().applyOptions(options);
    f.typeAmount(QStringLiteral("7"));
    QTest::mouseClick(f.box(Capitals)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.text(Capitals), QStringLiteral("7"));
    w->takeHandOver(ReprintHandOver({QStringLiteral("快递单"), 1}), HandOverFill::KeepFields);
    QTRY_COMPARE(f.amountBox()->text(), QStringLiteral("100.00"));
    QTest::mouseClick(f.box(Input)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.text(Figures), QStringLiteral("100.00"));
    QCOMPARE(f.text(Yuan), QStringLiteral("￥100.00"));
    QCOMPARE(f.amountBox()->text(), QStringLiteral("100.00"));
}

void TestPrintingWindowEditing::dateBoxRefusesToBeLeftWithoutADate()
{
    Fixture f;
    PrintingWindow *w = f.open();
    auto *date = child<QLineEdit>(w, QStringLiteral("Text4"));
    date->setFocus(Qt::TabFocusReason);
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("2026"));
    QCOMPARE(f.text(Ymd), FormatDate(QDate::currentDate(), QStringLiteral("yyyy-mm-dd")));
    QTest::keyClicks(date, QStringLiteral("-3-5"));
    QCOMPARE(f.text(Ymd), QStringLiteral("2026-03-05")); // on the release that completes a date
    QCOMPARE(f.text(MonthCap), QStringLiteral("零叁"));

    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(date, Qt::Key_Delete);
    loseWindowFocus(date); // a message box elsewhere: no complaint
    QVERIFY(f.ui().prompts.isEmpty());
    pressTab();
    QCOMPARE(f.ui().messageTexts(), QStringList{QStringLiteral("请输入正确日期格式数据!")});
    QCOMPARE(f.ui().prompts.last().icon, MsgIcon::Information);
    QTRY_COMPARE(QApplication::focusWidget(), date);
    QCOMPARE(f.text(Ymd), QStringLiteral("2026-03-05"));
}

// Typing a name letter by letter reads nothing; the name is looked up once when the box is left
// or a unit is picked.
void TestPrintingWindowEditing::ownUnitIsReadWhenTheChoiceSettles()
{
    Fixture f;
    PrintingWindow *w = f.open();
    auto *own = child<QComboBox>(w, QStringLiteral("Combo3"));
    QCOMPARE(f.text(OwnName), QStringLiteral("岚木科技有限公司"));
    own->setFocus(Qt::TabFocusReason);
    own->lineEdit()->selectAll();
    QTest::keyClicks(own->lineEdit(), QStringLiteral("xyz"));
    QVERIFY(f.ui().prompts.isEmpty());
    QCOMPARE(f.text(OwnName), QStringLiteral("岚木科技有限公司"));
    pressTab();
    QCOMPARE(f.ui().messageTexts(),
             QStringList{
                 QStringLiteral("未找到己方单位信息,\r\n请在客户列表里增加己方单位信息并将单位简称命名为 'xyz '！")});
    QCOMPARE(f.text(OwnName), QStringLiteral("岚木科技有限公司")); // kept
    // Back and out again without a change: no second message.
    own->setFocus(Qt::BacktabFocusReason);
    pressTab();
    QCOMPARE(f.ui().prompts.size(), 1);
    // Picking the unit from the list reads it at once.
    own->setFocus(Qt::TabFocusReason);
    own->setCurrentIndex(0);
    emit own->activated(0);
    QCOMPARE(own->currentText(), QStringLiteral("本公司"));
    QCOMPARE(f.text(OwnName), QStringLiteral("岚木科技有限公司"));
    QCOMPARE(f.ui().prompts.size(), 1);
}

// An own unit in the list without its details in the unit list: the message asks for them;
// once they are added, choosing the name again fills the own-side fields, however it is chosen.
void TestPrintingWindowEditing::ownUnitAddedAfterItsMessageIsRead_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("picked from the list") << "pick";
    QTest::newRow("Enter in the box") << "enter";
    QTest::newRow("typed and the box left") << "type";
}

void TestPrintingWindowEditing::ownUnitAddedAfterItsMessageIsRead()
{
    QFETCH(QString, how);
    Fixture f;
    execOn(dataMdb(), QStringLiteral("insert into ZJDW (DWJC) values ('分公司')"));
    PrintingWindow *w = f.open();
    auto *own = child<QComboBox>(w, QStringLiteral("Combo3"));
    const int branch = own->findText(QStringLiteral("分公司"));
    QVERIFY(branch >= 0);
    const auto choose = [&](const QString &way) {
        own->setFocus(Qt::TabFocusReason);
        if (way == QLatin1String("pick")) {
            own->setCurrentIndex(branch);
            emit own->activated(branch);
        } else if (way == QLatin1String("enter")) {
            own->setEditText(QStringLiteral("分公司"));
            QTest::keyClick(own->lineEdit(), Qt::Key_Return);
        } else {
            // Chinese text comes from the input method, committed whole.
            own->lineEdit()->selectAll();
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("分公司"));
            QApplication::sendEvent(own->lineEdit(), &typed);
            pressTab();
        }
    };
    choose(QStringLiteral("pick"));
    const QString missing =
        QStringLiteral("未找到己方单位信息,\r\n请在客户列表里增加己方单位信息并将单位简称命名为 '分公司 '！");
    QCOMPARE(f.ui().messageTexts(), QStringList{missing});
    QCOMPARE(f.text(OwnName), QStringLiteral("岚木科技有限公司"));

    execOn(dataMdb(), QStringLiteral("insert into khxx (BH, DWMC, DWJC) values ('S00009', '岚木分公司', '分公司')"));
    choose(how);
    QCOMPARE(f.text(OwnName), QStringLiteral("岚木分公司"));
    QCOMPARE(f.ui().messageTexts(), QStringList{missing});
}

void TestPrintingWindowEditing::userWithoutOwnUnitGetsNoMessage()
{
    Fixture f;
    Session().user.ownUnit.clear();
    PrintingWindow *w = f.open();
    QVERIFY(f.ui().prompts.isEmpty());
    QCOMPARE(f.text(OwnName), QString());
    QCOMPARE(child<QComboBox>(w, QStringLiteral("Combo3"))->currentText(), QString());
}

void TestPrintingWindowEditing::choosingTheShownDocumentLoadsItAgain()
{
    Fixture f;
    PrintingWindow *w = f.open();
    f.box(Input)->setPlainText(QStringLiteral("改过的"));
    QCOMPARE(w->session().document().field(Input)->value, QStringLiteral("改过的"));
    auto *documents = child<QComboBox>(w, QStringLiteral("Combo2"));
    QCOMPARE(documents->currentText(), QStringLiteral("快递单"));
    documents->setCurrentIndex(0);
    emit documents->activated(0);
    QVERIFY(!w->templateReady());
    QTRY_VERIFY(w->templateReady());
    QCOMPARE(f.text(Input), QStringLiteral("记住的内容"));
}

// The locked box neither empties nor fills the clipboard; a double click picks the size.
void TestPrintingWindowEditing::minFontSizeLeavesTheClipboard()
{
    Fixture f;
    PrintingWindow *w = f.open();
    auto *minSize = child<QLineEdit>(w, QStringLiteral("Text3"));
    f.ui().clipboard = QStringLiteral("复制的文字");
    QTest::mouseClick(minSize, Qt::LeftButton);
    QTest::keyClick(minSize, Qt::Key_A);
    QCOMPARE(f.ui().clipboard, QStringLiteral("复制的文字"));
    QCOMPARE(minSize->text(), QStringLiteral("8.5"));
    QFont chosen;
    chosen.setPointSizeF(10.5);
    f.ui().fontAnswers = {chosen, std::nullopt};
    QTest::mouseDClick(minSize, Qt::LeftButton);
    QCOMPARE(minSize->text(), QStringLiteral("10.5"));
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MinFontSize")), QStringLiteral("10.5"));
    QTest::mouseDClick(minSize, Qt::LeftButton); // cancelled: nothing changes
    QCOMPARE(minSize->text(), QStringLiteral("10.5"));
    QCOMPARE(f.ui().clipboard, QStringLiteral("复制的文字"));
}

void TestPrintingWindowEditing::amountPasteKeys()
{
    Fixture f;
    f.open();
    f.typeAmount(QStringLiteral("12"));
    QLineEdit *amount = f.amountBox();
    // A blank over the whole text deletes it, and the fields empty with it.
    amount->selectAll();
    QTest::keyClick(amount, Qt::Key_Space);
    QCOMPARE(amount->text(), QString());
    QCOMPARE(f.amounts(), (QStringList{"", "", "", ""}));
    QTest::keyClicks(amount, QStringLiteral("12"));
    f.ui().clipboard = QStringLiteral("abc");
    QTest::keyClick(amount, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(amount->text(), QStringLiteral("12"));
    f.ui().clipboard = QStringLiteral("-3");
    QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(amount->text(), QStringLiteral("12"));
    f.ui().clipboard = QStringLiteral("250");
    QTest::keyClick(amount, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(amount->text(), QStringLiteral("250"));
    QCOMPARE(f.text(Figures), QStringLiteral("250.00"));
    // Amount fields take no paste at all: they take figures only.
    QPlainTextEdit *figures = f.box(Figures);
    figures->setFocus(Qt::TabFocusReason);
    f.ui().clipboard = QStringLiteral("abc");
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(figures, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(figures, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(figures->toPlainText(), QStringLiteral("250"));
}

// A blank is refused; it deletes the selection when there is one, and nothing else.
void TestPrintingWindowEditing::amountBoxBlank_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("left");
    QTest::newRow("caret inside") << 2 << 0 << "1234";
    QTest::newRow("caret at the start") << 0 << 0 << "1234";
    QTest::newRow("selection") << 2 << 2 << "12";
    QTest::newRow("everything") << 0 << 4 << "";
}

void TestPrintingWindowEditing::amountBoxBlank()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, left);
    Fixture f;
    f.open();
    f.typeAmount(QStringLiteral("1234"));
    QLineEdit *amount = f.amountBox();
    if (length > 0)
        amount->setSelection(start, length);
    else
        amount->setCursorPosition(start);
    QTest::keyClick(amount, Qt::Key_Space);
    QCOMPARE(amount->text(), left);
}

// A click into the amount box selects its whole text, whether the box had the focus or not, so
// typed figures replace the amount instead of joining "0.00".
void TestPrintingWindowEditing::clickIntoTheAmountBox_data()
{
    QTest::addColumn<bool>("fromTheDateBox");
    QTest::newRow("the box has the focus") << false;
    QTest::newRow("from the date box") << true;
}

void TestPrintingWindowEditing::clickIntoTheAmountBox()
{
    QFETCH(bool, fromTheDateBox);
    Fixture f;
    PrintingWindow *w = f.open();
    QLineEdit *amount = f.amountBox();
    QCOMPARE(amount->text(), QStringLiteral("0.00"));
    if (fromTheDateBox)
        QTest::mouseClick(child<QLineEdit>(w, QStringLiteral("Text4")), Qt::LeftButton);
    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() / 2, amount->height() / 2));
    QTRY_COMPARE(amount->selectedText(), QStringLiteral("0.00"));
    QTest::keyClicks(amount, QStringLiteral("50"));
    QCOMPARE(amount->text(), QStringLiteral("50"));
    QCOMPARE(f.amounts().at(1), QStringLiteral("50.00"));
}

// Enter hands the document to the print job and refreshes no field again: an amount the
// capitals refuse says so once per key, and not for the Enter.
void TestPrintingWindowEditing::enterInTheAmountBoxPrints()
{
    Fixture f;
    PrintingWindow *w = f.open();
    f.typeAmount(QStringLiteral("05"));
    const qsizetype refusals = f.ui().prompts.size();
    QVERIFY(refusals > 0);
    QCOMPARE(f.ui().messageTexts().last(), QStringLiteral("错误金额!金额首位不能为0!"));
    // The print goes as far as its confirmation, which is the one box the Enter brings.
    f.ui().messageAnswers << MsgResult::Cancel;
    QTest::keyClick(f.amountBox(), Qt::Key_Return);
    QCOMPARE(f.ui().messageTexts().mid(refusals), QStringList{ConfirmPrintMessage});
    QCOMPARE(f.amountBox()->text(), QStringLiteral("05"));
    QVERIFY(w->isVisible());
}

// The release of an Enter pressed elsewhere (choosing a menu item, answering a box) that comes to
// the amount box prints nothing; an Enter pressed and released in the box prints once.
void TestPrintingWindowEditing::enterReleasedAloneInTheAmountBoxPrintsNothing()
{
    Fixture f;
    f.open();
    // A print goes as far as its confirmation, answered with Cancel: the prints are the questions.
    f.ui().messageAnswers << MsgResult::Cancel << MsgResult::Cancel << MsgResult::Cancel;
    auto printed = [&f] { return f.ui().messageTexts().count(ConfirmPrintMessage); };
    f.amountBox()->setFocus(Qt::TabFocusReason);
    QTest::keyRelease(f.amountBox(), Qt::Key_Return);
    QCOMPARE(printed(), 0);
    QTest::keyPress(f.amountBox(), Qt::Key_Return);
    QTest::keyRelease(f.amountBox(), Qt::Key_Return);
    QCOMPARE(printed(), 1);
    QTest::keyRelease(f.amountBox(), Qt::Key_Enter);
    QCOMPARE(printed(), 1);
}

// 金额一致 is kept per template: the next load of the document starts with it as left. A
// template deleted meanwhile stores nothing and the check mark still follows the click.
void TestPrintingWindowEditing::sameAmountSwitchIsStoredInTheTemplate()
{
    Fixture f;
    PrintingWindow *w = f.open();
    auto *sameAmount = child<QAction>(w, QStringLiteral("LMJELD"));
    QVERIFY(sameAmount->isChecked());
    sameAmount->trigger();
    QVERIFY(!sameAmount->isChecked());
    QVERIFY(!w->session().document().switches.sameAmount);
    auto *documents = child<QComboBox>(w, QStringLiteral("Combo2"));
    emit documents->activated(documents->currentIndex());
    QTRY_VERIFY(w->templateReady());
    QVERIFY(!sameAmount->isChecked());
    QVERIFY(!w->session().document().switches.sameAmount);

    const QString path = TemplatePathFor(w->documentName());
    QVERIFY(QFile::remove(path));
    sameAmount->trigger();
    QVERIFY(sameAmount->isChecked());
    QVERIFY(w->session().document().switches.sameAmount);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(f.ui().prompts.isEmpty());
}

// A page taller than its frame: the bar moves it by 1.1 times its overhang, and the wheel moves
// the bar 5 a notch while the bar has the focus.
void TestPrintingWindowEditing::scrollBarsAndWheel()
{
    Fixture f(400);
    PrintingWindow *w = f.open();
    w->resize(1000, 700);
    QTest::qWait(20);
    auto *page = child<PrintingPage>(w, QStringLiteral("Picture3"));
    auto *bar = child<QScrollBar>(w, QStringLiteral("VScroll1"));
    QVERIFY(bar->isVisible());
    auto *frame = child<QWidget>(w, QStringLiteral("Frame2"));
    const double frameTwips = frame->height() * TwipsPerPixel(w);
    bar->setValue(50);
    QCOMPARE(page->topTwips().value(), double(float(100 + (frameTwips - page->heightTwips().value()) * 50 * 0.011)));
    bar->setValue(0);
    QCOMPARE(page->topTwips().value(), 100.0);

    bar->setFocus(Qt::TabFocusReason);
    QCOMPARE(MouseWheelHook().target, WheelBar::Vertical);
    // A wheel turn reaches the control with the focus.
    auto wheel = [](int delta) {
        QWheelEvent e(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    wheel(-120);
    QCOMPARE(bar->value(), 5);
    for (int i = 0; i < 30; ++i)
        wheel(-120);
    QCOMPARE(bar->value(), 100);
    wheel(120);
    QCOMPARE(bar->value(), 95);
    f.box(Input)->setFocus(Qt::TabFocusReason);
    QCOMPARE(MouseWheelHook().target, WheelBar::None);
    QVERIFY(!MouseWheelHook().hookedWindow);
    wheel(120);
    QCOMPARE(bar->value(), 95);
}

void TestPrintingWindowEditing::exitFromThePopupCloses()
{
    Fixture f;
    PrintingWindow *w = f.open();
    QPointer<PrintingWindow> alive(w);
    child<QAction>(w, QStringLiteral("LMEXIT"))->trigger();
    QTRY_VERIFY(!alive);
}

RZ_WIDGET_TEST_MAIN(TestPrintingWindowEditing)
#include "tst_printing_window_editing.moc"
