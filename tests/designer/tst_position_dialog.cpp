// The fine-tuning dialog through its named controls: what it shows, steps of 1 mm, 确定
// on the field it was opened for and kept on the paper, the key filter and refused values.
#include "rz_widget_test.h"

#include "dialog_fixture.h"
#include "shared/product.h"
#include "designer/ui/field_dialog_support.h"
#include "designer/ui/position_tuning_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace rz;
using rz::test::DesignerFixture;

namespace {

// Boxes Text1 to Text4 hold left, top, width and height in millimetres, as opening and the steps
// show.
QLineEdit *Box(QWidget *d, int n) { return d->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(n)); }

// QVERIFY returns from this helper only when the button is missing, so the test continues but is
// already marked failed.
void Press(QWidget *d, int n)
{
    auto *b = d->findChild<QPushButton *>(QStringLiteral("Command%1").arg(n));
    QVERIFY(b);
    b->click();
}

} // namespace

class TestPositionDialog : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DesignerFixture> fx_;

    // The dialog is opened for the field named by menuFieldId at the time of the call.
    PositionTuningDialog *open(int id)
    {
        fx_->state.menuFieldId = id;
        return ShowPositionDialog(fx_->link());
    }

private slots:
    // The scripted UI takes the place of message boxes, and fields 3 and 4 get left, top, width
    // and height in twips.
    void init()
    {
        installScriptedUi();
        fx_ = std::make_unique<DesignerFixture>();
        fx_->add(3, QStringLiteral("输入框"), 1000, 500, 1200, 375);
        fx_->add(4, QStringLiteral("备注"), 2000, 2000, 1200, 375);
    }

    void cleanup()
    {
        if (PositionTuningDialog *d = FieldDialogSlots().position)
            d->close();
        QTRY_VERIFY(FieldDialogSlots().position.isNull());
        fx_.reset();
    }

    void opening()
    {
        PositionTuningDialog *d = open(3);
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("输入框_3"));
        // Twips are divided by 56.7 and shown to two decimals: 1000 / 56.7 = 17.636 gives "17.64",
        // and 500, 1200 and 375 give 8.82, 21.16 and 6.61.
        QCOMPARE(Box(d, 1)->text(), QStringLiteral("17.64"));
        QCOMPARE(Box(d, 2)->text(), QStringLiteral("8.82"));
        QCOMPARE(Box(d, 3)->text(), QStringLiteral("21.16"));
        QCOMPARE(Box(d, 4)->text(), QStringLiteral("6.61"));
        QCOMPARE(d->windowTitle(), GetProductTitle());
        QVERIFY(!d->parent());
        QCOMPARE(d->pos().x(), 172); // (1000 + 1200 + 100 + 280) twips
        QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("Command9"))->toolTip(), QStringLiteral("高减1毫米"));
    }

    // The heading is kind, underscore and id; id 0 shows as 作者网址_0.
    void authorFieldHeading()
    {
        PositionTuningDialog *d = open(0);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("作者网址_0"));
    }

    // Each key moves one box by 1 mm: one ↓ and two ↑ take top from 8.82 to 7.82, and one height
    // step up and two down take 6.61 to 5.61; 确定 (Command5) multiplies by 56.7 and rounds to whole
    // twips.
    void stepsThenConfirm()
    {
        QPointer<PositionTuningDialog> d = open(3);
        Press(d, 2); // →
        QCOMPARE(Box(d, 1)->text(), QStringLiteral("18.64"));
        QCOMPARE(fx_->doc.fields[3].PX.value(), 1000.0); // only the box changes before 确定
        Press(d, 4);                                     // ↓
        Press(d, 3);                                     // ↑
        Press(d, 3);                                     // ↑
        Press(d, 8);                                     // width +
        Press(d, 10);                                    // height +
        Press(d, 9);                                     // height -
        Press(d, 9);                                     // height -
        QCOMPARE(Box(d, 2)->text(), QStringLiteral("7.82"));
        QCOMPARE(Box(d, 3)->text(), QStringLiteral("22.16"));
        QCOMPARE(Box(d, 4)->text(), QStringLiteral("5.61"));
        Press(d, 5);
        QTRY_VERIFY(d.isNull());
        const TemplateField &f = fx_->doc.fields[3];
        QCOMPARE(f.PX.value(), 1057.0); // 18.64 x 56.7 = 1056.888
        QCOMPARE(f.PY.value(), 443.0);  // 7.82 x 56.7 = 443.394
        QCOMPARE(f.WH.value(), 1256.0); // 22.16 x 56.7 = 1256.472
        QCOMPARE(f.HT.value(), 318.0);  // 5.61 x 56.7 = 318.087
        QCOMPARE(fx_->redraws, 1);
    }

    // Boxes not changed keep the field's exact twips: 1000.4 survives, while 17.64 x 56.7 would
    // have given 1000.188.
    void confirmWithoutChangeKeepsExactValues()
    {
        TemplateField &f = fx_->doc.fields[3];
        f.PX = Twips(1000.4);
        f.PY = Twips(499.6);
        QPointer<PositionTuningDialog> d = open(3);
        Press(d, 5);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[3].PX.value(), 1000.4);
        QCOMPARE(fx_->doc.fields[3].PY.value(), 499.6);
        QCOMPARE(fx_->doc.fields[3].HT.value(), 375.0);
    }

    // 225 mm is 12757.5 twips, and with width 1200 the right edge would be 13957.5, past 13041, so
    // left becomes 13041 - 1200; top is held the same way at 7200.9 - 375.
    void keptOnThePaper()
    {
        QPointer<PositionTuningDialog> d = open(3);
        Box(d, 1)->setText(QStringLiteral("225"));
        Box(d, 2)->setText(QStringLiteral("126"));
        Press(d, 5);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[3].PX.value(), 13041.0 - 1200.0);
        QCOMPARE(fx_->doc.fields[3].PY.value(), 7200.9 - 375.0);
    }

    // Showing again for field 4 returns the open dialog with its "18.64" intact, and 确定 moves
    // field 3 to 1057 while field 4 stays at 2000.
    void confirmGoesToTheFieldItWasOpenedFor()
    {
        QPointer<PositionTuningDialog> d = open(3);
        Press(d, 2);
        fx_->state.menuFieldId = 4;                          // another field right-clicked meanwhile
        QCOMPARE(ShowPositionDialog(fx_->link()), d.data()); // only brought forward, same values
        QCOMPARE(Box(d, 1)->text(), QStringLiteral("18.64"));
        Press(d, 5);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[3].PX.value(), 1057.0);
        QCOMPARE(fx_->doc.fields[4].PX.value(), 2000.0);
    }

    // Command6 leaves the field equal to its copy and causes no redraw, unlike the confirming
    // close.
    void cancelChangesNothing()
    {
        const TemplateField before = fx_->doc.fields[3];
        QPointer<PositionTuningDialog> d = open(3);
        Press(d, 2);
        Press(d, 6);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx_->doc.fields[3], before);
        QCOMPARE(fx_->redraws, 0);
    }

    // Text3 accepts digits and a single point: "-12.5.x" drops "-", the second point and "x",
    // giving "12.5"; then Space over the selected "1" deletes it, giving "2.5".
    void keyFilter()
    {
        PositionTuningDialog *d = open(3);
        QLineEdit *box = Box(d, 3);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("-12.5.x"));
        QCOMPARE(box->text(), QStringLiteral("12.5"));
        box->setSelection(0, 1);
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(box->text(), QStringLiteral("2.5"));
    }

    // An empty left box, and a width that the width-down step turns into -0.5.
    void refusedValuesKeepTheDialogOpen_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty left") << 1 << "";
        QTest::newRow("width below 0") << 3 << "0.5";
        // clang-format on
    }

    // A refused value on 确定 shows one prompt titled 提示, keeps the dialog open and visible, and
    // leaves the field and the redraw count untouched.
    void refusedValuesKeepTheDialogOpen()
    {
        auto &ui = installScriptedUi();
        const TemplateField before = fx_->doc.fields[3];
        QPointer<PositionTuningDialog> d = open(3);
        QFETCH(int, box);
        QFETCH(QString, text);
        Box(d, box)->setText(text);
        Press(d, 7); // width - : "0.5" becomes "-0.5"; an empty box takes no step
        Press(d, 5);
        QCOMPARE(ui.prompts.size(), 1);
        QCOMPARE(ui.prompts[0].title, QStringLiteral("提示"));
        QVERIFY(d && d->isVisible());
        QCOMPARE(fx_->doc.fields[3], before);
        QCOMPARE(fx_->redraws, 0);
    }
};

RZ_WIDGET_TEST_MAIN(TestPositionDialog)
#include "tst_position_dialog.moc"
