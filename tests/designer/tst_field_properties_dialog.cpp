// The field properties dialog through its named controls: opening in the stored list order,
// the main path of changing a field, the rules the controls follow, and the closing paths.
#include "rz_widget_test.h"

#include "dialog_fixture.h"
#include "platform/program_folder.h"
#include "shared/ini_settings.h"
#include "shared/product.h"
#include "designer/ui/field_dialog_support.h"
#include "designer/ui/field_properties_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace rz;
using rz::test::DesignerFixture;

namespace {

// Finds the dialog's child of type T by object name, searching all descendants as findChild does
// by default; a miss only logs a warning and returns null, so every name the helpers below pass
// must match a control of that type.
template <typename T>
T *Control(QWidget *dialog, const QString &name)
{
    T *c = dialog->findChild<T *>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

// Gives List1's current item text only when that item is also selected, and an empty string
// otherwise; legacyKindIsKept relies on the empty result to show that a kind missing from the list
// leaves nothing chosen.
QString ListText(QWidget *d)
{
    QListWidgetItem *item = Control<QListWidget>(d, QStringLiteral("List1"))->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The exact-match search must find exactly one item; a failed QCOMPARE here returns only from this
// helper, so the calling test goes on after it but is already marked failed.
void ChooseInList(QWidget *d, const QString &kind)
{
    auto *list = Control<QListWidget>(d, QStringLiteral("List1"));
    const QList<QListWidgetItem *> found = list->findItems(kind, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
}

// QAbstractButton covers both the check boxes and the radio buttons, so one helper reads either
// kind by name.
bool Ticked(QWidget *d, const QString &name) { return Control<QAbstractButton>(d, name)->isChecked(); }
QLineEdit *Box(QWidget *d, const QString &name) { return Control<QLineEdit>(d, name); }
// click() emits the same signals as a mouse click and toggles checkable buttons, so the dialog's
// own reactions to a tick run just as they would for a user.
void Click(QWidget *d, const QString &name) { Control<QAbstractButton>(d, name)->click(); }

} // namespace

// Each test opens the dialog on a fresh fixture and program folder, drives it only through
// controls found by object name, and checks the fixture's document, state and redraw count
// afterwards.
class TestFieldPropertiesDialog : public QObject {
    Q_OBJECT

private:
    // Rebuilt for each test; the "no key" row of opensInStoredOrder relies on the mode key being
    // absent when a test starts.
    std::unique_ptr<rz::test::TempProgramFolder> folder_;
    // Holds the document, designer state, link and redraw counter the dialog reads and writes;
    // tests add fields to it before opening.
    std::unique_ptr<DesignerFixture> fx_;

    // The dialog is opened for whichever field menuFieldId names at the moment of the call;
    // confirmGoesToTheFieldItWasOpenedFor shows that a later change of menuFieldId does not
    // retarget a dialog already open.
    FieldPropertiesDialog *open(int id)
    {
        fx_->state.menuFieldId = id;
        return ShowFieldPropertiesDialog(fx_->link());
    }

private slots:
    // The folder is made before the fixture, and cleanup tears them down in the reverse order.
    void init()
    {
        folder_ = std::make_unique<rz::test::TempProgramFolder>();
        fx_ = std::make_unique<DesignerFixture>();
    }

    // Any dialog a test left open is closed, and QTRY_VERIFY keeps processing events until the
    // shared slot's guarded pointer is null, so the dialog is gone before the fixture and folder
    // it was using are destroyed.
    void cleanup()
    {
        if (FieldPropertiesDialog *d = FieldDialogSlots().properties)
            d->close();
        QTRY_VERIFY(FieldDialogSlots().properties.isNull());
        fx_.reset();
        folder_.reset();
    }

    // Columns: whether a mode key is written first, its value, the order radio expected to be
    // ticked, the mode value expected in the file after opening, and the text of list item 1; "2"
    // opens like "1" and is written back as "1", and no key opens like "0" and writes "0".
    void opensInStoredOrder_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<bool>("hasKey");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("secondKind");
        QTest::newRow("no key") << false << "" << "Option1_0" << "0" << "地址_己方";
        QTest::newRow("0") << true << "0" << "Option1_0" << "0" << "地址_己方";
        QTest::newRow("2 means bills first") << true << "2" << "Option1_1" << "1" << "单位简称_己方";
        QTest::newRow("1") << true << "1" << "Option1_1" << "1" << "单位简称_己方";
        // clang-format on
    }

    void opensInStoredOrder()
    {
        QFETCH(bool, hasKey);
        QFETCH(QString, mode);
        // Only rows with hasKey write the key, so the "no key" row opens with the key absent.
        if (hasKey)
            WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("mode"), mode);
        fx_->add(3, QStringLiteral("输入框"));
        FieldPropertiesDialog *d = open(3);
        QVERIFY(d);
        QFETCH(QString, checked);
        QVERIFY(Ticked(d, checked));
        // QTEST compares against the "written" column; opening alone writes the mode back, with no
        // button pressed.
        QTEST(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("mode")), "written");
        auto *list = Control<QListWidget>(d, QStringLiteral("List1"));
        // The list holds 51 kinds in either order; only their sequence differs, as item 1 shows.
        QCOMPARE(list->count(), 51);
        QTEST(list->item(1)->text(), "secondKind");
        QCOMPARE(ListText(d), QStringLiteral("输入框"));
        QCOMPARE(d->windowTitle(), GetProductTitle());
        // A dialog without a parent is a top-level window of its own.
        QVERIFY(!d->parent());
    }

    // Clicking Option1_1 writes mode "1" at once, reorders the list while keeping 单位名称_对方
    // selected, and reruns the kind's rules, which clear the prefix tick and Text1 although the
    // stored prefix had opened Check3 ticked.
    void switchingOrderKeepsKindAndWritesMode()
    {
        TemplateField &f = fx_->add(3, QStringLiteral("单位名称_对方"));
        f.props.Prefix = QStringLiteral("至");
        FieldPropertiesDialog *d = open(3);
        QVERIFY(Ticked(d, QStringLiteral("Check3"))); // a stored prefix opens ticked
        Click(d, QStringLiteral("Option1_1"));
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("mode")), QStringLiteral("1"));
        QCOMPARE(ListText(d), QStringLiteral("单位名称_对方"));
        QCOMPARE(Control<QListWidget>(d, QStringLiteral("List1"))->item(1)->text(), QStringLiteral("单位简称_己方"));
        QVERIFY(!Ticked(d, QStringLiteral("Check3"))); // the kind's rules ran again
        QVERIFY(Box(d, QStringLiteral("Text1"))->text().isEmpty());
    }

    // Stored diminish "1" opens Check2 ticked, the suffix " 元 " opens Check4 ticked with Text3
    // trimmed to "元", AlignLR "0" opens Option3_0, and Text2 starts disabled because spacing is
    // off; the test then changes every group of controls and checks each stored value after
    // Command1.
    void mainPath()
    {
        TemplateField &f = fx_->add(3, QStringLiteral("输入框"));
        f.Formula = QStringLiteral("T1X+T2X");
        f.diminish = QStringLiteral("1");
        f.props.Suffix = QStringLiteral(" 元 ");
        f.props.AlignLR = QStringLiteral("0");
        const TemplateField before = f;
        QPointer<FieldPropertiesDialog> d = open(3);
        QVERIFY(Ticked(d, QStringLiteral("Check2")));
        QVERIFY(Ticked(d, QStringLiteral("Check4")));
        QCOMPARE(Box(d, QStringLiteral("Text3"))->text(), QStringLiteral("元"));
        QVERIFY(Ticked(d, QStringLiteral("Option3_0")));
        QVERIFY(!Box(d, QStringLiteral("Text2"))->isEnabled());

        ChooseInList(d, QStringLiteral("金额_小写"));
        // Check1 and Check2 exclude each other: ticking spacing unticks shrinking and enables the
        // pitch box Text2.
        Click(d, QStringLiteral("Check1")); // spacing: unticks shrinking
        QVERIFY(Ticked(d, QStringLiteral("Check1")));
        QVERIFY(!Ticked(d, QStringLiteral("Check2")));
        QLineEdit *pitch = Box(d, QStringLiteral("Text2"));
        QVERIFY(pitch->isEnabled());
        pitch->selectAll();
        QTest::keyClicks(pitch, QStringLiteral("4.2"));
        Click(d, QStringLiteral("Check3"));
        // For 金额_小写 ticking Check3 fills the prefix box by itself with "￥".
        QCOMPARE(Box(d, QStringLiteral("Text1"))->text(), QStringLiteral("￥"));
        Click(d, QStringLiteral("Check5"));
        QTest::keyClicks(Box(d, QStringLiteral("Text4")), QStringLiteral("0.00"));
        Click(d, QStringLiteral("Check6"));
        Click(d, QStringLiteral("Option3_2"));
        Click(d, QStringLiteral("Option3_4"));
        Click(d, QStringLiteral("Check7_1"));
        Click(d, QStringLiteral("Check7_5"));
        QTest::keyClicks(Box(d, QStringLiteral("Text5")), QStringLiteral("6"));
        Box(d, QStringLiteral("Text9"))->selectAll();
        QTest::keyClicks(Box(d, QStringLiteral("Text9")), QStringLiteral("2.5"));
        // A field copy taken before opening must still equal the document's field after all these
        // edits.
        QCOMPARE(fx_->doc.fields.value(3), before); // nothing before 确定

        Click(d, QStringLiteral("Command1"));
        QTRY_VERIFY(d.isNull());
        // The reference is taken only after the dialog is gone, once Command1 has written every
        // control into field 3.
        const TemplateField &after = fx_->doc.fields[3];
        QCOMPARE(after.LB.text(), QStringLiteral("金额_小写"));
        // diminish becomes "0" because ticking Check1 unticked Check2.
        QCOMPARE(after.diminish.text(), QStringLiteral("0"));
        QCOMPARE(after.JJ.text(), QStringLiteral("4.2"));
        QCOMPARE(after.props.Prefix, QStringLiteral("￥"));
        // The suffix was stored as " 元 " and comes back trimmed, since the box showed it trimmed.
        QCOMPARE(after.props.Suffix, QStringLiteral("元"));
        QCOMPARE(after.props.Format, QStringLiteral("0.00"));
        QCOMPARE(after.props.NoPrint.text(), QStringLiteral("1"));
        // The two radio clicks Option3_2 and Option3_4 end as AlignLR "3" and AlignTB "2".
        QCOMPARE(after.props.AlignLR.text(), QStringLiteral("3"));
        QCOMPARE(after.props.AlignTB.text(), QStringLiteral("2"));
        QCOMPARE(after.props.LineSpacing.text(), QStringLiteral("06")); // typed after the stored "0"
        QCOMPARE(after.props.LineR.text(), QStringLiteral("1"));
        QCOMPARE(after.props.LineRL.text(), QStringLiteral("1"));
        QCOMPARE(after.props.LineL.text(), QStringLiteral("0"));
        QCOMPARE(after.props.MarginD.text(), QStringLiteral("2.5"));
        QCOMPARE(after.Formula, before.Formula); // a formula stays with a changed kind
        // Exactly one redraw, from the confirming close.
        QCOMPARE(fx_->redraws, 1);
    }

    void cancelAndCloseBoxWriteNothing_data()
    {
        QTest::addColumn<bool>("viaButton");
        QTest::newRow("取消") << true;
        QTest::newRow("close box") << false;
    }

    // Both closing paths leave field 3 equal to its copy from before opening, yet mode stays "1":
    // the Option1_1 click wrote it at once and closing does not undo it.
    void cancelAndCloseBoxWriteNothing()
    {
        fx_->add(3, QStringLiteral("输入框"));
        const TemplateField before = fx_->doc.fields[3];
        QPointer<FieldPropertiesDialog> d = open(3);
        ChooseInList(d, QStringLiteral("金额_大写"));
        Click(d, QStringLiteral("Check6"));
        Click(d, QStringLiteral("Option1_1"));
        QFETCH(bool, viaButton);
        if (viaButton)
            Click(d, QStringLiteral("Command2"));
        else
            d->close();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[3], before);
        QCOMPARE(fx_->redraws, 1); // every closing redraws
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("mode")), QStringLiteral("1"));
    }

    // While the dialog is open, menuFieldId is pointed at field 5; Command1 still writes 选择列表 into
    // field 3 and field 5 keeps 备注.
    void confirmGoesToTheFieldItWasOpenedFor()
    {
        fx_->add(3, QStringLiteral("输入框"));
        fx_->add(5, QStringLiteral("备注"));
        QPointer<FieldPropertiesDialog> d = open(3);
        ChooseInList(d, QStringLiteral("选择列表"));
        fx_->state.menuFieldId = 5;                                 // another field right-clicked meanwhile
        QCOMPARE(ShowFieldPropertiesDialog(fx_->link()), d.data()); // only brought forward
        Click(d, QStringLiteral("Command1"));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[3].LB.text(), QStringLiteral("选择列表"));
        QCOMPARE(fx_->doc.fields[5].LB.text(), QStringLiteral("备注"));
    }

    // Kinds absent from the dialog's list.
    void legacyKindIsKept_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("kind");
        QTest::newRow("line") << QStringLiteral("横线");
        QTest::newRow("english date") << QStringLiteral("日-月-年_英文");
        // clang-format on
    }

    // Such a kind opens with nothing selected in List1, and Command1 writes the stored kind back
    // unchanged instead of an empty one.
    void legacyKindIsKept()
    {
        QFETCH(QString, kind);
        TemplateField &f = fx_->add(3, kind);
        f.props.Format = QStringLiteral("D-MMM-YY");
        QPointer<FieldPropertiesDialog> d = open(3);
        QCOMPARE(ListText(d), QString());
        Click(d, QStringLiteral("Command1"));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[3].LB.text(), kind);
    }

    // Choosing 多行表格 ticks Option3_3 and disables Option3_4 and Option3_5, and Check1 cannot stay
    // ticked; returning to 输入框 re-enables Option3_5 but keeps Option3_3 ticked.
    void controlsFollowTheKind()
    {
        fx_->add(3, QStringLiteral("输入框"));
        FieldPropertiesDialog *d = open(3);
        ChooseInList(d, QStringLiteral("多行表格"));
        QVERIFY(Ticked(d, QStringLiteral("Option3_3")));
        QVERIFY(!Control<QRadioButton>(d, QStringLiteral("Option3_4"))->isEnabled());
        QVERIFY(!Control<QRadioButton>(d, QStringLiteral("Option3_5"))->isEnabled());
        Click(d, QStringLiteral("Check1"));
        QVERIFY(!Ticked(d, QStringLiteral("Check1"))); // tables are never spaced
        ChooseInList(d, QStringLiteral("输入框"));
        QVERIFY(Control<QRadioButton>(d, QStringLiteral("Option3_5"))->isEnabled());
        QVERIFY(Ticked(d, QStringLiteral("Option3_3")));

        // For ￥金额_小写 neither Check3 nor Check4 can be ticked, and Text1 is disabled.
        ChooseInList(d, QStringLiteral("￥金额_小写"));
        Click(d, QStringLiteral("Check3"));
        Click(d, QStringLiteral("Check4"));
        QVERIFY(!Ticked(d, QStringLiteral("Check3")) && !Ticked(d, QStringLiteral("Check4")));
        QVERIFY(!Box(d, QStringLiteral("Text1"))->isEnabled());

        ChooseInList(d, QStringLiteral("作者网址"));
        // For 作者网址 each of these five boxes refuses a tick; QVERIFY2 reports the name of the box
        // that did not.
        for (const char *name : {"Check1", "Check6", "Check3", "Check4", "Check5"}) {
            Click(d, QLatin1String(name));
            QVERIFY2(!Ticked(d, QLatin1String(name)), name);
        }
    }

    // Text2 accepts digits and a single point: typing "1.2.3-x" keeps "1", ".", "2" and "3" and
    // drops the second point, "-" and "x", giving "1.23".
    void pitchBoxTakesOnlyMillimetres()
    {
        fx_->add(3, QStringLiteral("输入框"));
        FieldPropertiesDialog *d = open(3);
        Click(d, QStringLiteral("Check1"));
        QLineEdit *pitch = Box(d, QStringLiteral("Text2"));
        pitch->selectAll();
        QTest::keyClicks(pitch, QStringLiteral("1.2.3-x"));
        QCOMPARE(pitch->text(), QStringLiteral("1.23"));
        // Selecting "23" (start 2, length 2) and pressing Space leaves "1.": the refused key still
        // deletes the selected text.
        pitch->setSelection(2, 2);
        QTest::keyClick(pitch, Qt::Key_Space);
        QCOMPARE(pitch->text(), QStringLiteral("1."));
        // The other boxes take any text.
        QTest::keyClicks(Box(d, QStringLiteral("Text6")), QStringLiteral(" a-"));
        QCOMPARE(Box(d, QStringLiteral("Text6"))->text(), QStringLiteral("0 a-"));
    }

    // The field sits at 1000 by 500 twips and the frame at 100 by 1500; 2580 twips at 15 twips per
    // pixel gives x = 172, and y is held at 0.
    void opensBesideTheField()
    {
        fx_->add(3, QStringLiteral("输入框"), 1000, 500);
        fx_->frame = TwipsPoint{Twips(100), Twips(1500)};
        FieldPropertiesDialog *d = open(3);
        // (1000 + 1200 + 100 + 280) twips = 172 pixels; the top would lie above the screen.
        QCOMPARE(d->pos(), QPoint(172, 0));
    }

    // Removing field 3 while the dialog is open makes Command1 close without putting the field
    // back; destroying the designer closes the second dialog without writing the kind chosen in
    // it.
    void deletedFieldOrDesignerTakesNothing()
    {
        fx_->add(3, QStringLiteral("输入框"));
        QPointer<FieldPropertiesDialog> d = open(3);
        fx_->doc.removeField(3);
        Click(d, QStringLiteral("Command1"));
        QTRY_VERIFY(d.isNull());
        QVERIFY(!fx_->doc.contains(3));

        fx_->add(4, QStringLiteral("输入框"));
        d = open(4);
        ChooseInList(d, QStringLiteral("备注"));
        fx_->designer.reset();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[4].LB.text(), QStringLiteral("输入框"));
    }

    // The scripted UI installed before the click records prompts; Command3 gives one Information
    // prompt titled 提示, and only its start and two fragments are checked.
    void helpText()
    {
        fx_->add(3, QStringLiteral("输入框"));
        FieldPropertiesDialog *d = open(3);
        auto &ui = installScriptedUi();
        Click(d, QStringLiteral("Command3"));
        QCOMPARE(ui.prompts.size(), 1);
        QCOMPARE(ui.prompts[0].title, QStringLiteral("提示"));
        QCOMPARE(ui.prompts[0].icon, MsgIcon::Information);
        QVERIFY(ui.prompts[0].text.startsWith(QStringLiteral("说明：\n\n1、自动缩小：")));
        QVERIFY(ui.prompts[0].text.contains(QStringLiteral("；\n\n   日期 格式化字串：yyyy-mm-dd(2009-09-28)")));
        QVERIFY(ui.prompts[0].text.contains(QStringLiteral("空白距离。\n\n\n")));
    }
};

RZ_WIDGET_TEST_MAIN(TestFieldPropertiesDialog)
#include "tst_field_properties_dialog.moc"
