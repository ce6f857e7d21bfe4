// The printing window's list editors as the user meets them: opened from the window's "…"
// buttons offscreen, answered through the scripted input boxes, and what 返回 and 确定 hand
// back to the window's boxes and fields.
#include "rz_widget_test.h"
#include "printing_fixture.h"

#include "platform/program_folder.h"
#include "printing/printing_data.h"
#include "printing/ui/document_list_editor.h"
#include "printing/ui/list_items_editor.h"
#include "printing/ui/own_unit_editor.h"
#include "printing/ui/printing_window.h"
#include "shared/document_list_table.h"
#include "shared/ini_settings.h"
#include "shared/product.h"
#include "shared/ui/screen_twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace rz;
using namespace rz::test;

namespace {

// Finds the push button by object name among w's children and clicks it with the left mouse
// button, as a user would.
void click(QWidget *w, const QString &name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

// Returns the combo box's item texts in display order, so that whole lists can be compared with a
// single QCOMPARE.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Returns the list widget's entry texts in display order.
QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Selects the entry by clicking the centre of its rectangle in the viewport, so selection goes
// through the same mouse path as a user's. If no entry matches exactly, the whole run stops. With
// equal texts, the first match is clicked.
void select(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("no entry %s", qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Returns the editors of the given type found among w's children that are visible. Editors hidden
// by 返回 or 确定 are not counted, so an empty list means that every such editor has been closed.
template <typename Editor>
QList<Editor *> openEditors(QWidget *w)
{
    QList<Editor *> open;
    for (Editor *e : w->findChildren<Editor *>())
        if (e->isVisible())
            open << e;
    return open;
}

// Field ids of the list template.
enum : int { FirstChoice = 1, SecondChoice, FirstPurpose, SecondPurpose, OwnShortName };

// Each template gets two choice-list fields, two purpose fields and an own-short-name field. The
// first choice field has the items 甲 and 乙 and the second has 子. The values stored through
// remember (乙 and 子) are the texts that the tests later expect these fields to show after 返回.
void listTemplate(const QString &name)
{
    TemplateDocument doc;
    addKind(doc, FirstChoice, QStringLiteral("选择列表"));
    addKind(doc, SecondChoice, QStringLiteral("选择列表"));
    addKind(doc, FirstPurpose, QStringLiteral("款项用途"));
    addKind(doc, SecondPurpose, QStringLiteral("款项用途"));
    addKind(doc, OwnShortName, QStringLiteral("单位简称_己方"));
    const QString path = writeTemplate(name, doc);
    remember(path, FirstChoice, QStringLiteral("乙"));
    remember(path, SecondChoice, QStringLiteral("子"));
    addListItem(path, FirstChoice, QStringLiteral("甲"));
    addListItem(path, FirstChoice, QStringLiteral("乙"));
    addListItem(path, SecondChoice, QStringLiteral("子"));
}

// Holds a window for one test. It installs the scripted input boxes and fixes the printers and the
// clock before the window exists, seeds the units and counterparty, and writes three templates of
// the same shape. It then waits up to five seconds for the template to load and stops the run if
// it does not. The QPointer lets the destructor delete only a window that still exists.
class EditorsFixture {
public:
    TempProgramFolder folder;
    QPointer<PrintingWindow> window;
    PrintingHandOver handOver;

    EditorsFixture()
    {
        installScriptedUi();
        PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
        PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("RZ-PDF"); };
        PrintingSystemHooks().clock = [] { return QTime(9, 7); };
        seedUnits(QStringLiteral("快递单"));
        handOver = setCounterparty();
        listTemplate(QStringLiteral("快递单"));
        listTemplate(QStringLiteral("支票"));
        listTemplate(QStringLiteral("收据"));
        window = new PrintingWindow(handOver);
        window->show();
        if (!QTest::qWaitFor([this] { return window->templateReady(); }, 5000))
            qFatal("the template did not load");
    }
    ~EditorsFixture() { delete window.data(); }
    // The cast relies on installScriptedUi having installed a ScriptedUi as the program's UI.
    ScriptedUi &ui() { return static_cast<ScriptedUi &>(rz::ui()); }
    // The last input box asked.
    ScriptedUi::Prompt lastInput()
    {
        // Walks the recorded prompts from the newest back and returns the first input box,
        // skipping any message boxes shown after it.
        for (qsizetype i = ui().prompts.size() - 1; i >= 0; --i)
            if (ui().prompts.at(i).kind == QLatin1String("input"))
                return ui().prompts.at(i);
        qFatal("no input box was asked");
    }
    // The window names each field's controls by field id: Combo4_<id> is its drop-down and
    // Command5_<id> is the button that opens its list editor.
    QComboBox *list(int id) { return child<QComboBox>(window, QStringLiteral("Combo4_%1").arg(id)); }
    void openListEditor(int id) { click(window, QStringLiteral("Command5_%1").arg(id)); }
    // Queues the answer for an input box. Each test queues an answer just before the click that
    // asks for it.
    void answer(const QString &text) { ui().inputAnswers << std::optional<QString>(text); }
};

} // namespace

class TestListEditors : public QObject {
    Q_OBJECT
private slots:
    void ownUnitEditorFeedsTheOwnUnitBox();
    void listEditorsReturnIntoTheFieldsThatOpenedThem();
    void purposesReachEveryPurposeField();
    void pinyinOrderReachesTheDropDown();
    void editorOfAnotherDocumentTouchesNoField();
    void documentListEditorRefillsTheDocumentBox();
    void screenshots();
};

// A second click on Command6 shows the open editor again instead of a new one. Adding 分公司 twice
// brings the duplicate notice. Renaming the selected 本公司 uses a prompt with the product title.
// Nothing changes in Combo3 until Command4 (返回) hides the editor. After that, the box holds the
// new names, keeps the renamed unit chosen, fills the own-short-name field, shows no message, and
// the session list and user follow.
void TestListEditors::ownUnitEditorFeedsTheOwnUnitBox()
{
    EditorsFixture f;
    PrintingWindow *w = f.window;
    click(w, QStringLiteral("Command6"));
    click(w, QStringLiteral("Command6")); // brings the open one back
    const QList<OwnUnitEditor *> open = openEditors<OwnUnitEditor>(w);
    QCOMPARE(open.size(), 1);
    OwnUnitEditor *editor = open.first();
    QCOMPARE(editor->objectName(), QStringLiteral("FormBJZIDWLB"));
    QCOMPARE(entries(editor->nameList()), QStringList{"本公司"});

    f.answer(QStringLiteral("分公司"));
    click(editor, QStringLiteral("Command1"));
    f.answer(QStringLiteral("分公司"));
    click(editor, QStringLiteral("Command1"));
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("自己单位(简称) 分公司 已经存在!"));
    select(editor->nameList(), QStringLiteral("本公司"));
    f.answer(QStringLiteral("总公司"));
    click(editor, QStringLiteral("Command2"));
    QCOMPARE(f.lastInput().text, QStringLiteral("请输入单位简称(10字以内)"));
    QCOMPARE(f.lastInput().title, GetProductTitle());
    QCOMPARE(entries(editor->nameList()), (QStringList{"总公司", "分公司"}));
    // Nothing reached the window yet.
    QCOMPARE(items(child<QComboBox>(w, "Combo3")), QStringList{"本公司"});

    // The message count is taken here so the check after 返回 can show that returning adds no
    // message box.
    const qsizetype messages = f.ui().messageTexts().size();
    click(editor, QStringLiteral("Command4"));
    QVERIFY(!editor->isVisible());
    QCOMPARE(items(child<QComboBox>(w, "Combo3")), (QStringList{"总公司", "分公司"}));
    // The renamed unit stays chosen, and its details are found under the new name.
    QCOMPARE(child<QComboBox>(w, "Combo3")->currentText(), QStringLiteral("总公司"));
    QCOMPARE(w->session().document().field(OwnShortName)->value, QStringLiteral("总公司"));
    QCOMPARE(f.ui().messageTexts().size(), messages);
    QCOMPARE(Session().ownUnitList, QStringLiteral("*总公司*分公司*"));
    QCOMPARE(Session().user.ownUnit, QStringLiteral("总公司"));
}

// Two editors for different fields are open at the same time. They are matched by fieldId rather
// than by child order. Each 返回 refills only its own drop-down with the items at that time, and it
// restores the text the drop-down had when its editor opened. This holds even though 乙 was
// replaced by 甲 and 子 by a typed text in the meantime.
void TestListEditors::listEditorsReturnIntoTheFieldsThatOpenedThem()
{
    EditorsFixture f;
    PrintingWindow *w = f.window;
    f.openListEditor(FirstChoice);
    f.openListEditor(SecondChoice);
    const QList<ListItemsEditor *> open = openEditors<ListItemsEditor>(w);
    QCOMPARE(open.size(), 2);
    ListItemsEditor *first = open.at(0)->fieldId() == FirstChoice ? open.at(0) : open.at(1);
    ListItemsEditor *second = open.at(0)->fieldId() == FirstChoice ? open.at(1) : open.at(0);
    QCOMPARE(entries(first->entryList()), (QStringList{"甲", "乙"}));
    QCOMPARE(entries(second->entryList()), QStringList{"子"});

    f.answer(QStringLiteral("丙"));
    click(first, QStringLiteral("Command1"));
    QCOMPARE(f.lastInput().text, QStringLiteral("请输入列表项(20字以内)"));
    f.answer(QStringLiteral("丑"));
    click(second, QStringLiteral("Command1"));
    // The drop-downs change meanwhile; 返回 gives back the text each had at its editor's opening.
    f.list(FirstChoice)->setEditText(QStringLiteral("甲"));
    f.list(SecondChoice)->setEditText(QStringLiteral("手写的"));

    click(first, QStringLiteral("Command4"));
    QCOMPARE(items(f.list(FirstChoice)), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(f.list(FirstChoice)->currentText(), QStringLiteral("乙"));
    QCOMPARE(w->session().document().field(FirstChoice)->value, QStringLiteral("乙"));
    QCOMPARE(items(f.list(SecondChoice)), QStringList{"子"}); // its editor is still open

    click(second, QStringLiteral("Command4"));
    QCOMPARE(items(f.list(SecondChoice)), (QStringList{"子", "丑"}));
    QCOMPARE(f.list(SecondChoice)->currentText(), QStringLiteral("子"));
    QCOMPARE(w->session().document().field(SecondChoice)->value, QStringLiteral("子"));
    QCOMPARE(items(f.list(FirstChoice)), (QStringList{"甲", "乙", "丙"}));
    QVERIFY(openEditors<ListItemsEditor>(w).isEmpty());
}

// One purpose editor serves every purpose field. After 返回, both purpose drop-downs hold the new
// purpose at the end, the first keeps its typed 运费, and the second purpose field carries 运费 as
// well. The choice field's drop-down is left alone.
void TestListEditors::purposesReachEveryPurposeField()
{
    EditorsFixture f;
    PrintingWindow *w = f.window;
    f.list(FirstPurpose)->setEditText(QStringLiteral("运费"));
    f.openListEditor(FirstPurpose);
    ListItemsEditor *editor = openEditors<ListItemsEditor>(w).value(0);
    QVERIFY(editor);
    QCOMPARE(entries(editor->entryList()), (QStringList{"货款", "运费"}));
    f.answer(QStringLiteral("货款"));
    click(editor, QStringLiteral("Command1"));
    QCOMPARE(f.ui().lastMessage(), QStringLiteral("款项用途 货款 已经存在!"));
    QCOMPARE(f.lastInput().title, GetProductTitle()); // not the program's bare name
    QCOMPARE(f.lastInput().text, QStringLiteral("请输入款项用途(10字以内)"));
    f.answer(QStringLiteral("税款"));
    click(editor, QStringLiteral("Command1"));
    click(editor, QStringLiteral("Command4"));
    for (const int id : {FirstPurpose, SecondPurpose})
        QCOMPARE(items(f.list(id)), (QStringList{"货款", "运费", "税款"}));
    QCOMPARE(f.list(FirstPurpose)->currentText(), QStringLiteral("运费"));
    QCOMPARE(w->session().document().field(SecondPurpose)->value, QStringLiteral("运费")); // 款项用途一致
    QCOMPARE(items(f.list(FirstChoice)), (QStringList{"甲", "乙"}));
}

// A purpose inserted into ytlb after the window loaded appears in the editor, so the entries are
// read when the editor opens. The order box starts unchecked and is placed by twips converted for
// the editor's screen. Renaming 租金 keeps the new text in the same place. Checking the box writes
// ytpx 1 and sorts 安装费 first, and 返回 fills the drop-down in that same order.
void TestListEditors::pinyinOrderReachesTheDropDown()
{
    EditorsFixture f;
    execOn(dataMdb(), QStringLiteral("insert into ytlb (YT) values ('租金')"));
    f.openListEditor(SecondPurpose);
    ListItemsEditor *editor = openEditors<ListItemsEditor>(f.window).value(0);
    QVERIFY(editor);
    auto *order = child<QCheckBox>(editor, "Check1");
    QVERIFY(!order->isChecked());
    const auto px = [editor](double twips) { return ToPixels(editor, Twips(twips)); };
    QCOMPARE(order->geometry(), QRect(px(1680), px(140), px(1070), px(375)));
    QCOMPARE(entries(editor->entryList()), (QStringList{"货款", "运费", "租金"}));
    select(editor->entryList(), QStringLiteral("租金"));
    f.answer(QStringLiteral("安装费"));
    click(editor, QStringLiteral("Command2"));
    QCOMPARE(entries(editor->entryList()), (QStringList{"货款", "运费", "安装费"}));
    order->click();
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx")), QStringLiteral("1"));
    QCOMPARE(entries(editor->entryList()), (QStringList{"安装费", "货款", "运费"}));
    click(editor, QStringLiteral("Command4"));
    QCOMPARE(items(f.list(SecondPurpose)), (QStringList{"安装费", "货款", "运费"}));
}

void TestListEditors::editorOfAnotherDocumentTouchesNoField()
{
    EditorsFixture f;
    PrintingWindow *w = f.window;
    f.openListEditor(FirstChoice);
    ListItemsEditor *editor = openEditors<ListItemsEditor>(w).value(0);
    QVERIFY(editor);
    f.answer(QStringLiteral("丙"));
    click(editor, QStringLiteral("Command1"));
    // The window moves to another document while the editor for 快递单 is still open, and the wait
    // makes sure 支票 has loaded before 返回.
    w->setDocumentName(QStringLiteral("支票"));
    QVERIFY(QTest::qWaitFor([w] { return w->templateReady(); }, 5000));
    QCOMPARE(w->session().templatePath(), TemplatePathFor(QStringLiteral("支票")));
    click(editor, QStringLiteral("Command4"));
    // 返回 from an editor opened for another document leaves the current document's drop-down as it
    // was.
    QCOMPARE(items(f.list(FirstChoice)), (QStringList{"甲", "乙"}));
    // The item went into the template the editor was opened for.
    QCOMPARE(ReadChoiceListItems(TemplatePathFor(QStringLiteral("快递单")), FirstChoice, false),
             (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(ReadChoiceListItems(TemplatePathFor(QStringLiteral("支票")), FirstChoice, false),
             (QStringList{"甲", "乙"}));
}

// Before anything is selected, Command3 and Command4 are disabled. Command1 appends the selected
// template to the end of the right list. Selecting 支票 enables Command3, which moves it up one
// place and keeps it selected. Command8 closes the editor and stores the list. Combo2 then gets
// the new order but keeps 快递单 chosen, without loading another document.
void TestListEditors::documentListEditorRefillsTheDocumentBox()
{
    EditorsFixture f;
    PrintingWindow *w = f.window;
    click(w, QStringLiteral("Command7"));
    DocumentListEditor *editor = openEditors<DocumentListEditor>(w).value(0);
    QVERIFY(editor);
    QCOMPARE(entries(editor->templateList()), QStringList{"收据"});
    QCOMPARE(entries(editor->documentList()), (QStringList{"快递单", "支票"}));
    QVERIFY(!child<QPushButton>(editor, "Command3")->isEnabled());
    QVERIFY(!child<QPushButton>(editor, "Command4")->isEnabled());

    select(editor->templateList(), QStringLiteral("收据"));
    click(editor, QStringLiteral("Command1"));
    select(editor->documentList(), QStringLiteral("支票"));
    QVERIFY(child<QPushButton>(editor, "Command3")->isEnabled());
    click(editor, QStringLiteral("Command3"));
    QCOMPARE(entries(editor->documentList()), (QStringList{"支票", "快递单", "收据"}));
    QCOMPARE(editor->documentList()->currentItem()->text(), QStringLiteral("支票"));
    click(editor, QStringLiteral("Command8"));
    QVERIFY(!editor->isVisible());

    auto *box = child<QComboBox>(w, "Combo2");
    QCOMPARE(items(box), (QStringList{"支票", "快递单", "收据"}));
    QCOMPARE(box->currentText(), QStringLiteral("快递单"));
    QVERIFY(w->templateReady()); // no load of another document
    QCOMPARE(ReadDocumentList(), (QStringList{"支票", "快递单", "收据"}));
}

void TestListEditors::screenshots()
{
    // The test runs only when RZ_SCREENSHOT_DIR names a folder. Otherwise it is skipped, so normal
    // runs write no files.
    const QString out = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
    if (out.isEmpty())
        QSKIP("set RZ_SCREENSHOT_DIR to a folder to take them");
    EditorsFixture f;
    click(f.window, QStringLiteral("Command6"));
    f.openListEditor(FirstPurpose);
    click(f.window, QStringLiteral("Command7"));
    // The short wait gives the three newly shown editors time to paint before they are grabbed.
    QTest::qWait(100);
    QVERIFY(openEditors<OwnUnitEditor>(f.window).value(0)->grab().save(out + QStringLiteral("/own_units.png")));
    QVERIFY(openEditors<ListItemsEditor>(f.window).value(0)->grab().save(out + QStringLiteral("/list_items.png")));
    QVERIFY(openEditors<DocumentListEditor>(f.window).value(0)->grab().save(out + QStringLiteral("/documents.png")));
}

RZ_WIDGET_TEST_MAIN(TestListEditors)
#include "tst_list_editors.moc"
