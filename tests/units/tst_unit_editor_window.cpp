// The real unit editor driven offscreen: new, save, edit, delete, own units, the address paste
// from the real clipboard, keys, captions, the settings strip and the web and mail buttons.
#include "rz_widget_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/ini_settings.h"
#include "shared/session_state.h"
#include "shared/unit_table.h"
#include "units/ui/unit_editor_window.h"
#include "units/ui/unit_list_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace rz;

namespace {

// Scripted prompts, but the clipboard of the platform (offscreen here).
class ClipboardUi : public ScriptedUi {
public:
    // The paste path reads this clipboard, which the tests fill through
    // QGuiApplication::clipboard(). Prompts, scripted answers and lastMessage still come from
    // ScriptedUi.
    QString clipboardText() override { return QGuiApplication::clipboard()->text(); }
    void setClipboardText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
};

// QDesktopServices calls the handler's slot by name ("open" in webAndMailOpenOnlySafeAddresses),
// so open must stay a slot taking const QUrl&.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Holds every URL that got past the editor, in order, so a refused URL shows up as a count
    // that does not grow.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// init swaps in a new TempProgramFolder for each test, so khxx starts empty every time;
// emptyUnitIsRefused expects 0 rows before any save.
QString dataPath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

int rowCount()
{
    // Opens a new connection on each call, so the count reflects what is stored, not what the
    // window shows.
    auto conn = SqlConnection::open(dataPath());
    SqlStatement st(*conn, QStringLiteral("select count(*) from khxx"));
    st.step();
    return st.value(0).toInt();
}

// Stores a unit through SaveUnit without any editor, standing in for another window or an import.
// The web value "abcd" has 4 characters, which editKeepsStoredFlags relies on to find CmdWEB
// disabled. Returns the number the save assigned.
QString addUnit(const QString &name, const QString &shortName, const QString &customerFlag = QString())
{
    UnitRecord r;
    r.name = name;
    r.shortName = shortName;
    r.customerFlag = customerFlag;
    r.web = QStringLiteral("abcd");
    r.mail = QStringLiteral("a@example.com");
    return SaveUnit(r, UnitEditTarget::newUnit()).number;
}

template <typename T>
T *child(QWidget *w, const char *name)
{
    // A missing control ends the run with qFatal instead of handing back null, so a renamed
    // objectName fails here and not in a later dereference.
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QLineEdit *box(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
QPushButton *button(QWidget *w, const char *name) { return child<QPushButton>(w, name); }

} // namespace

// Each test opens the single unit editor, drives it through its named controls and checks khxx,
// Session() and Data.ini directly.
class TestUnitEditorWindow : public QObject {
    Q_OBJECT

    ScriptedUi *ui_ = nullptr;
    // Reset in cleanup only after the open editor has been deleted, so the window never outlives
    // the folder that holds its database.
    std::unique_ptr<test::TempProgramFolder> folder_;

    UnitEditorWindow *openNew()
    {
        UnitEditorWindow *w = UnitEditorWindow::openForNewUnit();
        // Only warns, because the tests that need focus or keys wait for activation themselves.
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("editor not exposed");
        return w;
    }

private slots:
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        // get() must run before the move, because setUi takes ownership and ui_ stays a borrowed
        // pointer used to read prompts and set answers.
        auto scripted = std::make_unique<ClipboardUi>();
        ui_ = scripted.get();
        setUi(std::move(scripted));
        // With "*" no short name counts as own; deleteRefusesOwnUnitsAndAsks resets the list to
        // "*" to allow deleting again.
        Session().ownUnitList = QStringLiteral("*");
        Session().columnCaptions = {}; // no main window has loaded captions
    }
    void cleanup()
    {
        // openEditor hands back the editor that is still open, if any. Tests that delete their
        // window themselves, or whose editor closed itself, leave nothing here.
        if (UnitEditorWindow *w = UnitEditorWindow::openEditor())
            delete w;
        folder_.reset();
    }

    void newUnitStartsWithAProposal()
    {
        addUnit(u"甲"_qs, u"甲"_qs);
        UnitEditorWindow *w = openNew();
        QCOMPARE(w->objectName(), u"FormXZYH"_qs);
        // S00001 is already stored, so the proposal is the next number after the highest.
        QCOMPARE(box(w, "txtBH")->text(), u"S00002"_qs);
        QCOMPARE(box(w, "TextAddDate")->text(), QDate::currentDate().toString(u"yyyy-MM-dd"_qs));
        QCOMPARE(box(w, "TxtGJ")->text(), u"中国"_qs);
        QVERIFY(button(w, "Command1")->isVisible());
        QVERIFY(button(w, "Command4")->isEnabled());
        QVERIFY(!button(w, "Command2")->isEnabled());
        QVERIFY(button(w, "CmdDYSHD")->isEnabled());
        QVERIFY(!button(w, "CmdWEB")->isEnabled());
        QVERIFY(!button(w, "CmdMail")->isEnabled());
        QVERIFY(!box(w, "txtBH")->isEnabled());
        // Opening again brings the same editor forward unchanged.
        box(w, "txtDWMC")->setText(u"未保存"_qs);
        // While an editor is open, openForUnit returns that same window and does not load the
        // requested unit over unsaved text.
        QCOMPARE(UnitEditorWindow::openForUnit(u"S00001"_qs), w);
        QCOMPARE(box(w, "txtDWMC")->text(), u"未保存"_qs);
    }

    void saveAddsThenChangesOneRow()
    {
        UnitEditorWindow *w = openNew();
        QSignalSpy changed(w, &UnitEditorWindow::unitsChanged);
        box(w, "txtDWMC")->setText(u"深圳市某某科技有限公司"_qs);
        QTest::mouseClick(button(w, "cmdSAVA"), Qt::LeftButton);
        QCOMPARE(rowCount(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(ui_->prompts.isEmpty()); // a successful save says nothing
        // After the first save the window edits the stored unit: delete becomes available and
        // paste no longer does.
        QVERIFY(button(w, "Command2")->isEnabled());
        QVERIFY(!button(w, "Command4")->isEnabled());
        box(w, "txtLXR")->setText(u"李四"_qs);
        QTest::mouseClick(button(w, "cmdSAVA"), Qt::LeftButton);
        QCOMPARE(rowCount(), 1);
        const auto stored = LoadUnit(u"S00001"_qs);
        QCOMPARE(stored->contact, u"李四"_qs);
        // A new unit saved with the customer box untouched stores "否". Compare
        // editKeepsStoredFlags, where a stored empty flag stays empty.
        QCOMPARE(stored->customerFlag, u"否"_qs);
        QCOMPARE(stored->country, u"中国"_qs);
        // 新增 after a save starts another unit; both stay.
        QTest::mouseClick(button(w, "Command1"), Qt::LeftButton);
        QCOMPARE(box(w, "txtBH")->text(), u"S00002"_qs);
        QVERIFY(box(w, "txtLXR")->text().isEmpty());
        box(w, "txtLXDZ")->setText(u" "_qs); // a blank is content
        // Passes because the check that name, contact and address are not all empty treats the
        // single space as content.
        QVERIFY(w->save());
        QCOMPARE(rowCount(), 2);
    }

    void proposalTakenMeanwhileGetsTheNextNumber()
    {
        UnitEditorWindow *w = openNew();
        QCOMPARE(box(w, "txtBH")->text(), u"S00001"_qs);
        addUnit(u"另一窗口"_qs, u"另"_qs); // another editor or an import takes S00001
        box(w, "txtDWMC")->setText(u"本窗口"_qs);
        QVERIFY(w->save());
        // The save moved to the next free number and shows it in the number box, so S00001 keeps
        // the other window's unit.
        QCOMPARE(box(w, "txtBH")->text(), u"S00002"_qs);
        QCOMPARE(LoadUnit(u"S00001"_qs)->name, u"另一窗口"_qs);
        QCOMPARE(LoadUnit(u"S00002"_qs)->name, u"本窗口"_qs);
    }

    void emptyUnitIsRefused()
    {
        UnitEditorWindow *w = openNew();
        QVERIFY(!w->save());
        // The refusal names all three fields and comes under the title 错误提示. Filling any one of
        // them, here the contact, lets the save through.
        QCOMPARE(ui_->lastMessage(), u"单位名称、联系人、联系地址不能都为空！"_qs);
        QCOMPARE(ui_->prompts.last().title, u"错误提示"_qs);
        QCOMPARE(rowCount(), 0);
        box(w, "txtLXR")->setText(u"张三"_qs);
        QVERIFY(w->save());
        QCOMPARE(rowCount(), 1);
    }

    void editKeepsStoredFlags()
    {
        const QString number = addUnit(u"甲公司"_qs, u"甲"_qs, QString());
        UnitEditorWindow *w = UnitEditorWindow::openForUnit(number);
        QCOMPARE(box(w, "txtDWMC")->text(), u"甲公司"_qs);
        // Command1 (新增) is hidden for a window opened on a stored unit and visible for a new one.
        QVERIFY(button(w, "Command1")->isHidden());
        QVERIFY(!button(w, "Command4")->isEnabled());
        QVERIFY(button(w, "Command2")->isEnabled());
        QVERIFY(!button(w, "CmdWEB")->isEnabled()); // "abcd": 4 characters, more than 5 needed at load
        QVERIFY(button(w, "CmdMail")->isEnabled());
        QVERIFY(w->save());
        QCOMPARE(LoadUnit(number)->customerFlag, QString()); // never clicked: stays empty
        auto *customer = child<QCheckBox>(w, "CheckKH");
        // Two clicks leave the box unchecked but touched, so the save now writes "否" where it kept
        // the empty value before.
        QTest::mouseClick(customer, Qt::LeftButton);
        QTest::mouseClick(customer, Qt::LeftButton);
        QVERIFY(w->save());
        QCOMPARE(LoadUnit(number)->customerFlag, u"否"_qs);
        QCOMPARE(rowCount(), 1);
    }

    void editOfAUnitDeletedMeanwhileAddsNothing()
    {
        const QString number = addUnit(u"甲公司"_qs, u"甲"_qs);
        UnitEditorWindow *w = UnitEditorWindow::openForUnit(number);
        DeleteUnit(number);
        // The save refuses rather than re-creating the row; the message names the number and ends
        // with 操作失败！.
        QVERIFY(!w->save());
        QVERIFY(ui_->lastMessage().endsWith(u"操作失败！"_qs));
        QVERIFY(ui_->lastMessage().contains(number));
        QCOMPARE(rowCount(), 0);
        // After the failed save the window still targets the deleted number and does not fall back
        // to a new unit.
        QCOMPARE(w->target().editingNumber, std::optional<QString>(number));
    }

    void numberReusedMeanwhileLeavesTheOtherUnit()
    {
        const QString number = addUnit(u"甲公司"_qs, u"甲"_qs);
        UnitEditorWindow *w = UnitEditorWindow::openForUnit(number);
        DeleteUnit(number);
        // The proposal follows the highest stored number, so once the row is gone the same number
        // is handed out again.
        QCOMPARE(addUnit(u"乙公司"_qs, u"乙"_qs), number); // the highest number is free again
        box(w, "txtDWMC")->setText(u"甲公司改名"_qs);
        // The save is refused and 乙公司 under the same number stays as it was.
        QVERIFY(!w->save());
        QVERIFY(ui_->lastMessage().endsWith(u"操作失败！"_qs));
        QCOMPARE(LoadUnit(number)->name, u"乙公司"_qs);
        QCOMPARE(rowCount(), 1);
    }

    // A value longer than its column: the failure message in the import's form, without a row,
    // and the editor stays as it was, nothing stored.
    void overLongValueIsRefused()
    {
        // Shared tail of the message; each case puts the column caption and its limit in front.
        // The error number is compared as plain text.
        const QString tooSmall = u"个字符，字段太小而不能接受所要添加的数据的数量。\n操作失败！"_qs;
        UnitEditorWindow *w = openNew();
        box(w, "txtDWMC")->setText(QString(300, u'名'));
        QVERIFY(!w->save());
        // 300 characters against a 255 limit: the message names the caption 单位名称 and the limit
        // 255.
        QCOMPARE(ui_->lastMessage(), u"错误-2147217887:“单位名称”超过 255 "_qs + tooSmall);
        QCOMPARE(ui_->prompts.last().title, u"提示"_qs);
        QCOMPARE(rowCount(), 0);
        QVERIFY(w->target().isNew());
        QVERIFY(!button(w, "Command2")->isEnabled());
        delete w;

        const QString number = addUnit(u"甲公司"_qs, u"甲"_qs);
        const UnitRecord before = *LoadUnit(number);
        w = UnitEditorWindow::openForUnit(number);
        // Two fields are too long at once. Only the first, the short name, is reported; the post
        // code comes up once the short name is fixed.
        box(w, "TxtDWJC")->setText(QString(30000, u'简'));
        box(w, "txtYZBM")->setText(QString(60, u'1'));
        QVERIFY(!w->save());
        QCOMPARE(ui_->lastMessage(), u"错误-2147217887:“单位简称”超过 255 "_qs + tooSmall);
        QCOMPARE(*LoadUnit(number), before);
        box(w, "TxtDWJC")->setText(u"甲"_qs);
        QVERIFY(!w->save());
        QCOMPARE(ui_->lastMessage(), u"错误-2147217887:“邮政编码”超过 50 "_qs + tooSmall);
        QCOMPARE(*LoadUnit(number), before);
        // Exactly 50 characters fits the 50 limit, so this boundary value is stored unchanged.
        box(w, "txtYZBM")->setText(QString(50, u'1'));
        QVERIFY(w->save());
        QCOMPARE(LoadUnit(number)->postCode, QString(50, u'1'));
        QCOMPARE(rowCount(), 1);
    }

    void missingUnitOpensAsNew()
    {
        // No unit has that number, so the window falls back to a new unit with the first proposal,
        // S00001, as the database is empty. It still hides Command1 like any window opened through
        // openForUnit.
        UnitEditorWindow *w = UnitEditorWindow::openForUnit(u"S00042"_qs);
        QCOMPARE(box(w, "txtBH")->text(), u"S00001"_qs);
        QVERIFY(w->target().isNew());
        QVERIFY(button(w, "Command1")->isHidden());
        QVERIFY(!button(w, "Command2")->isEnabled());
    }

    void ownUnitIsProtected()
    {
        const QString own = addUnit(u"本公司全称"_qs, u"本公司"_qs);
        // The pattern matches the short name 本公司, so this unit's short name box and delete button
        // are locked.
        Session().ownUnitList = u"*本公司*"_qs;
        UnitEditorWindow *w = UnitEditorWindow::openForUnit(own);
        QVERIFY(!box(w, "TxtDWJC")->isEnabled());
        QVERIFY(!button(w, "Command2")->isEnabled());
        QVERIFY(w->save());
        QVERIFY(!button(w, "Command2")->isEnabled()); // the lock lasts until the window closes
        // Arrow keys skip nothing into a disabled box.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        box(w, "txtDWMC")->setFocus();
        // The arrow-key table moves Down from txtDWMC to TxtDWJC, but that box is disabled, so
        // focus stays where it is.
        QTest::keyClick(box(w, "txtDWMC"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), box(w, "txtDWMC"));
    }

    void deleteRefusesOwnUnitsAndAsks()
    {
        // The unit is saved first and made own afterwards, so the refusal comes from the list in
        // effect when delete is clicked.
        UnitEditorWindow *w = openNew();
        QSignalSpy changed(w, &UnitEditorWindow::unitsChanged);
        box(w, "txtDWMC")->setText(u"后来的自己单位"_qs);
        box(w, "TxtDWJC")->setText(u"后来"_qs);
        QVERIFY(w->save());
        Session().ownUnitList = u"*后来*"_qs;
        QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
        QCOMPARE(ui_->lastMessage(),
                 u"不能删除自己单位列表内简称单位:后来,\n如要删除该单位,请先将其从自己单位列表内删除!"_qs);
        QCOMPARE(rowCount(), 1);
        Session().ownUnitList = u"*"_qs;
        // One scripted Cancel answers the confirmation, so the row stays. With the answers used
        // up, the next confirmation goes through.
        ui_->messageAnswers = {MsgResult::Cancel};
        QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
        QCOMPARE(ui_->lastMessage(), u"确定删除记录吗？"_qs);
        QCOMPARE(rowCount(), 1);
        // QPointer becomes null once the window is destroyed; QTRY_VERIFY polls because the
        // deletion is deferred.
        QPointer<UnitEditorWindow> alive(w);
        QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
        QCOMPARE(ui_->lastMessage(), u"删除成功！"_qs);
        QCOMPARE(rowCount(), 0);
        QCOMPARE(changed.count(), 2); // the save and the delete
        QTRY_VERIFY(alive.isNull());  // the editor closed itself
    }

    void pasteFromTheRealClipboard_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        // Written to ADD/Paste before the editor opens. Format 1 then keeps only the street part
        // in the address, while format 2 keeps the region too.
        QTest::addColumn<bool>("addressHoldsRegion");
        QTest::addColumn<QString>("address");
        QTest::newRow("format 1, LF lines")
            << u"张三\n13912345678\n0571-87654321\n浙江省 杭州市 西湖区 文一路28号\n310012"_qs << false << u"文一路28号"_qs;
        QTest::newRow("format 2, with region")
            << u"浙江省杭州市西湖区文一路28号， 310012 ， 张三， 0571-87654321 13912345678"_qs << true
            << u"浙江省杭州市西湖区文一路28号"_qs;
        // clang-format on
    }

    void pasteFromTheRealClipboard()
    {
        QFETCH(QString, text);
        QFETCH(bool, addressHoldsRegion);
        QFETCH(QString, address);
        WriteIniValue(DataIniPath(), u"ADD"_qs, u"Paste"_qs, addressHoldsRegion ? u"1"_qs : u"0"_qs);
        // A stored unit makes the pasted unit's number differ from it, which the check after the
        // save confirms.
        const QString earlier = addUnit(u"甲"_qs, u"甲"_qs);
        UnitEditorWindow *w = openNew();
        QSignalSpy changed(w, &UnitEditorWindow::unitsChanged);
        box(w, "txtDWMC")->setText(u"旧内容"_qs);
        box(w, "TextMail")->setText(u"old@example.com"_qs);
        QGuiApplication::clipboard()->setText(text);
        QTest::mouseClick(button(w, "Command4"), Qt::LeftButton);
        // On failure this prints the prompt that appeared, which is easier to read than a bare
        // empty-list check.
        QVERIFY2(ui_->prompts.isEmpty(), qPrintable(ui_->lastMessage()));
        // The paste starts a new unit, so the earlier name and mail are cleared before the parsed
        // fields are filled in.
        QCOMPARE(box(w, "txtDWMC")->text(), QString()); // a paste starts a new unit
        QCOMPARE(box(w, "TextMail")->text(), QString());
        QCOMPARE(box(w, "txtLXR")->text(), u"张三"_qs);
        QCOMPARE(box(w, "txtYHSJ")->text(), u"13912345678"_qs);
        // The trailing space is part of what the paste puts in the phone box and is compared as it
        // is.
        QCOMPARE(box(w, "txtYHDH")->text(), u"0571-87654321 "_qs);
        QCOMPARE(box(w, "txtYZBM")->text(), u"310012"_qs);
        QCOMPARE(box(w, "TxtSF")->text(), u"浙江"_qs);
        QCOMPARE(box(w, "TxtDS")->text(), u"杭州"_qs);
        QCOMPARE(box(w, "TxtQZ")->text(), u"西湖区"_qs);
        QCOMPARE(box(w, "txtLXDZ")->text(), address);
        QTest::mouseClick(button(w, "cmdSAVA"), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rowCount(), 2);
        const auto stored = LoadUnit(box(w, "txtBH")->text());
        QVERIFY(stored && stored->number != earlier);
        QCOMPARE(stored->postCode, u"310012"_qs);
        QCOMPARE(stored->address, address);
    }

    void pasteWithAnEmptyClipboard()
    {
        UnitEditorWindow *w = openNew();
        box(w, "txtDWMC")->setText(u"旧内容"_qs);
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(button(w, "Command4"), Qt::LeftButton);
        QCOMPARE(ui_->lastMessage(), u"请先复制地址！"_qs);
        // Even with nothing to paste the form was cleared, so the old name is gone.
        QCOMPARE(box(w, "txtDWMC")->text(), QString());
        QTest::mouseClick(button(w, "Command5"), Qt::LeftButton);
        QVERIFY(ui_->lastMessage().startsWith(u"淘宝地址格式1："_qs));
    }

    void nameBoxProposesShortNameAndCode()
    {
        // "abc" is no number; the combo then shows 4, and the short-name proposal takes the first
        // 4 characters: "中国某某科技" gives "中国某某".
        WriteIniValue(DataIniPath(), u"ADD"_qs, u"len"_qs, u"abc"_qs);
        UnitEditorWindow *w = openNew();
        QCOMPARE(child<QComboBox>(w, "Combo1")->currentText(), u"4"_qs);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        box(w, "txtDWMC")->setFocus();
        // insert() feeds text without key events; the proposals follow when focus leaves the box
        // on the next line.
        box(w, "txtDWMC")->insert(u"中国某某科技"_qs); // typed through an input method
        box(w, "txtLXR")->setFocus();
        QCOMPARE(box(w, "TxtDWJC")->text(), u"中国某某"_qs);
        QVERIFY(box(w, "TextPYM")->text().startsWith(u"ZG"_qs));
        QCOMPARE(child<QLabel>(w, "Label16")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // The pinyin box takes letters in upper case and "?", nothing else.
        box(w, "TextPYM")->clear();
        box(w, "TextPYM")->setFocus();
        // Lower-case letters become upper case, "?" is kept, and the digit and the space are
        // dropped: "ab?5 c" gives "AB?C".
        QTest::keyClicks(box(w, "TextPYM"), u"ab?5 c"_qs);
        QCOMPARE(box(w, "TextPYM")->text(), u"AB?C"_qs);
    }

    // Delete reaches the box as the character U+007F, as the desktop hands it over: it deletes.
    void pinyinCodeBoxDeletes()
    {
        UnitEditorWindow *w = openNew();
        QLineEdit *pinyin = box(w, "TextPYM");
        pinyin->setText(u"ZGYH"_qs);
        pinyin->setFocus();
        pinyin->setCursorPosition(1);
        // With the cursor after Z in "ZGYH", the event carries the character U+007F, and the key
        // removes G.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(pinyin, &press);
        QCOMPARE(pinyin->text(), u"ZYH"_qs);
    }

    // The labels come from the captions the main window read at its load, even after Data.ini
    // changed meanwhile (a caption edit answered with 取消 to the restart question).
    void labelsFromTheMainWindowsLoad()
    {
        WriteIniValue(DataIniPath(), u"Listitems"_qs, u"4"_qs, u"地址"_qs);
        // list->load() runs with an admin user in the session.
        Session().user = CurrentUser{"admin", "管理员", ""};
        auto *list = new UnitListWindow;
        // load reads Listitems into the session captions; the rewrite of key 4 after this does not
        // reach the editor.
        list->load();
        WriteIniValue(DataIniPath(), u"Listitems"_qs, u"4"_qs, u"住址"_qs);
        UnitEditorWindow *w = openNew();
        QCOMPARE(child<QLabel>(w, "Label4")->text(), u"地址"_qs);
        // Header section 3 counts from 0, so it carries caption key 4.
        QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(), u"地址"_qs);
        delete w;
        delete list;
    }

    void arrowKeysMoveBetweenBoxes_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("up in txtBZ") << u"txtBZ"_qs << int(Qt::Key_Up) << u"txtYHSJ"_qs;
        QTest::newRow("down in txtDWMC") << u"txtDWMC"_qs << int(Qt::Key_Down) << u"TxtDWJC"_qs;
        QTest::newRow("right in TxtSF") << u"TxtSF"_qs << int(Qt::Key_Right) << u"TxtDS"_qs;
        // Left in txtLXDZ has no box to move to, and Down in the last box txtBZ neither; focus
        // stays in both.
        QTest::newRow("left in txtLXDZ stays") << u"txtLXDZ"_qs << int(Qt::Key_Left) << u"txtLXDZ"_qs;
        QTest::newRow("down in txtBZ stays") << u"txtBZ"_qs << int(Qt::Key_Down) << u"txtBZ"_qs;
        // clang-format on
    }

    void arrowKeysMoveBetweenBoxes()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        UnitEditorWindow *w = openNew();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *start = w->findChild<QWidget *>(from);
        start->setFocus();
        // The key travels through the table as int and is cast back to Qt::Key for the click.
        QTest::keyClick(start, static_cast<Qt::Key>(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    void labelsFollowTheColumnCaptions()
    {
        WriteIniValue(DataIniPath(), u"Listitems"_qs, u"7"_qs, u"联系电话"_qs);
        // A caption of spaces counts as none, so Label4 keeps its default 联系地址.
        WriteIniValue(DataIniPath(), u"Listitems"_qs, u"4"_qs, u"   "_qs);
        // Key 12 does not name Label13, which keeps 网址. Label3(1), Label11 and Label3(0) also keep
        // their defaults.
        WriteIniValue(DataIniPath(), u"Listitems"_qs, u"12"_qs, u"主页"_qs);
        UnitEditorWindow *w = openNew();
        QCOMPARE(child<QLabel>(w, "Label7")->text(), u"联系电话"_qs);
        QCOMPARE(child<QLabel>(w, "Label4")->text(), u"联系地址"_qs);
        QCOMPARE(child<QLabel>(w, "Label13")->text(), u"网址"_qs);
        QCOMPARE(child<QLabel>(w, "Label3(1)")->text(), u"开户银行"_qs);
        QCOMPARE(child<QLabel>(w, "Label11")->text(), u"区镇"_qs);
        QCOMPARE(child<QLabel>(w, "Label3(0)")->text(), u"单位名称"_qs);
    }

    void settingsStripOpensAndCloses()
    {
        // ADD/Save set to 1 shows up as saveBeforePrint() when the editor opens; closeAfterPrint
        // stays false.
        WriteIniValue(DataIniPath(), u"ADD"_qs, u"Save"_qs, u"1"_qs);
        UnitEditorWindow *w = openNew();
        auto *strip = child<QGroupBox>(w, "Frame5");
        QVERIFY(strip->isHidden());
        QVERIFY(w->saveBeforePrint());
        QVERIFY(!w->closeAfterPrint());
        const int closedHeight = w->height();
        QTest::mouseClick(button(w, "Command3"), Qt::LeftButton);
        QVERIFY(strip->isVisible());
        QCOMPARE(button(w, "Command3")->text(), u"设置↑"_qs);
        // 735 twips at 15 twips per pixel: 735 / 15 = 49 pixels of extra height.
        QCOMPARE(w->height() - closedHeight, 49); // 735 twips
        QVERIFY(strip->geometry().bottom() < w->height());
        // The checkbox writes ADD/Paste to Data.ini at once, without any save.
        QTest::mouseClick(child<QCheckBox>(w, "Check3"), Qt::LeftButton);
        QCOMPARE(ReadIniValue(DataIniPath(), u"ADD"_qs, u"Paste"_qs), u"1"_qs);
        QTest::mouseClick(button(w, "Command3"), Qt::LeftButton);
        QVERIFY(strip->isHidden());
        QCOMPARE(button(w, "Command3")->text(), u"设置↓"_qs);
        QCOMPARE(w->height(), closedHeight);
        // Only saves a picture of the open strip when the environment variable names a folder; the
        // test passes either way.
        if (qEnvironmentVariableIsSet("RZ_SCREENSHOT_DIR")) {
            box(w, "txtDWMC")->setText(u"杭州某某贸易有限公司"_qs);
            QTest::mouseClick(button(w, "Command3"), Qt::LeftButton);
            w->grab().save(qEnvironmentVariable("RZ_SCREENSHOT_DIR") + u"/unit_editor.png"_qs);
        }
    }

    void webAndMailOpenOnlySafeAddresses()
    {
        UrlRecorder recorder;
        // file is recorded too, so a file URL the editor let through would show up as an extra
        // entry and not open anything.
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
        UnitEditorWindow *w = openNew();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        box(w, "TxtWEB")->setFocus();
        QTest::keyClicks(box(w, "TxtWEB"), u"www.example.com"_qs);
        child<QPlainTextEdit>(w, "txtBZ")->setFocus();
        // The enabling check ran when focus left the box and found more than 3 characters.
        QVERIFY(button(w, "CmdWEB")->isEnabled()); // more than 3 after leaving the box
        QTest::mouseClick(button(w, "CmdWEB"), Qt::LeftButton);
        QCOMPARE(recorder.opened, (QList<QUrl>{QUrl(u"http://www.example.com"_qs)}));
        box(w, "TxtWEB")->setText(u"file:///etc/passwd"_qs);
        QTest::mouseClick(button(w, "CmdWEB"), Qt::LeftButton);
        QCOMPARE(recorder.opened.size(), 1);
        QVERIFY(ui_->lastMessage().contains(u"http://"_qs));

        box(w, "TextMail")->setText(u"zhang@example.com"_qs);
        // The text was set without focus passing through the box, so the button is enabled by hand
        // to reach its click handler.
        button(w, "CmdMail")->setEnabled(true);
        QTest::mouseClick(button(w, "CmdMail"), Qt::LeftButton);
        QCOMPARE(recorder.opened.last(), QUrl(u"mailto:zhang@example.com"_qs));
        box(w, "TextMail")->setText(u"a@example.com?attach=/etc/passwd"_qs);
        QTest::mouseClick(button(w, "CmdMail"), Qt::LeftButton);
        // The query that would add an attachment makes the editor refuse the address, so the count
        // stays at 2.
        QCOMPARE(recorder.opened.size(), 2);
        // Unregistering keeps the handlers from pointing at the recorder after it leaves scope at
        // the end of the test.
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
};

RZ_WIDGET_TEST_MAIN(TestUnitEditorWindow)
#include "tst_unit_editor_window.moc"
