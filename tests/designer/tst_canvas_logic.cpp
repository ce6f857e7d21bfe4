// Selection, dragging, the magnet, resizing and the rubber band of the designer canvas, on the
// document model alone.
#include "rz_test.h"

#include "field_fixture.h"

#include "designer/canvas_logic.h"

#include <QTest>

using namespace rz;
using rz::test::box;
using rz::test::PaperH;
using rz::test::PaperW;

namespace {

// Builds a document from a default one with the given boxes inserted under their ids, so a test
// lists the fields it works on in one call.
TemplateDocument docOf(const QList<TemplateField> &fields)
{
    TemplateDocument d;
    for (const TemplateField &f : fields)
        d.fields.insert(f.id, f);
    return d;
}

// Selections are QSet<int>, but data rows are easier to write as QList<int>. This turns one into
// the other and drops order and repeats, so comparisons ignore them.
QSet<int> setOf(const QList<int> &ids) { return QSet<int>(ids.begin(), ids.end()); }

} // namespace

class TestCanvasLogic : public QObject {
    Q_OBJECT

private slots:
    // Rows probe FieldPointerAt on a 1200 × 375 box. A resize zone starts only strictly past width
    // − 80 = 1120 or height − 80 = 295. So x 1150 is in the right zone and y 300 in the bottom
    // zone, while a point exactly on 1120 is still a move.
    void pointerShape_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("expected");
        // box 1200 x 375: zones start beyond 1120 and 295
        QTest::newRow("middle") << 600.0 << 100.0 << int(FieldPointer::Move);
        QTest::newRow("right edge") << 1150.0 << 100.0 << int(FieldPointer::SizeWE);
        QTest::newRow("bottom edge") << 600.0 << 300.0 << int(FieldPointer::SizeNS);
        QTest::newRow("corner") << 1150.0 << 300.0 << int(FieldPointer::SizeNWSE);
        QTest::newRow("exactly on the zone line stays a move") << 1120.0 << 100.0 << int(FieldPointer::Move);
        // Here x = 1150 lies in the right zone, yet with y exactly on 295 the expected shape is
        // Move, not SizeWE: the row pins this boundary case as FieldPointerAt gives it.
        QTest::newRow("on the line across the right zone") << 1150.0 << 295.0 << int(FieldPointer::Move);
    }
    void pointerShape()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, expected);
        // The FieldPointer goes through int on both sides, since the data column is declared as
        // int and QCOMPARE needs the same type on each side.
        QCOMPARE(int(FieldPointerAt(Twips(1200), Twips(375), Twips(x), Twips(y))), expected);
    }

    void pressRecordsReferenceAndZones()
    {
        TemplateDocument doc = docOf({box(0, 100, 200)});
        DesignerState st;
        FieldPressState press;
        // Box 0 sits at (100, 200) with the default 1200 × 375 size. A press at (1150, 300) inside
        // it lies in both zones, so both resize flags are set, and the field's left and top are
        // kept as the drag reference.
        QVERIFY(PressOnField(doc, st, press, 0, Twips(1150), Twips(300)));
        QCOMPARE(press.FieldPressLeft.value(), 100.0);
        QCOMPARE(press.FieldPressTop.value(), 200.0);
        QVERIFY(press.ResizeRight);
        QVERIFY(press.ResizeBottom);
        QCOMPARE(press.FieldClickX.value(), 1150.0);

        // A press at x = 0 keeps the previous click point.
        FieldPressState p2;
        p2.FieldClickX = Twips(7);
        p2.FieldClickY = Twips(8);
        // The press at x = 0 still records its y as FieldPressY (30), while FieldClickX and
        // FieldClickY keep the 7 and 8 set beforehand.
        QVERIFY(PressOnField(doc, st, p2, 0, Twips(0), Twips(30)));
        QCOMPARE(p2.FieldClickX.value(), 7.0);
        QCOMPARE(p2.FieldClickY.value(), 8.0);
        QCOMPARE(p2.FieldPressY.value(), 30.0);

        // In formula-pick mode a press is refused: PressOnField returns false and writes nothing,
        // so FieldPressX stays at its default of 0.
        st.formulaPickMode = true;
        FieldPressState p3;
        QVERIFY(!PressOnField(doc, st, p3, 0, Twips(50), Twips(50)));
        QCOMPARE(p3.FieldPressX.value(), 0.0);
    }

    // Columns give the selection before, the button (1 left, 2 right, as the row names show), the
    // modifiers (2 with Ctrl, 3 with Ctrl and Shift) and the selection expected after a click on
    // field 1.
    void clickSelection_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("plain click selects alone") << QList<int>{0, 2} << 1 << 0 << QList<int>{1};
        QTest::newRow("ctrl click adds") << QList<int>{0, 2} << 1 << 2 << QList<int>{0, 1, 2};
        QTest::newRow("ctrl+shift acts as plain") << QList<int>{0, 2} << 1 << 3 << QList<int>{1};
        // A plain click on a field that is the whole selection clears the selection instead of
        // reselecting the field, so the expected set is empty.
        QTest::newRow("plain click on the only selected") << QList<int>{1} << 1 << 0 << QList<int>{};
        QTest::newRow("ctrl click removes") << QList<int>{1, 2} << 1 << 2 << QList<int>{2};
        QTest::newRow("right button keeps selection") << QList<int>{0} << 2 << 0 << QList<int>{0};
    }
    void clickSelection()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, after);
        TemplateDocument doc = docOf({box(0, 0, 0), box(1, 2000, 0), box(2, 4000, 0)});
        DesignerState st;
        st.selectedFieldIds = setOf(before);
        FieldPressState press;
        // A press and a release on the same point, with no move between them, form the click that
        // ReleaseOnField acts on.
        PressOnField(doc, st, press, 1, Twips(50), Twips(50));
        const FieldRelease r = ReleaseOnField(doc, st, press, 1, button, modifiers, Twips(50), Twips(50));
        QCOMPARE(st.selectedFieldIds, setOf(after));
        // A right release leaves the selection alone, asks for the field menu and records the
        // clicked field as menuFieldId. The left button asks for a redraw instead.
        QCOMPARE(r, button == 2 ? FieldRelease::FieldMenu : FieldRelease::Redraw);
        if (button == 2)
            QCOMPARE(st.menuFieldId, 1);
    }

    void releaseAfterMoveOrElsewhereIsNoClick()
    {
        // A click needs the release on the very point of the press. A release at 65 against a
        // press at 50 is no click, and neither is a release on the press point after the box
        // moved, so the selection stays empty both times.
        TemplateDocument doc = docOf({box(1, 2000, 1000)});
        DesignerState st;
        FieldPressState press;
        PressOnField(doc, st, press, 1, Twips(50), Twips(50));
        // pointer released on another spot of the box
        ReleaseOnField(doc, st, press, 1, mouse::LeftButton, 0, Twips(65), Twips(50));
        QVERIFY(st.selectedFieldIds.isEmpty());
        // box moved between press and release
        PressOnField(doc, st, press, 1, Twips(50), Twips(50));
        MoveOverField(doc, st, press, 1, mouse::LeftButton, Twips(80), Twips(50), false, Twips(PaperW), Twips(PaperH));
        ReleaseOnField(doc, st, press, 1, mouse::LeftButton, 0, Twips(50), Twips(50));
        QVERIFY(st.selectedFieldIds.isEmpty());
        // The release clears the resize flags even though it counted as no click.
        QVERIFY(!press.ResizeRight && !press.ResizeBottom);
    }

    void pressAtLeftPixelColumnKeepsOldClickPoint()
    {
        // A press at x = 0 does not replace the stored click point, so releases are compared with
        // the earlier press at (40, 60). A release at (0, 60) misses it, while one at (40, 60)
        // after a press at (0, 10) selects field 1.
        TemplateDocument doc = docOf({box(1, 2000, 1000)});
        DesignerState st;
        FieldPressState press;
        PressOnField(doc, st, press, 1, Twips(40), Twips(60));
        ReleaseOnField(doc, st, press, 1, mouse::LeftButton, 0, Twips(0), Twips(0)); // no click: point differs
        PressOnField(doc, st, press, 1, Twips(0), Twips(60));
        ReleaseOnField(doc, st, press, 1, mouse::LeftButton, 0, Twips(0), Twips(60));
        QVERIFY(st.selectedFieldIds.isEmpty());
        // the point of the earlier press still counts
        PressOnField(doc, st, press, 1, Twips(0), Twips(10));
        ReleaseOnField(doc, st, press, 1, mouse::LeftButton, 0, Twips(40), Twips(60));
        QCOMPARE(st.selectedFieldIds, QSet<int>{1});
    }

    void formulaPickModeIgnoresReleases()
    {
        TemplateDocument doc = docOf({box(1, 0, 0)});
        DesignerState st;
        FieldPressState press;
        // ResizeRight is set by hand to show that an ignored release leaves the press state as it
        // was.
        press.ResizeRight = true;
        st.formulaPickMode = true;
        QCOMPARE(ReleaseOnField(doc, st, press, 1, mouse::RightButton, 0, Twips(0), Twips(0)), FieldRelease::Ignored);
        QVERIFY(press.ResizeRight);
        // A move in pick mode changes no field, so it returns no ids.
        QVERIFY(MoveOverField(doc, st, press, 1, mouse::LeftButton, Twips(50), Twips(50), true, Twips(PaperW),
                              Twips(PaperH))
                    .isEmpty());
    }

    void groupDragMovesEverySelectedAndClampsEach()
    {
        // Fields 0 and 3 are never selected; they are neighbours that must not move.
        TemplateDocument doc =
            docOf({box(0, 100, 100), box(1, 3000, 3000), box(2, 6000, 300), box(3, 8000, 8000 - 2000)});
        DesignerState st;
        st.selectedFieldIds = {1, 2};
        FieldPressState press;
        // The press at (500, 100) on field 1 and the move to (700, −300) give a delta of (+200,
        // −400). Field 1 goes from (3000, 3000) to (3200, 2600). Field 2 goes from (6000, 300) to
        // (6200, −100), and only its own top is clamped to 0.
        PressOnField(doc, st, press, 1, Twips(500), Twips(100));
        const QList<int> moved = MoveOverField(doc, st, press, 1, mouse::LeftButton, Twips(700), Twips(-300), true,
                                               Twips(PaperW), Twips(PaperH));
        // The returned list names the selected fields that moved, and no unselected one.
        QCOMPARE(moved, (QList<int>{1, 2}));
        QCOMPARE(doc.find(1)->PX.value(), 3200.0);
        QCOMPARE(doc.find(1)->PY.value(), 2600.0);
        QCOMPARE(doc.find(2)->PX.value(), 6200.0);
        QCOMPARE(doc.find(2)->PY.value(), 0.0); // stopped at the top edge by itself
        QCOMPARE(doc.find(0)->PX.value(), 100.0);
        // the reference point does not follow the drag
        QCOMPARE(press.FieldPressX.value(), 500.0);
    }

    // A is a 1200 × 375 box. A snap happens when an edge of A lies within 80 twips of the facing
    // edge of another field and the two overlap on the other axis. In the first row A at x 3720
    // has its right edge at 4920, 80 from the neighbour's left edge at 5000, so A moves to 3800.
    // At 81 away it stays at 3719.
    void magnet_data()
    {
        QTest::addColumn<QList<QRectF>>("others"); // ids 1, 2, ...
        QTest::addColumn<QPointF>("dragTo");       // A's position before the magnet
        QTest::addColumn<bool>("magnet");
        QTest::addColumn<QPointF>("expected");
        const QList<QRectF> right{QRectF(5000, 1000, 1200, 375)};
        QTest::newRow("right edge within 80 abuts")
            << right << QPointF(5000 - 1200 - 80, 1100) << true << QPointF(3800, 1100);
        QTest::newRow("right edge 81 away stays")
            << right << QPointF(5000 - 1200 - 81, 1100) << true << QPointF(3719, 1100);
        QTest::newRow("magnet off never snaps")
            << right << QPointF(5000 - 1200 - 40, 1100) << false << QPointF(3760, 1100);
        QTest::newRow("left edge to right edge") << right << QPointF(6200 + 50, 900) << true << QPointF(6200, 900);
        // A's bottom is at 615 + 375 = 990, above the neighbour's top at 1000, so the rows do not
        // overlap and no sideways snap happens. Its right edge at 4960 ends before 5000, so the
        // 10-twip vertical gap does not snap either.
        QTest::newRow("entirely above: no sideways snap")
            << right << QPointF(3800 - 40, 1000 - 375 - 10) << true << QPointF(3760, 615);
        // A at y 565 has its bottom at 940, 60 above the neighbour's top, so A moves to 1000 − 375
        // = 625.
        QTest::newRow("bottom edge to top edge")
            << right << QPointF(5100, 1000 - 375 - 60) << true << QPointF(5100, 625);
        // A's top at 1445 is 70 below the neighbour's bottom at 1375, so A moves up to 1375.
        QTest::newRow("top edge to bottom edge") << right << QPointF(5100, 1375 + 70) << true << QPointF(5100, 1375);
        // A's bottom at 625 + 375 = 1000 equals the neighbour's top. That shared line counts as
        // overlap, so the right edge, 30 short of 5000, snaps.
        QTest::newRow("touching rows count as overlapping")
            << right << QPointF(3800 - 30, 1000 - 375) << true << QPointF(3800, 1000 - 375);
        // Two neighbours attract A's right edge: the first in id order decides, the later one
        // replaces it only when it moves A further left.
        QTest::newRow("first neighbour decides")
            << QList<QRectF>{QRectF(5000, 1000, 600, 375), QRectF(5060, 1000, 600, 375)} << QPointF(3820, 1000) << true
            << QPointF(3800, 1000);
        // A at 3820 has its right edge at 5020. The neighbour at 5060 alone would give 3860. The
        // neighbour at 5000 gives 3800, which is further left, so it replaces the first.
        QTest::newRow("later neighbour further left wins")
            << QList<QRectF>{QRectF(5060, 1000, 600, 375), QRectF(5000, 1000, 600, 375)} << QPointF(3820, 1000) << true
            << QPointF(3800, 1000);
    }
    void magnet()
    {
        QFETCH(QList<QRectF>, others);
        QFETCH(QPointF, dragTo);
        QFETCH(bool, magnet);
        QFETCH(QPointF, expected);
        // A is field 9, pressed at (0,0) inside, dragged by moving the pointer.
        TemplateDocument doc = docOf({box(9, 0, 0)});
        // The other fields get ids 1, 2, … in row order, and that id order is the order the magnet
        // weighs them in.
        for (int i = 0; i < others.size(); ++i)
            doc.fields.insert(i + 1, box(i + 1, others[i].x(), others[i].y(), others[i].width(), others[i].height()));
        DesignerState st;
        FieldPressState press;
        // A press 10 twips inside A and a move to dragTo + 10 put A's left and top at dragTo
        // before the magnet adjusts them. A is not selected, so this is a lone drag.
        PressOnField(doc, st, press, 9, Twips(10), Twips(10));
        MoveOverField(doc, st, press, 9, mouse::LeftButton, Twips(dragTo.x() + 10), Twips(dragTo.y() + 10), magnet,
                      Twips(PaperW), Twips(PaperH));
        QCOMPARE(QPointF(doc.find(9)->PX.value(), doc.find(9)->PY.value()), expected);
    }

    void groupDragNeverSnaps()
    {
        TemplateDocument doc = docOf({box(1, 0, 1000), box(2, 5000, 1000)});
        DesignerState st;
        st.selectedFieldIds = {1};
        FieldPressState press;
        PressOnField(doc, st, press, 1, Twips(10), Twips(10));
        // Field 1 is selected, so this is a selection drag. Its right edge ends at 3760 + 1200 =
        // 4960, 40 short of field 2 and within the magnet's range, yet it stays where the pointer
        // puts it.
        MoveOverField(doc, st, press, 1, mouse::LeftButton, Twips(10 + 3760), Twips(10), true, Twips(PaperW),
                      Twips(PaperH));
        QCOMPARE(doc.find(1)->PX.value(), 3760.0);
    }

    void clamp_data()
    {
        QTest::addColumn<QRectF>("field");
        QTest::addColumn<double>("paperW");
        QTest::addColumn<double>("paperH");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("inside") << QRectF(100, 100, 1200, 375) << PaperW << PaperH << QPointF(100, 100);
        QTest::newRow("left and top") << QRectF(-50, -20, 1200, 375) << PaperW << PaperH << QPointF(0, 0);
        QTest::newRow("right and bottom")
            << QRectF(12000, 7000, 1200, 375) << PaperW << PaperH << QPointF(PaperW - 1200, PaperH - 375);
        // A field 14000 wide cannot fit. The left clamp alone would give 0, but the right clamp
        // gives PaperW − 14000 = −959 and wins, so the right edge is kept on the paper.
        QTest::newRow("wider than the paper")
            << QRectF(-500, 0, 14000, 375) << PaperW << PaperH << QPointF(PaperW - 14000, 0);
        // With a paper of zero width the same rule gives 0 − 1200 = −1200.
        QTest::newRow("paper of zero width") << QRectF(300, 0, 1200, 375) << 0.0 << PaperH << QPointF(-1200, 0);
    }
    void clamp()
    {
        QFETCH(QRectF, field);
        QFETCH(double, paperW);
        QFETCH(double, paperH);
        QFETCH(QPointF, expected);
        TemplateField f = box(1, field.x(), field.y(), field.width(), field.height());
        ClampFieldToPaper(f, Twips(paperW), Twips(paperH));
        QCOMPARE(QPointF(f.PX.value(), f.PY.value()), expected);
    }

    void resizeStopsAtMinimumAndKeepsReference()
    {
        // The box is 400 × 375. The press at (390, 100) lies past 400 − 80 = 320 on x but not past
        // 295 on y, so only the right edge resizes.
        TemplateDocument doc = docOf({box(1, 1000, 1000, 400, 375)});
        DesignerState st;
        st.selectedFieldIds = {1, 2};
        FieldPressState press;
        PressOnField(doc, st, press, 1, Twips(390), Twips(100)); // right edge zone
        QVERIFY(press.ResizeRight && !press.ResizeBottom);
        // Moving the pointer from 390 to 350 shrinks the width by 40 to 360, and 350 becomes the
        // new reference. Only field 1 is returned, although the selection holds 2 as well.
        QCOMPARE(MoveOverField(doc, st, press, 1, mouse::LeftButton, Twips(350), Twips(100), true, Twips(PaperW),
                               Twips(PaperH)),
                 QList<int>{1});
        QCOMPARE(doc.find(1)->WH.value(), 360.0);
        QCOMPARE(press.FieldPressX.value(), 350.0);
        // Going below 180 leaves 180 and keeps the last accepted reference point.
        MoveOverField(doc, st, press, 1, mouse::LeftButton, Twips(100), Twips(100), true, Twips(PaperW), Twips(PaperH));
        // Moving from 350 to 100 would leave 110, below the minimum of 180. So the width stays 180
        // and the reference is not advanced.
        QCOMPARE(doc.find(1)->WH.value(), 180.0);
        QCOMPARE(press.FieldPressX.value(), 350.0);
        // Back toward the edge: nothing grows until the pointer passes the reference point.
        MoveOverField(doc, st, press, 1, mouse::LeftButton, Twips(300), Twips(100), true, Twips(PaperW), Twips(PaperH));
        // At 300 the pointer is still 50 left of the reference 350, so the width stays 180. At 370
        // it is 20 past the reference, which gives 200.
        QCOMPARE(doc.find(1)->WH.value(), 180.0);
        MoveOverField(doc, st, press, 1, mouse::LeftButton, Twips(370), Twips(100), true, Twips(PaperW), Twips(PaperH));
        QCOMPARE(doc.find(1)->WH.value(), 200.0);
        // never moved, never clamped
        QCOMPARE(doc.find(1)->PX.value(), 1000.0);
    }

    void cornerResizeBothWaysEvenWithRightButton()
    {
        // The box reaches from 12800 to 14000, past the PaperW of 13041.
        TemplateDocument doc = docOf({box(1, 12800, 100, 1200, 375)}); // reaches past the paper
        DesignerState st;
        FieldPressState press;
        PressOnField(doc, st, press, 1, Twips(1190), Twips(370));
        // The press at (1190, 370) lies in both zones. A move of (+100, +50) with the right button
        // still resizes the box, to 1300 × 425, and the position is not clamped to the paper.
        MoveOverField(doc, st, press, 1, mouse::RightButton, Twips(1290), Twips(420), true, Twips(PaperW),
                      Twips(PaperH));
        QCOMPARE(doc.find(1)->WH.value(), 1300.0);
        QCOMPARE(doc.find(1)->HT.value(), 425.0);
        QCOMPARE(doc.find(1)->PX.value(), 12800.0);
    }

    void rubberBand_data()
    {
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QRectF>("rect");
        // The band spans from the paper press point to the pointer in either direction and is
        // normalised, so both rows give a rect at (100, 200) of 300 × 400.
        QTest::newRow("down-right") << QPointF(100, 200) << 1 << QPointF(400, 600) << true
                                    << QRectF(100, 200, 300, 400);
        QTest::newRow("up-left") << QPointF(400, 600) << 1 << QPointF(100, 200) << true << QRectF(100, 200, 300, 400);
        // A press on x 0 or y 0 shows no band. Button masks 2 and 3 show none either; only mask 1
        // does.
        QTest::newRow("press at x 0") << QPointF(0, 200) << 1 << QPointF(400, 600) << false << QRectF();
        QTest::newRow("press at y 0") << QPointF(100, 0) << 1 << QPointF(400, 600) << false << QRectF();
        QTest::newRow("right button") << QPointF(100, 200) << 2 << QPointF(400, 600) << false << QRectF();
        QTest::newRow("left and right") << QPointF(100, 200) << 3 << QPointF(400, 600) << false << QRectF();
    }
    void rubberBand()
    {
        QFETCH(QPointF, press);
        QFETCH(int, buttons);
        QFETCH(QPointF, pointer);
        QFETCH(bool, visible);
        QFETCH(QRectF, rect);
        DesignerState st;
        st.paperPressX = Twips(press.x());
        st.paperPressY = Twips(press.y());
        const RubberBand band = RubberBandAt(st, buttons, Twips(pointer.x()), Twips(pointer.y()));
        QCOMPARE(band.visible, visible);
        if (visible)
            QCOMPARE(band.rect, rect);
    }

    void bandSelectsStrictlyInside()
    {
        // The band runs from (1000, 900) to (3000, 2500). Field 0, with its left at 1000, touches
        // the band's left edge and is left out. Field 1 (1001..2201 by 2000..2375) and field 3
        // (1500..2700 by 1500..1875) are inside, and field 2 at 5000 is outside. The earlier
        // selection {2} is replaced, not extended.
        TemplateDocument doc = docOf({box(0, 1000, 1000), box(1, 1001, 2000), box(2, 5000, 1000), box(3, 1500, 1500)});
        DesignerState st;
        st.selectedFieldIds = {2};
        st.paperPressX = Twips(1000); // a box whose Left equals the band's left is not inside
        st.paperPressY = Twips(900);
        QVERIFY(SelectFieldsInBand(doc, st, Twips(3000), Twips(2500)));
        QCOMPARE(st.selectedFieldIds, (QSet<int>{1, 3}));

        st.paperPressX = Twips(0);
        st.paperPressY = Twips(0); // a press on the paper's edge: no band shown, the release still selects
        // The band from (0, 0) to (6300, 1400) holds field 0, which ends at (2200, 1375), and
        // field 2, which ends at (6200, 1375). Fields 1 and 3 reach below 1400.
        QVERIFY(SelectFieldsInBand(doc, st, Twips(6300), Twips(1400)));
        QCOMPARE(st.selectedFieldIds, (QSet<int>{0, 2}));
        // a band that ends on the press's x changes nothing
        st.paperPressX = Twips(500);
        // A band of zero width returns false and keeps the previous selection.
        QVERIFY(!SelectFieldsInBand(doc, st, Twips(500), Twips(9000)));
        QCOMPARE(st.selectedFieldIds, (QSet<int>{0, 2}));
    }

    void formulaPick_data()
    {
        QTest::addColumn<bool>("glgs");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("edited");
        QTest::addColumn<bool>("accepted");
        // Field 3 is the clicked field. An operand is accepted only when pick mode is on, clicks
        // are allowed and the clicked field is not the edited one held in menuFieldId.
        QTest::newRow("other field") << true << true << 5 << true;
        QTest::newRow("the edited field itself") << true << true << 3 << false;
        QTest::newRow("editor wants no operand now") << true << false << 5 << false;
        QTest::newRow("not in pick mode") << false << true << 5 << false;
    }
    void formulaPick()
    {
        QFETCH(bool, glgs);
        QFETCH(bool, enabled);
        QFETCH(int, edited);
        QFETCH(bool, accepted);
        DesignerState st;
        st.formulaPickMode = glgs;
        st.formulaPickClickAllowed = enabled;
        st.menuFieldId = edited;
        QCOMPARE(FormulaPickAccepts(st, 3), accepted);
    }

    void fieldMenuStates()
    {
        // Field 1 is 金额_大写 with underline, and field 2 is 图片 with strikethrough. Only field 2 is
        // selected.
        TemplateDocument doc = docOf({box(1, 0, 0), box(2, 0, 0)});
        doc.find(1)->LB = QStringLiteral("金额_大写");
        doc.find(1)->font.underline = true;
        doc.find(2)->LB = QStringLiteral("图片");
        doc.find(2)->font.strikethrough = true;
        DesignerState st;
        st.selectedFieldIds = {2};
        // The check marks follow each field's own font flags. The formula item is on for field 1's
        // kind and the picture item for field 2's. Alignment is enabled for the selected field 2
        // and not for field 1.
        FieldMenuState m1 = FieldMenuStateFor(doc, st, 1);
        QVERIFY(m1.underlineChecked && !m1.strikethroughChecked && m1.formulaEnabled && !m1.pictureEnabled);
        QVERIFY(!m1.alignmentEnabled);
        FieldMenuState m2 = FieldMenuStateFor(doc, st, 2);
        QVERIFY(!m2.underlineChecked && m2.strikethroughChecked && !m2.formulaEnabled && m2.pictureEnabled);
        QVERIFY(m2.alignmentEnabled);
    }
};

// The moc output included after this line is needed because the test class, with Q_OBJECT, is
// declared in this .cpp.
RZ_TEST_MAIN(TestCanvasLogic)
#include "tst_canvas_logic.moc"
