// The formula editor through its named controls and the canvas's pick call: formula-pick
// mode around the editor's life, the keypad and picks building the formula, the operand
// picked last, and the three ways to close.
#include "rz_widget_test.h"

#include "dialog_fixture.h"
#include "shared/product.h"
#include "designer/ui/field_dialog_support.h"
#include "designer/ui/designer_canvas.h"
#include "designer/ui/designer_window.h"
#include "designer/ui/field_box.h"
#include "designer/ui/formula_editor_dialog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace rz;
using rz::test::DesignerFixture;

namespace {

// QVERIFY2 names the button that was not found; on a miss it returns from this helper only, and
// the test is already marked failed.
void Press(QWidget *d, const QString &name)
{
    auto *b = d->findChild<QPushButton *>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

// Presses the keypad keys for a text of digits, "." and operators.
void Type(QWidget *d, const QString &keys)
{
    // An operator's index in this string picks its key, "+" Command2_0 up to "." Command2_4, and
    // "&" has Command2_7; any other non-digit gives index -1, and Press then fails on
    // "Command2_-1".
    const QString ops = QStringLiteral("+-*/.");
    for (QChar c : keys) {
        if (c.isDigit())
            Press(d, QStringLiteral("Command1_%1").arg(c.digitValue()));
        else if (c == u'&')
            Press(d, QStringLiteral("Command2_7"));
        else
            Press(d, QStringLiteral("Command2_%1").arg(ops.indexOf(c)));
    }
}

// Reads the display form in Text1, not the stored form that formula() returns.
QString ShownFormula(QWidget *d) { return d->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText(); }

} // namespace

class TestFormulaEditor : public QObject {
    Q_OBJECT

private:
    // Rebuilt for each test, with fields 1, 2 and 5 added in init; id 7 is never added and serves
    // as the missing field.
    std::unique_ptr<DesignerFixture> fx_;

    // The editor is opened for the field named by menuFieldId, and picks are then made through
    // PickFormulaOperand.
    FormulaEditorDialog *open(int id)
    {
        fx_->state.menuFieldId = id;
        return ShowFormulaEditor(fx_->link());
    }

private slots:
    void init()
    {
        fx_ = std::make_unique<DesignerFixture>();
        fx_->add(1, QStringLiteral("输入框"));
        fx_->add(2, QStringLiteral("金额_小写"));
        fx_->add(5, QStringLiteral("金额_大写"));
    }

    // Any editor left open is closed, and QTRY_VERIFY waits until the shared slot is empty, so the
    // editor is gone before the fixture goes.
    void cleanup()
    {
        if (FormulaEditorDialog *d = FieldDialogSlots().formula)
            d->close();
        QTRY_VERIFY(FieldDialogSlots().formula.isNull());
        fx_.reset();
    }

    // Opening turns on pick mode and allows a click, but leaves lastPickedOperandId as it was; the
    // editor is a top-level window kept on top.
    void opening()
    {
        fx_->state.lastPickedOperandId = 2; // the pick of an earlier editing stays
        QPointer<FormulaEditorDialog> d = open(5);
        QVERIFY(d);
        QVERIFY(fx_->state.formulaPickMode);
        QVERIFY(fx_->state.formulaPickClickAllowed);
        QCOMPARE(fx_->state.lastPickedOperandId, 2);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("金额_大写5 ="));
        QCOMPARE(ShownFormula(d), QString());
        QCOMPARE(d->windowTitle(), GetProductTitle());
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!d->parent());
        // In button text "&&" displays a single "&", because a lone "&" marks a mnemonic in Qt.
        QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("Command2_7"))->text(), QStringLiteral("&&"));
        QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("Command2_3"))->toolTip(), QStringLiteral("除"));
    }

    // The display drops the outer blanks and names the fields, while formula() returns the stored
    // text with its blanks unchanged.
    void openingShowsStoredFormula()
    {
        fx_->doc.fields[5].Formula = QStringLiteral(" T1X + T2X*3 ");
        FormulaEditorDialog *d = open(5);
        QCOMPARE(ShownFormula(d), QStringLiteral(" 输入框1 + 金额_小写2 *3"));
        QCOMPARE(d->formula(), QStringLiteral(" T1X + T2X*3 "));
    }

    // The operand of a field not in the document is shown as written instead of failing the
    // opening.
    void openingSurvivesOperandsOfDeletedFields()
    {
        fx_->doc.fields[5].Formula = QStringLiteral("T9X&T1");
        FormulaEditorDialog *d = open(5);
        QVERIFY(ShownFormula(d).contains(QStringLiteral("T9X")));
    }

    // Each accepted pick sets lastPickedOperandId, forbids further clicks and causes one redraw;
    // refused picks cause none, so after two picks and Command3 the count is 3.
    void buildingAndPicking()
    {
        QPointer<FormulaEditorDialog> d = open(5);
        QVERIFY(!PickFormulaOperand(5)); // the edited field itself is no operand
        QVERIFY(PickFormulaOperand(1));
        QCOMPARE(fx_->state.lastPickedOperandId, 1);
        QVERIFY(!fx_->state.formulaPickClickAllowed);
        const int redrawsAfterPick = fx_->redraws;
        QCOMPARE(redrawsAfterPick, 1);
        QVERIFY(!PickFormulaOperand(2)); // one click, one operand
        Type(d, QStringLiteral("."));
        QVERIFY(!PickFormulaOperand(2)); // the point leaves picks forbidden
        Type(d, QStringLiteral("+"));
        QVERIFY(PickFormulaOperand(2));
        QCOMPARE(fx_->state.lastPickedOperandId, 2);
        Type(d, QStringLiteral("*12&"));
        Type(d, QStringLiteral("."));
        // After "&" picks were allowed, and the point that followed left them allowed.
        QVERIFY(fx_->state.formulaPickClickAllowed); // after an operator the point leaves picks allowed
        QVERIFY(!PickFormulaOperand(7));             // no such field
        Type(d, QStringLiteral("-5/"));
        QCOMPARE(d->formula(), QStringLiteral("T1X.+T2X*12&.-5/"));
        QCOMPARE(ShownFormula(d), QStringLiteral(" 输入框1 .+ 金额_小写2 *12&.-5/"));

        // Command3 writes the stored form into field 5 and ends pick mode, after which every pick
        // is refused.
        Press(d, QStringLiteral("Command3"));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[5].Formula, QStringLiteral("T1X.+T2X*12&.-5/"));
        QVERIFY(!fx_->state.formulaPickMode);
        QCOMPARE(fx_->redraws, 3);       // two picks and the closing
        QVERIFY(!PickFormulaOperand(1)); // no editor, no pick
    }

    // Digit 7 forbids picks; Command5 empties the display and allows them again, and Command3 then
    // stores an empty formula over "T1X+T2X".
    void clearThenConfirmStoresNoFormula()
    {
        fx_->doc.fields[5].Formula = QStringLiteral("T1X+T2X");
        QPointer<FormulaEditorDialog> d = open(5);
        Type(d, QStringLiteral("7"));
        QVERIFY(!fx_->state.formulaPickClickAllowed);
        Press(d, QStringLiteral("Command5"));
        QCOMPARE(ShownFormula(d), QString());
        QVERIFY(fx_->state.formulaPickClickAllowed);
        Press(d, QStringLiteral("Command3"));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[5].Formula, QString());
    }

    void cancelAndCloseBoxKeepTheFormula_data()
    {
        QTest::addColumn<bool>("viaButton");
        QTest::newRow("取消") << true;
        QTest::newRow("close box") << false;
    }

    // Both Command4 and the close box leave the formula "T1X" and end pick mode; the count of 2 is
    // the accepted pick of field 2 plus the closing.
    void cancelAndCloseBoxKeepTheFormula()
    {
        fx_->doc.fields[5].Formula = QStringLiteral("T1X");
        QPointer<FormulaEditorDialog> d = open(5);
        Type(d, QStringLiteral("+"));
        QVERIFY(PickFormulaOperand(2));
        QFETCH(bool, viaButton);
        if (viaButton)
            Press(d, QStringLiteral("Command4"));
        else
            d->close();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[5].Formula, QStringLiteral("T1X"));
        QVERIFY(!fx_->state.formulaPickMode);
        QCOMPARE(fx_->state.lastPickedOperandId, 2); // the editor never resets the last pick
        QCOMPARE(fx_->redraws, 2);
    }

    // With field 5 removed while the editor is open, Command3 closes without putting the field
    // back and still ends pick mode.
    void fieldDeletedWhileOpenTakesNothing()
    {
        QPointer<FormulaEditorDialog> d = open(5);
        Type(d, QStringLiteral("1"));
        fx_->doc.removeField(5);
        Press(d, QStringLiteral("Command3"));
        QTRY_VERIFY(d.isNull());
        QVERIFY(!fx_->doc.contains(5));
        QVERIFY(!fx_->state.formulaPickMode);
    }

    // Destroying the designer closes the editor, and picks are refused once it is gone.
    void designerGoneEndsTheEditor()
    {
        QPointer<FormulaEditorDialog> d = open(5);
        fx_->designer.reset();
        QTRY_VERIFY(d.isNull());
        QVERIFY(!PickFormulaOperand(1));
    }

    // A mouse press on the display empties the scripted clipboard that held "copied".
    void pressOnDisplayEmptiesClipboard()
    {
        auto &ui = installScriptedUi();
        ui.clipboard = QStringLiteral("copied");
        FormulaEditorDialog *d = open(5);
        auto *display = d->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
        QTest::mousePress(display->viewport(), Qt::LeftButton);
        QCOMPARE(ui.clipboard, QString());
    }

    // The whole road in the designer: 关联公式 on the field menu, a click on another field box,
    // 确定, and the field keeps its formula.
    void pickedOnTheDesignerCanvas()
    {
        // A real DesignerWindow is used here in place of the fixture, so it is given its own
        // temporary program folder.
        rz::test::TempProgramFolder folder;
        DesignerWindow w;
        w.showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Field 1 is placed at 4500 twips across and field 2 at 7500, both at 1500 down, so their
        // boxes are apart on the canvas.
        for (auto [id, kind] : {std::pair{1, QStringLiteral("金额_小写")}, {2, QStringLiteral("输入框")}}) {
            TemplateField f;
            f.id = id;
            f.LB = kind;
            f.PX = Twips(1500 + 3000 * id);
            f.PY = Twips(1500);
            w.document().fields.insert(id, f);
        }
        // The window is told its document was replaced and redraws at once, so the boxes exist
        // before the lookup by name.
        w.documentReplaced();
        w.redrawAllFieldsNow();
        w.designerState().menuFieldId = 1;
        // Triggering the menu action LMSJGLGS opens the editor for field 1, as the field menu
        // does.
        w.canvas()->fieldMenu()->findChild<QAction *>(QStringLiteral("LMSJGLGS"))->trigger();
        QPointer<FormulaEditorDialog> editor = FieldDialogSlots().formula.data();
        QVERIFY(editor);
        QVERIFY(w.designerState().formulaPickMode && w.designerState().formulaPickClickAllowed);

        auto *box2 = w.findChild<FieldBox *>(QStringLiteral("Picture1_2"));
        QVERIFY(box2);
        // A left click at (10, 10) inside field 2's box, Picture1_2, picks that field as an
        // operand.
        QTest::mouseClick(box2, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(editor->formula(), QStringLiteral("T2X"));
        QCOMPARE(ShownFormula(editor), QStringLiteral(" 输入框2 "));
        QCOMPARE(w.designerState().lastPickedOperandId, 2);
        Type(editor, QStringLiteral("*3"));
        Press(editor, QStringLiteral("Command3"));
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(w.document().fields[1].Formula, QStringLiteral("T2X*3"));
        QVERIFY(!w.designerState().formulaPickMode);
    }

    // Command6 gives one prompt titled 提示, with an Exclamation icon where the properties dialog's
    // help uses Information.
    void helpText()
    {
        auto &ui = installScriptedUi();
        FormulaEditorDialog *d = open(5);
        Press(d, QStringLiteral("Command6"));
        QCOMPARE(ui.prompts.size(), 1);
        QCOMPARE(ui.prompts[0].title, QStringLiteral("提示"));
        QCOMPARE(ui.prompts[0].icon, MsgIcon::Exclamation);
        QVERIFY(ui.prompts[0].text.startsWith(QStringLiteral("1、+(加)")));
    }
};

RZ_WIDGET_TEST_MAIN(TestFormulaEditor)
#include "tst_formula_editor.moc"
