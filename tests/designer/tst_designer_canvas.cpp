// The designer canvas driven through the real window with mouse events on its named controls:
// click and band selection, dragging with the magnet, resizing, the two pop-up menus, the
// toolbar, fonts, pictures, formula picks, and what the boxes show.
#include "rz_widget_test.h"
#include "form_picture.h"
#include "user_steps.h"
#include "watchdog.h"

#include "platform/program_folder.h"
#include "platform/ui/qt_ui_services.h"
#include "shared/ini_settings.h"
#include "document/field_kinds.h"
#include "designer/font_sizes.h"
#include "document/scratch_pictures.h"
#include "designer/ui/designer_canvas.h"
#include "designer/ui/designer_paper_widget.h"
#include "designer/ui/designer_window.h"
#include "designer/ui/field_box.h"
#include "designer/ui/field_dialog_support.h"
#include "designer/ui/field_properties_dialog.h"
#include "designer/ui/formula_editor_dialog.h"
#include "designer/ui/position_tuning_dialog.h"
#include "designer/ui/field_font_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTest>

using namespace rz;

namespace {

// A designer window with fields placed by the test.
struct Designer {
    // Declared first, so it is built before the window declared below it and destroyed after it.
    test::TempProgramFolder folder;
    // Members are built in declaration order, so this is installed before the window is built.
    // Dialog answers, chosen files and messages then come from what the tests set on it.
    ScriptedUi &ui = installScriptedUi();
    DesignerWindow w;
    // Object names of the menus the canvas asked to show, in order.
    QStringList menusShown;
    QString menuItemToRun; // triggered when the next menu opens

    Designer()
    {
        w.showNormal();
        w.resize(1400, 900);
        if (!QTest::qWaitForWindowExposed(&w))
            qFatal("designer not exposed");
        // Replaces how the canvas shows a menu: nothing is displayed, the menu's name is recorded
        // and the item named in menuItemToRun is run. A missing item stops the run with qFatal, so
        // a wrong name cannot pass unnoticed.
        w.canvas()->popupMenu = [this](QMenu *menu, const QPoint &) {
            menusShown << menu->objectName();
            if (!menuItemToRun.isEmpty()) {
                QAction *a = menu->findChild<QAction *>(menuItemToRun);
                if (!a)
                    qFatal("no menu item %s", qPrintable(menuItemToRun));
                // Cleared before the action runs, so the request is used once even if the action
                // opens another menu.
                menuItemToRun.clear();
                // A disabled item is left untriggered, just as a user could not pick it.
                if (a->isEnabled())
                    a->trigger();
            }
        };
    }

    // Puts a field straight into the window's document without making its box; show() builds and
    // draws the boxes. Sizes are in twips, and the default kind is 输入框.
    TemplateField &add(int id, double left, double top, double width = 1200, double height = 375,
                       const QString &kind = QStringLiteral("输入框"))
    {
        TemplateField f;
        f.id = id;
        f.LB = kind;
        f.PX = Twips(left);
        f.PY = Twips(top);
        f.WH = Twips(width);
        f.HT = Twips(height);
        w.document().fields.insert(id, f);
        // Returns the stored field, so a test can change it before show().
        return w.document().fields[id];
    }

    void show()
    {
        // Rebuilds the boxes from the document and draws them at once instead of waiting for
        // Timer1, so a test can inspect the boxes right after.
        w.documentReplaced();
        w.redrawAllFieldsNow();
    }

    double tpp() const { return w.paper()->twipsPerPixel(); }
    // A field's box is a child named Picture1_ followed by its id. The result is null when there
    // is none, which the tests use to see that a box was removed.
    FieldBox *box(int id) const { return w.findChild<FieldBox *>(QStringLiteral("Picture1_") + QString::number(id)); }
    TemplateField &field(int id) { return w.document().fields[id]; }
    QSet<int> &selected() { return w.designerState().selectedFieldIds; }
    // Timer1 drives the full redraw: a request starts it, and the boxes are redrawn at its tick,
    // as redrawRequestsCoalesce shows.
    QTimer *timer1() const { return w.findChild<QTimer *>(QStringLiteral("Timer1")); }

    // A point inside box `id`, in its pixels.
    void rightClick(int id, QPoint at = QPoint(5, 5)) { QTest::mouseClick(box(id), Qt::RightButton, {}, at); }
    // The double-click event and the release that ends it.
    void doubleClick(int id, QPoint at = QPoint(10, 10))
    {
        // The release that ends the gesture is sent here, and only if a box with this id still
        // exists.
        QTest::mouseDClick(box(id), Qt::LeftButton, {}, at);
        if (box(id))
            QTest::mouseRelease(box(id), Qt::LeftButton, {}, at);
    }
};

// Reads the box's own image, the picture the canvas drew for it, rather than grabbing the screen.
QColor pixel(const FieldBox *b, int x, int y) { return b->image().pixelColor(x, y); }

// Writes a 40 × 20 JPEG of one colour at path and returns the path. A failed save ends the run.
QString jpegAt(const QString &path, const QColor &colour)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(colour);
    if (!img.save(path, "JPG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestDesignerCanvas : public QObject {
    Q_OBJECT

private slots:
    // A document taken whole while a copy of it is kept elsewhere (the two share their fields
    // until one of them writes): each of its fields gets its box.
    void boxesForADocumentSharedWithACopy()
    {
        Designer d;
        // The copy shares its field data with the window's document until one of them writes. Kept
        // gets two more fields and is then assigned back whole.
        TemplateDocument kept = d.w.document();
        for (const int id : {1, 2}) {
            TemplateField f;
            f.id = id;
            f.LB = QStringLiteral("输入框");
            f.PX = Twips(600 * id);
            f.PY = Twips(600);
            f.WH = Twips(1200);
            f.HT = Twips(375);
            kept.fields.insert(id, f);
        }
        d.w.document() = kept;
        {
            // The watchdog covers show() alone, the step that builds boxes from the shared
            // document.
            test::Watchdog watchdog("the canvas taking a shared document");
            d.show();
        }
        // Field 0 comes from the window's starting document. Fields 1 and 2, at 600 and 1200
        // twips, must lie left to right.
        QVERIFY(d.box(0) && d.box(1) && d.box(2));
        QVERIFY(d.box(2)->x() > d.box(1)->x());
    }

    void clickAndCtrlClickSelect()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.add(2, 4500, 1500);
        d.show();
        QTest::mouseClick(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(d.selected(), QSet<int>{1});
        // Ctrl adds field 2 to the selection.
        QTest::mouseClick(d.box(2), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
        QCOMPARE(d.selected(), (QSet<int>{1, 2}));
        // Ctrl with Shift acts as a plain click, so field 0 becomes the only selection.
        QTest::mouseClick(d.box(0), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(10, 10));
        QCOMPARE(d.selected(), QSet<int>{0});
        // A plain click on the only selected field clears the selection.
        QTest::mouseClick(d.box(0), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(d.selected().isEmpty());

        // a selected box turns cyan at the full redraw that the release asked for
        QTest::mouseClick(d.box(2), Qt::LeftButton, {}, QPoint(10, 10));
        // The release only starts Timer1. QTRY waits for the tick, after which the selected box's
        // corner is cyan while the unselected box 1 stays blue.
        QVERIFY(d.timer1()->isActive());
        QTRY_COMPARE(pixel(d.box(2), 0, 0), QColor(0, 255, 255));
        QCOMPARE(pixel(d.box(1), 0, 0), QColor(0, 0, 255));
    }

    void pressRaisesLabelThenBoxOverOtherFields()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.add(2, 1700, 1600);
        d.show();
        // A press raises field 1's label and then its box above field 2's overlapping box. Sibling
        // widgets stack by their place in the child list, with later ones on top, so the indexes
        // show the order.
        QTest::mousePress(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
        const QObjectList order = d.w.paper()->children();
        const auto at = [&](const QString &name) {
            for (qsizetype i = 0; i < order.size(); ++i)
                if (order.at(i)->objectName() == name)
                    return i;
            return qsizetype(-1);
        };
        QVERIFY(at(QStringLiteral("Label1_1")) > at(QStringLiteral("Picture1_2")));
        QVERIFY(at(QStringLiteral("Picture1_1")) > at(QStringLiteral("Label1_1")));
        // The release ends the press, so no gesture is left open when the window goes.
        QTest::mouseRelease(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
    }

    void redrawRequestsCoalesce()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.show();
        // cacheKey changes whenever the box's image is redrawn, so an unchanged key means nothing
        // was drawn.
        const qint64 key = d.box(1)->image().cacheKey();
        d.w.requestRedraw();
        QThread::msleep(30); // no events run meanwhile
        d.w.requestRedraw(); // does not push the redraw further out
        // After the 30 ms sleep no more than 25 ms may remain, which checks that the second
        // request left Timer1 running from the first.
        QVERIFY2(d.timer1()->remainingTime() <= 25, qPrintable(QString::number(d.timer1()->remainingTime())));
        QCOMPARE(d.box(1)->image().cacheKey(), key); // nothing drawn before the tick
        // The redraw lands at the tick, and after it the timer has stopped instead of repeating.
        QTRY_VERIFY(d.box(1)->image().cacheKey() != key);
        QVERIFY(!d.timer1()->isActive());
    }

    void dragAloneSnapsWithTheMagnetAndRedrawsOnlyThatBox()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.add(2, 4500, 1500);
        d.show();
        const qint64 before1 = d.box(1)->image().cacheKey();
        const qint64 before2 = d.box(2)->image().cacheKey();
        // 116 px = 1740 twips: the right edge ends 60 twips short of field 2.
        QTest::mousePress(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
        // At 15 twips per pixel the 116 px move takes field 1 from 1500 to 3240. Its right edge at
        // 4440 is then 60 short of field 2 at 4500. The magnet pulls it to 4500 − 1200 = 3300, so
        // the box sits at 3300 / 15 = 220 px.
        QTest::mouseMove(d.box(1), QPoint(126, 10));
        QCOMPARE(d.field(1).PX.value(), 4500.0 - 1200);
        QCOMPARE(d.field(1).PY.value(), 1500.0);
        QCOMPARE(d.box(1)->x(), 220);
        // The dragged box is redrawn during the drag, while field 2's image keeps its key and
        // Timer1 stays off.
        QVERIFY(d.box(1)->image().cacheKey() != before1);
        QCOMPARE(d.box(2)->image().cacheKey(), before2);
        QVERIFY(!d.timer1()->isActive()); // no full redraw while dragging
        // While dragged, the box is drawn in blue with dotted lines.
        QCOMPARE(d.box(1)->look().colour, QColor(0, 0, 255));
        QVERIFY(d.box(1)->look().dotted);
        // A release that ends a drag selects nothing and asks for the full redraw.
        QTest::mouseRelease(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(d.selected().isEmpty()); // a drag is no click
        QVERIFY(d.timer1()->isActive());

        // with 磁吸 unticked the box stays where the pointer puts it
        d.w.findChild<QCheckBox *>(QStringLiteral("Check2"))->setChecked(false);
        // Moves the field back to 1500, and show() rebuilds the boxes so the second drag starts
        // from the same place.
        d.field(1).PX = Twips(1500);
        d.show();
        QTest::mousePress(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(d.box(1), QPoint(126, 10));
        QTest::mouseRelease(d.box(1), Qt::LeftButton, {}, QPoint(126, 10));
        // Without the magnet the field ends at 1500 + 116 × 15 = 3240.
        QCOMPARE(d.field(1).PX.value(), 1500.0 + 116 * 15);
    }

    void groupDragMovesTheSelection()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.add(2, 4500, 300);
        d.add(3, 8000, 3000);
        d.show();
        d.selected() = {1, 2};
        QTest::mousePress(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
        // From (10, 10) to (30, −20) is +20 px and −30 px, that is +300 and −450 twips. Field 1
        // goes to (1800, 1050). Field 2 would go from y 300 to −150 and stops at 0. The unselected
        // field 3 stays.
        QTest::mouseMove(d.box(1), QPoint(30, -20)); // 300 right, 450 up
        QTest::mouseRelease(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(QPointF(d.field(1).PX.value(), d.field(1).PY.value()), QPointF(1800, 1050));
        QCOMPARE(QPointF(d.field(2).PX.value(), d.field(2).PY.value()), QPointF(4800, 0)); // stopped at the top
        QCOMPARE(QPointF(d.field(3).PX.value(), d.field(3).PY.value()), QPointF(8000, 3000));
        // A drag is no click, so the selection is kept.
        QCOMPARE(d.selected(), (QSet<int>{1, 2}));
    }

    void resizeAtTheRightEdge()
    {
        Designer d;
        d.add(1, 1500, 1500, 1200, 600);
        d.show();
        FieldBox *b = d.box(1);
        QCOMPARE(b->width(), 80);
        // 1200 twips are 80 px, so x 78 lies in the right-edge zone.
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(78, 10));
        // A 20 px move is 300 twips, so the width becomes 1500 and the box 100 px wide, with the
        // horizontal resize cursor. The height stays 600.
        QTest::mouseMove(b, QPoint(98, 10));
        QCOMPARE(b->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(d.field(1).WH.value(), 1500.0);
        QCOMPARE(d.field(1).HT.value(), 600.0);
        QCOMPARE(b->width(), 100);
        QTest::mouseMove(b, QPoint(0, 10)); // far left: stops at 180
        QCOMPARE(d.field(1).WH.value(), 180.0);
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(0, 10));
        // Resizing leaves the position alone, and the release clears the resize flag in the
        // canvas's press state.
        QCOMPARE(d.field(1).PX.value(), 1500.0);
        QVERIFY(!d.w.canvas()->pressState().ResizeRight);
    }

    void rubberBandSelects()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.add(2, 3000, 2250);
        d.add(3, 9000, 1500);
        d.show();
        d.selected() = {3};
        auto *paper = d.w.paper();
        // Label4 is the band shown while dragging on the paper.
        auto *band = d.w.findChild<QLabel *>(QStringLiteral("Label4"));
        QTest::mousePress(paper, Qt::LeftButton, {}, QPoint(90, 90));
        QTest::mouseMove(paper, QPoint(300, 200));
        QVERIFY(band->isVisible());
        // The band's pixels run from the press at (90, 90) to the pointer at (300, 200). In twips
        // that is 1350..4500 by 1350..3000. It holds field 1 (1500..2700 by 1500..1875) and field
        // 2 (3000..4200 by 2250..2625), but not field 3 at 9000, and the earlier selection {3} is
        // replaced.
        QCOMPARE(band->geometry(), QRect(90, 90, 210, 110));
        QTest::mouseRelease(paper, Qt::LeftButton, {}, QPoint(300, 200));
        QVERIFY(!band->isVisible());
        QCOMPARE(d.selected(), (QSet<int>{1, 2}));
        // A band drawn with the left button opens no menu.
        QVERIFY(d.menusShown.isEmpty());

        // a click on empty paper keeps the selection
        QTest::mouseClick(paper, Qt::LeftButton, {}, QPoint(500, 400));
        // A release on the press point makes an empty band, which selects nothing and leaves the
        // selection as it was.
        QCOMPARE(d.selected(), (QSet<int>{1, 2}));
    }

    void paperMenuCopiesTheSelectionToThePoint()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.add(3, 3000, 2250);
        d.show();
        d.selected() = {1, 3};
        // menuItemToRun names the item to run when the next menu opens.
        d.menuItemToRun = QStringLiteral("LMFZXZ");
        // a right click: no band, the point becomes the copy's place
        QTest::mouseClick(d.w.paper(), Qt::RightButton, {}, QPoint(400, 300));
        // A right click on the paper opens this paper menu and not the field menu.
        QCOMPARE(d.menusShown, QStringList{QStringLiteral("LMSJPIC3")});
        // The copies take ids 2 and 4, the free id and then the next one, so the keys read 0 to 4.
        QCOMPARE(d.w.document().fields.keys(), (QList<int>{0, 1, 2, 3, 4}));
        // The point (400, 300) px is (6000, 4500) twips, and the selection's top-left is (1500,
        // 1500). So field 1's copy lands at (6000, 4500), and field 3's at (3000 + 4500, 2250 +
        // 3000) = (7500, 5250); the copies keep their distances.
        QCOMPARE(QPointF(d.field(2).PX.value(), d.field(2).PY.value()), QPointF(6000, 4500));
        QCOMPARE(QPointF(d.field(4).PX.value(), d.field(4).PY.value()), QPointF(7500, 5250));
        // The copies replace the selection and get their boxes at once. Box 4 sits at 7500 / 15 =
        // 500 and 5250 / 15 = 350 px and is 80 × 25 px.
        QCOMPARE(d.selected(), (QSet<int>{2, 4}));
        QVERIFY(d.box(2) && d.box(4));
        QCOMPARE(d.box(4)->geometry(), QRect(500, 350, 80, 25));

        // nothing selected: the message, no field
        d.selected().clear();
        d.menuItemToRun = QStringLiteral("LMFZXZ");
        QTest::mouseClick(d.w.paper(), Qt::RightButton, {}, QPoint(600, 300));
        // With nothing selected the command only shows a message and adds no field.
        QCOMPARE(d.ui.lastMessage(), QStringLiteral("复制前请先选中字段!"));
        QCOMPARE(d.w.document().fields.size(), 5);

        // 增加打印内容 adds at the top centre
        d.menuItemToRun = QStringLiteral("LMSJADD");
        QTest::mouseClick(d.w.paper(), Qt::RightButton, {}, QPoint(600, 300));
        // The new field goes at the horizontal centre, (paper width − 1200) / 2 twips, with the
        // kind 单位名称_己方. Its sample text, the kind joined to the id, appears after the full redraw.
        QCOMPARE(d.field(5).PX.value(), (d.w.paper()->widthTwips().value() - 1200) / 2);
        QCOMPARE(d.field(5).LB.text(), QStringLiteral("单位名称_己方"));
        QTRY_COMPARE(d.box(5)->look().sample, QStringLiteral("单位名称_己方_5"));
    }

    void paperMenuBackgroundCommands()
    {
        Designer d;
        d.show();
        // a cancel before any colour was chosen turns the paper black
        d.ui.colorAnswers = {std::nullopt};
        // An empty colorAnswers entry is the answer of a cancelled colour dialog.
        d.menuItemToRun = QStringLiteral("LMXZBJYS");
        QTest::mouseClick(d.w.paper(), Qt::RightButton, {}, QPoint(300, 300));
        QCOMPARE(d.w.paper()->backColor(), QColor(0, 0, 0));
        d.ui.colorAnswers = {QColor(200, 220, 240)};
        d.menuItemToRun = QStringLiteral("LMXZBJYS");
        QTest::mouseClick(d.w.paper(), Qt::RightButton, {}, QPoint(300, 300));
        // The paper takes the colour at once. The boxes' pixels near their lower left show it only
        // after the full redraw, which the QTRY below waits for.
        QCOMPARE(d.w.paper()->backColor(), QColor(200, 220, 240));
        // the boxes take the new paper colour beneath them at the redraw
        QTRY_COMPARE(pixel(d.box(0), 2, d.box(0)->height() - 4), QColor(200, 220, 240));
        // a cancel after a colour was chosen changes nothing
        d.ui.colorAnswers = {std::nullopt};
        d.menuItemToRun = QStringLiteral("LMXZBJYS");
        QTest::mouseClick(d.w.paper(), Qt::RightButton, {}, QPoint(300, 300));
        QCOMPARE(d.w.paper()->backColor(), QColor(200, 220, 240));

        // 选择背景图片 then 删除背景图片
        QImage scan(130, 72, QImage::Format_RGB32);
        scan.fill(QColor(250, 240, 200));
        const QString path = d.folder.file(QStringLiteral("scan.jpg"));
        QVERIFY(scan.save(path, "JPG"));
        // The scripted file dialog answers with the scan's path.
        d.ui.fileAnswers = {path};
        d.menuItemToRun = QStringLiteral("LMSJXZBJTP");
        QTest::mouseClick(d.w.paper(), Qt::RightButton, {}, QPoint(300, 300));
        QVERIFY(d.w.paper()->hasPicture());
        d.menuItemToRun = QStringLiteral("LMQCBJTP");
        QTest::mouseClick(d.w.paper(), Qt::RightButton, {}, QPoint(300, 300));
        QVERIFY(!d.w.paper()->hasPicture());
        // Removing the picture also clears the IMG key in the unnamed section of the data ini.
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("IMG")), QString());
    }

    void fieldMenuStatesAndCommands()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.add(2, 4500, 1500, 1200, 375, QStringLiteral("图片"));
        d.field(1).font.underline = true;
        d.show();

        // unselected: no alignment; 关联公式 for an input box, no picture items
        d.rightClick(1);
        QCOMPARE(d.menusShown.last(), QStringLiteral("LMSJMAIN"));
        // act looks items up by object name in the canvas's field menu. The same menu object
        // serves the later right clicks, so act stays usable.
        QMenu *menu = d.w.canvas()->fieldMenu();
        auto act = [menu](const char *n) { return menu->findChild<QAction *>(QString::fromLatin1(n)); };
        // The right click records field 1 as the menu's field.
        QCOMPARE(d.w.designerState().menuFieldId, 1);
        QVERIFY(!act("LMZZDQ")->isEnabled() && !act("LMKDXD")->isEnabled());
        QVERIFY(act("LMSJGLGS")->isEnabled());
        QVERIFY(!act("LMSJXZTP")->isEnabled() && !act("LMSJSCTP")->isEnabled());
        // The check marks mirror the field's underline and strikethrough flags.
        QVERIFY(act("LMSJXHX")->isChecked());
        QVERIFY(!act("LMSJSCX")->isChecked());

        // With field 2 selected, and being a picture, the items flip: alignment on, the formula
        // item off, the picture item on.
        d.selected() = {2};
        d.rightClick(2);
        QVERIFY(act("LMZZDQ")->isEnabled());
        QVERIFY(!act("LMSJGLGS")->isEnabled());
        QVERIFY(act("LMSJXZTP")->isEnabled());
        QVERIFY(!act("LMSJXHX")->isChecked());

        // 下划线 flips the right-clicked field's underline
        d.menuItemToRun = QStringLiteral("LMSJXHX");
        d.rightClick(1);
        QVERIFY(!d.field(1).font.underline);
        d.menuItemToRun = QStringLiteral("LMSJSCX");
        d.rightClick(1);
        QVERIFY(d.field(1).font.strikethrough);

        // 关联公式 turns formula-pick mode on
        QSignalSpy editor(d.w.canvas(), &DesignerCanvas::formulaEditorRequested);
        // Clicks are allowed beforehand, to check that they are still allowed once the editor has
        // loaded.
        d.w.designerState().formulaPickClickAllowed = true;
        d.menuItemToRun = QStringLiteral("LMSJGLGS");
        d.rightClick(1);
        // The menu command requests the formula editor once and turns pick mode on, and
        // FieldDialogSlots then holds the open editor.
        QCOMPARE(editor.size(), 1);
        QVERIFY(d.w.designerState().formulaPickMode);
        QVERIFY(FieldDialogSlots().formula);
        QVERIFY(d.w.designerState().formulaPickClickAllowed); // the loaded editor allows the first pick
        // Closing the editor turns pick mode off.
        FieldDialogSlots().formula->close();
        QVERIFY(!d.w.designerState().formulaPickMode);

        // 字段定义 and 位置微调 open their dialogs on the right-clicked field
        d.menuItemToRun = QStringLiteral("LMSJZDDY");
        d.rightClick(2);
        QVERIFY(FieldDialogSlots().properties);
        // menuFieldId now names field 2, the field the dialogs opened on.
        QCOMPARE(d.w.designerState().menuFieldId, 2);
        d.menuItemToRun = QStringLiteral("LMSJWZWT");
        d.rightClick(2);
        QVERIFY(FieldDialogSlots().position);
        // The two dialogs are deleted here so they do not outlive the test's window.
        delete FieldDialogSlots().properties.data();
        delete FieldDialogSlots().position.data();
    }

    void deleteFromTheFieldMenu()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.add(2, 4500, 1500);
        d.add(3, 7500, 1500);
        d.show();
        // Field 0 is selected along with 2 and 3, but only 2 and 3 go. Field 0 stays, and so does
        // the unselected field 1, and their boxes remain.
        d.selected() = {0, 2, 3};
        d.menuItemToRun = QStringLiteral("LMSJDEL");
        d.rightClick(2);
        QCOMPARE(d.w.document().fields.keys(), (QList<int>{0, 1}));
        QVERIFY(!d.box(2) && !d.box(3));
        QVERIFY(d.box(0) && d.box(1));

        d.selected().clear();
        d.menuItemToRun = QStringLiteral("LMSJDEL");
        // Deleting field 0 on its own shows the message and removes nothing.
        d.rightClick(0);
        QCOMPARE(d.ui.lastMessage(), QStringLiteral("不能删除该标签！"));
        QCOMPARE(d.w.document().fields.keys(), (QList<int>{0, 1}));
    }

    void toolbarAlignsTheSelection_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<QRectF>>("expected"); // fields 1, 2, 3 (3 unselected)
        // Fields 1 (1500, 1500, 1200 × 375) and 2 (1500, 3000, 2000 × 600) are selected, and each
        // row matches them to the outermost edge or the largest size. Right edges go to 1500 +
        // 2000 = 3500, so field 1 moves to 2300. Tops go to 1500. Bottoms go to 3600, so field 1
        // moves to 3225. Widths become 2000 and heights 600, and field 3 is left alone.
        QTest::newRow("left") << "Picture4_6"
                              << QList<QRectF>{{1500, 1500, 1200, 375}, {1500, 3000, 2000, 600}, {9000, 600, 800, 300}};
        QTest::newRow("right") << "Picture4_7"
                               << QList<QRectF>{{2300, 1500, 1200, 375}, {1500, 3000, 2000, 600}, {9000, 600, 800, 300}};
        QTest::newRow("top") << "Picture4_8"
                             << QList<QRectF>{{1500, 1500, 1200, 375}, {1500, 1500, 2000, 600}, {9000, 600, 800, 300}};
        QTest::newRow("bottom") << "Picture4_9"
                                << QList<QRectF>{{1500, 3225, 1200, 375}, {1500, 3000, 2000, 600}, {9000, 600, 800, 300}};
        QTest::newRow("equal width") << "Picture4_10"
                                     << QList<QRectF>{{1500, 1500, 2000, 375}, {1500, 3000, 2000, 600}, {9000, 600, 800, 300}};
        QTest::newRow("equal height") << "Picture4_11"
                                      << QList<QRectF>{{1500, 1500, 1200, 600}, {1500, 3000, 2000, 600}, {9000, 600, 800, 300}};
        // clang-format on
    }
    void toolbarAlignsTheSelection()
    {
        QFETCH(QString, button);
        QFETCH(QList<QRectF>, expected);
        Designer d;
        d.add(1, 1500, 1500);
        d.add(2, 1500, 3000, 2000, 600);
        d.field(2).PX = Twips(1500);
        d.add(3, 9000, 600, 800, 300);
        d.show();
        // select 1 and 2 by clicks, as a user would
        QTest::mouseClick(d.box(1), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(d.box(2), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
        // The toolbar button is found by the object name in the row's button column.
        QTest::mouseClick(d.w.findChild<QToolButton *>(button), Qt::LeftButton);
        QList<QRectF> got;
        for (int id : {1, 2, 3})
            got << QRectF(d.field(id).PX.value(), d.field(id).PY.value(), d.field(id).WH.value(),
                          d.field(id).HT.value());
        QCOMPARE(got, expected);
        // The box follows the field at once, at 15 twips per pixel.
        QCOMPARE(d.box(1)->geometry().topLeft(), QPoint(qRound(expected[0].x() / 15), qRound(expected[0].y() / 15)));
        // The change also asks for the full redraw.
        QVERIFY(d.timer1()->isActive());
    }

    void doubleClickOpensTheFontDialog()
    {
        Designer d;
        d.add(1, 1500, 1500);
        d.show();
        QFont chosen(QStringLiteral("黑体"));
        chosen.setPointSizeF(10.5);
        chosen.setBold(true);
        // fontAnswers holds what the scripted font dialog returns.
        d.ui.fontAnswers = {chosen};
        d.field(1).font.underline = true;
        d.doubleClick(1);
        QCOMPARE(d.field(1).font.name, QStringLiteral("黑体"));
        QCOMPARE(d.field(1).font.size, 10.5);
        QVERIFY(d.field(1).font.bold);
        QVERIFY(d.field(1).font.underline); // not the dialog's business
        // The double-click names field 1 as the menu's field, and the click within it turns its
        // selection on.
        QCOMPARE(d.w.designerState().menuFieldId, 1);
        QCOMPARE(d.selected(), QSet<int>{1}); // the double-click flips the selection

        // cancelled: nothing changes
        d.ui.fontAnswers = {std::nullopt};
        // An empty answer is a cancelled dialog, so the field's font stays.
        d.doubleClick(1);
        QCOMPARE(d.field(1).font.name, QStringLiteral("黑体"));

        // in formula-pick mode the dialog does not open
        const int fontPrompts = int(std::count_if(d.ui.prompts.begin(), d.ui.prompts.end(),
                                                  [](const auto &p) { return p.kind == QStringLiteral("font"); }));
        // Font prompts were counted before pick mode is turned on, so an unchanged count after the
        // double-click shows that no dialog was asked for.
        d.w.designerState().formulaPickMode = true;
        d.doubleClick(1);
        QCOMPARE(int(std::count_if(d.ui.prompts.begin(), d.ui.prompts.end(),
                                   [](const auto &p) { return p.kind == QStringLiteral("font"); })),
                 fontPrompts);
    }

    void fontDialogOffersChineseSizes()
    {
        QFont initial(QStringLiteral("宋体"));
        initial.setPointSizeF(10.5);
        // The dialog shows 10.5 points by its size name 五号 and lists the named sizes. Picking 小四
        // gives 12 and typing 7.5 gives 7.5, while the family stays the same.
        FieldFontDialog dialog(initial);
        auto *size = dialog.findChild<QLineEdit *>(QStringLiteral("sizeEdit"));
        QCOMPARE(size->text(), QStringLiteral("五号"));
        auto *sizes = dialog.findChild<QListWidget *>(QStringLiteral("sizeList"));
        QVERIFY(!sizes->findItems(QStringLiteral("小五"), Qt::MatchExactly).isEmpty());
        QCOMPARE(dialog.selectedFont().pointSizeF(), 10.5);
        sizes->setCurrentItem(sizes->findItems(QStringLiteral("小四"), Qt::MatchExactly).first());
        QCOMPARE(dialog.selectedFont().pointSizeF(), 12.0);
        size->clear();
        QTest::keyClicks(size, QStringLiteral("7.5"));
        QCOMPARE(dialog.selectedFont().pointSizeF(), 7.5);
        QCOMPARE(dialog.selectedFont().family(), QStringLiteral("宋体"));
        // The captions carry shortcut letters: each needs its box as buddy, or "&" shows.
        for (QLabel *caption : dialog.findChildren<QLabel *>())
            if (caption->text().contains(u'&'))
                QVERIFY2(caption->buddy(), qPrintable(caption->text()));
    }

    // The window the field font dialog sits on closes while it waits, and is deleted in the
    // dialog's own event loop, as the program's windows are: the dialog stays up and gives the
    // font chosen in it.
    void fontDialogOutlivesItsWindow()
    {
        // setUi puts the real dialogs in place, so UserSteps must drive the dialog from inside its
        // own event loop.
        setUi(std::make_unique<QtUiServices>()); // the real dialog, not a scripted answer
        QPointer<QWidget> window = new QWidget;
        // Whatever the outcome, the scripted UI comes back for later tests and the window is
        // deleted if it still exists. The QPointer is null once the window has deleted itself.
        const auto cleanup = qScopeGuard([&] {
            installScriptedUi();
            delete window.data();
        });
        // With WA_DeleteOnClose, the close done by the first step deletes the window from the
        // event loop the dialog runs.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        bool shownWhenGone = false;
        // Each step waits for its condition and then acts. Once the dialog shows, the window is
        // closed. Once the window is gone, the dialog's visibility is recorded, 小四 is picked and
        // OK is clicked.
        test::UserSteps user({
            {QStringLiteral("the dialog"), [] { return test::ShownBox<FieldFontDialog>() != nullptr; },
             [&] { window->close(); }},
            {QStringLiteral("the window gone"), [&] { return window.isNull(); },
             [&] {
                 FieldFontDialog *dialog = test::ShownBox<FieldFontDialog>();
                 shownWhenGone = dialog && dialog->isVisible();
                 if (!dialog)
                     return;
                 auto *sizes = dialog->findChild<QListWidget *>(QStringLiteral("sizeList"));
                 // value(0) gives null rather than failing when the item is missing.
                 sizes->setCurrentItem(sizes->findItems(QStringLiteral("小四"), Qt::MatchExactly).value(0));
                 dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
             }},
        });
        QFont initial(QStringLiteral("宋体"));
        initial.setPointSizeF(10.5);
        // Blocks in the dialog's event loop until the steps above click OK.
        const std::optional<QFont> chosen = ChooseFieldFont(initial, window);
        // done() is false while a step still waits, and waitingFor() names that step.
        QVERIFY2(user.done(), qPrintable(QStringLiteral("waiting for ") + user.waitingFor()));
        QVERIFY(shownWhenGone);
        QVERIFY(chosen);
        QCOMPARE(chosen->pointSizeF(), 12.0);
        QCOMPARE(chosen->family(), QStringLiteral("宋体"));
    }

    void fontSizeTexts_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points"); // 0 = no size
        QTest::newRow("五号") << "五号" << 10.5;
        // Spaces around a name are trimmed, and 小初 gives 36 points.
        QTest::newRow("小初") << " 小初 " << 36.0;
        QTest::newRow("八号") << "八号" << 5.0;
        QTest::newRow("decimal") << "10.5" << 10.5;
        // Zero, negative, too large, unknown names and empty text give no size, which value_or
        // turns into 0.
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negative") << "-3" << 0.0;
        QTest::newRow("too large") << "2000" << 0.0;
        QTest::newRow("words") << "大号" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // clang-format on
    }
    void fontSizeTexts()
    {
        QFETCH(QString, text);
        QFETCH(double, points);
        QCOMPARE(FontSizeFromText(text).value_or(0), points);
    }

    void pictureFieldTakesAJpeg()
    {
        Designer d;
        TemplateField &f = d.add(1, 1500, 1500, 1200, 600, QStringLiteral("图片"));
        Q_UNUSED(f);
        d.show();
        // A red 40 × 20 JPEG, and a file named .jpg that holds plain text.
        const QString red = jpegAt(d.folder.file(QStringLiteral("red.jpg")), QColor(220, 30, 30));
        QFile notJpeg(d.folder.file(QStringLiteral("fake.jpg")));
        QVERIFY(notJpeg.open(QIODevice::WriteOnly));
        notJpeg.write("this is no picture at all");
        notJpeg.close();

        // a file that is no JPEG by its content: nothing but the selection flip
        d.ui.fileAnswers = {notJpeg.fileName()};
        d.doubleClick(1);
        QCOMPARE(d.selected(), QSet<int>{1});
        // The scratch copy for field 1's picture. It must not exist after the file that is no
        // JPEG.
        const QString scratch = DesignerScratch().fieldPicturePath(1);
        QVERIFY(!QFile::exists(scratch));

        d.ui.fileAnswers = {red};
        // A real JPEG makes the scratch copy, and the box shows red at once. The check lets JPEG
        // colour drift pass with red above 180 and green below 90.
        d.doubleClick(1);
        QVERIFY(QFile::exists(scratch));
        QColor c = pixel(d.box(1), 40, 20);
        QVERIFY2(c.red() > 180 && c.green() < 90, qPrintable(c.name()));
        // the full redraw paints the scratch copy again and counts the field
        d.w.redrawAllFieldsNow();
        c = pixel(d.box(1), 40, 20);
        QVERIFY2(c.red() > 180 && c.green() < 90, qPrintable(c.name()));
        // The full redraw also counts field 1's picture, so highestPictureId reaches at least 1.
        QVERIFY(DesignerScratch().highestPictureId >= 1);

        // choosing its own scratch copy keeps the picture
        d.ui.fileAnswers = {scratch};
        // Choosing the scratch copy itself must not delete it.
        d.doubleClick(1);
        QVERIFY(QFile::exists(scratch));

        // 删除图片 removes the copy; the box keeps showing it until the next full redraw
        d.menuItemToRun = QStringLiteral("LMSJSCTP");
        d.rightClick(1);
        // The delete command removes the scratch file at once, but the box loses its red only at
        // the full redraw.
        QVERIFY(!QFile::exists(scratch));
        d.w.redrawAllFieldsNow();
        c = pixel(d.box(1), 40, 20);
        QVERIFY2(c.red() < 180, qPrintable(c.name()));
    }

    void formulaPickTakesOneOperand()
    {
        Designer d;
        d.add(1, 1500, 1500, 1200, 375, QStringLiteral("金额_大写"));
        d.add(2, 4500, 1500, 1200, 375, QStringLiteral("金额_小写"));
        d.add(3, 7500, 1500);
        d.show();
        // Field 1 is the one being edited, held in menuFieldId, with pick mode on and clicks
        // allowed.
        DesignerState &st = d.w.designerState();
        st.formulaPickMode = true;
        st.formulaPickClickAllowed = true;
        st.menuFieldId = 1;
        QSignalSpy picked(d.w.canvas(), &DesignerCanvas::formulaOperandPicked);
        QTest::mouseClick(d.box(1), Qt::LeftButton, {}, QPoint(10, 10)); // its own formula: nothing
        QCOMPARE(picked.size(), 0);
        QTest::mouseClick(d.box(2), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(picked.size(), 1);
        // The signal carries the picked field's id and its kind.
        QCOMPARE(picked[0][0].toInt(), 2);
        QCOMPARE(picked[0][1].toString(), QStringLiteral("金额_小写"));
        QCOMPARE(st.lastPickedOperandId, 2);
        // One pick uses up the permission: lastPickedOperandId is set, and clicks stay disallowed
        // until the editor allows them again.
        QVERIFY(!st.formulaPickClickAllowed);
        QTest::mouseClick(d.box(3), Qt::LeftButton, {}, QPoint(10, 10)); // until the editor allows again
        QCOMPARE(picked.size(), 1);
        QVERIFY(d.selected().isEmpty()); // clicks select nothing in pick mode
        // no drag either
        QTest::mousePress(d.box(3), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(d.box(3), QPoint(60, 10));
        QTest::mouseRelease(d.box(3), Qt::LeftButton, {}, QPoint(60, 10));
        // A press and a move in pick mode do not drag the field.
        QCOMPARE(d.field(3).PX.value(), 7500.0);
        // the operand is framed red at the next full redraw
        QTRY_COMPARE(pixel(d.box(2), 0, 0), QColor(255, 0, 0));
    }

    // What the boxes show where it can go wrong: right alignment with a margin, spaced amounts,
    // border lines and the state colour of the lines.
    void samplesDrawnInTheBoxes()
    {
        Designer d;
        // 3000 × 450 twips is 200 × 30 px. AlignLR 3 with MarginR 5 right-aligns the text 5 mm
        // short of the right edge, and LineD 1 draws the bottom border.
        TemplateField &right = d.add(1, 1500, 1500, 3000, 450);
        right.props.AlignLR = QStringLiteral("3");
        right.props.MarginR = QStringLiteral("5");
        right.props.LineD = QStringLiteral("1");
        TemplateField &amount = d.add(2, 1500, 3000, 3000, 450, QStringLiteral("金额_小写"));
        // JJ 5 spaces the amount's digits 5 mm apart.
        amount.JJ = QStringLiteral("5");
        d.show();

        // right aligned: text ends before the margin of 5 mm (19 px)
        const FieldBox *b1 = d.box(1);
        QCOMPARE(b1->look().sample, QStringLiteral("输入框_1"));
        int rightmostBlue = -1;
        // Finds the rightmost strongly blue pixel of the text. The text should end near 200 − 19 =
        // 181 px, and 176 to 182 is allowed.
        for (int y = 2; y < 24; ++y)
            for (int x = 1; x < 198; ++x) {
                const QColor c = pixel(b1, x, y);
                if (c.blue() > 200 && c.red() < 120 && c.green() < 120)
                    rightmostBlue = std::max(rightmostBlue, x);
            }
        QVERIFY2(rightmostBlue >= 176 && rightmostBlue <= 182, qPrintable(QString::number(rightmostBlue)));
        // bottom border: a solid line at H - 20 twips (row 29) across the box
        int solid = 0;
        // Row 29 is (450 − 20) / 15 ≈ 28.7 rounded up. At least 198 of the 200 columns must be
        // pure blue.
        for (int x = 0; x < 200; ++x)
            solid += pixel(b1, x, 29) == QColor(0, 0, 255);
        QVERIFY2(solid >= 198, qPrintable(QString::number(solid)));

        // spaced amount: red digits from the right edge, one per 5 mm (18.9 px)
        QCOMPARE(d.field(2).props.AlignLR.text(), QStringLiteral("3"));
        const FieldBox *b2 = d.box(2);
        QList<int> redColumns;
        // Collects every column that holds a strongly red pixel, the ink of the digits.
        for (int x = 1; x < 198; ++x) {
            bool red = false;
            for (int y = 2; y < 24 && !red; ++y) {
                const QColor c = pixel(b2, x, y);
                red = c.red() > 200 && c.green() < 120 && c.blue() < 120;
            }
            if (red)
                redColumns << x;
        }
        QVERIFY(!redColumns.isEmpty());
        // The last digit's ink reaches close to the right edge, column 190 or beyond.
        QVERIFY2(redColumns.last() >= 190, qPrintable(QString::number(redColumns.last())));
        // seven digits: the ink of the first one starts about six pitches (113.4 px) left of the last one's
        const int span = redColumns.last() - redColumns.first();
        QVERIFY2(std::abs(span - 113.4) <= 6, qPrintable(QString::number(span)));
    }

    // Only on request: RZ_CANVAS_SHOT names the PNG to write (run under a real X server).
    void screenshot()
    {
        // Without RZ_CANVAS_SHOT the test skips.
        const QString shot = qEnvironmentVariable("RZ_CANVAS_SHOT");
        if (shot.isEmpty())
            QSKIP("RZ_CANVAS_SHOT not set");
        Designer d;
        d.w.resize(1500, 860);
        // a scanned waybill as the background
        d.ui.fileAnswers = {QString()};
        const QString scanPath = test::saveFormPicture(d.folder.file(QStringLiteral("scan.jpg")));
        // The scripted file dialog then returns the saved scan as the background picture.
        d.ui.fileAnswers = {scanPath};
        d.w.chooseBackgroundPicture();

        struct Case {
            const char *kind;
            double x, y, w, h;
        };
        // Fields 1 to 13 come in this order, one per kind, placed in twips.
        const Case cases[] = {
            {"单位名称_己方", 1500, 1850, 4200, 375}, {"地址_己方", 1500, 3250, 4800, 375},
            {"电话_己方", 1500, 4650, 2600, 375},     {"单位名称_对方", 8300, 1850, 4200, 375},
            {"地址_对方", 8300, 3250, 4500, 375},     {"电话_对方", 8300, 4650, 2600, 375},
            {"邮编_对方", 11000, 4650, 1700, 375},    {"多行表格", 1500, 5800, 4800, 900},
            {"￥金额_小写", 8300, 6000, 2600, 375},   {"金额_大写", 8300, 6450, 4200, 375},
            {"年-月-日_小写", 2000, 7300, 2200, 375}, {"'√'选项", 5000, 7300, 1400, 375},
            {"输入框", 8300, 7300, 2600, 375},
        };
        int id = 1;
        for (const Case &s : cases)
            d.add(id++, s.x, s.y, s.w, s.h, QString::fromUtf8(s.kind));
        // Field 7 gets JJ 4.2, field 8 line spacing and side lines, field 9 JJ 5, field 10 AlignLR
        // 2, field 13 a formula and field 2 AlignTB 2. Field 0 moves to the lower right.
        d.field(7).JJ = QStringLiteral("4.2");
        d.field(8).props.LineSpacing = QStringLiteral("4");
        d.field(8).props.LineL = d.field(8).props.LineR = QStringLiteral("1");
        d.field(9).JJ = QStringLiteral("5");
        d.field(10).props.AlignLR = QStringLiteral("2");
        d.field(13).Formula = QStringLiteral("T9X");
        d.field(2).props.AlignTB = QStringLiteral("2");
        d.field(0).PX = Twips(11000);
        d.field(0).PY = Twips(7900);
        // TextH is set to 150 and applied as the paper size before Check1 is ticked and the paper
        // is redrawn.
        d.w.findChild<QLineEdit *>(QStringLiteral("TextH"))->setText(QStringLiteral("150"));
        d.w.applyPaperSize(false);
        d.w.findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
        d.w.paperRedrawWithGrid();
        d.show();
        // select one field by a click, as a user would
        QTest::mouseClick(d.box(4), Qt::LeftButton, {}, QPoint(10, 10));
        // The wait gives the full redraw that the click asked for time to run before the window is
        // grabbed.
        QTest::qWait(300);
        QVERIFY(d.w.grab().save(shot));
    }
};

// The moc output included after this line is needed because the test class, with Q_OBJECT, is
// declared in this .cpp.
RZ_WIDGET_TEST_MAIN(TestDesignerCanvas)
#include "tst_designer_canvas.moc"
