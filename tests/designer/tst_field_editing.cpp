// The designer's field commands on the document: add, copy, delete, the alignments and equal
// sizes, underline and strikethrough, and removing a field's picture.
#include "rz_test.h"

#include "field_fixture.h"

#include "designer/field_editing.h"
#include "document/scratch_pictures.h"

#include <QFile>
#include <QTest>

using namespace rz;
using rz::test::box;
using rz::test::PaperH;
using rz::test::PaperW;

namespace {

// Builds a document whose field N is a default-sized box at Left 100·N and Top 50·N, so every id
// in the list exists with a distinct position; the clamp expectations below treat that default
// size as 1200 wide by 375 high.
TemplateDocument docWithIds(const QList<int> &ids)
{
    TemplateDocument d;
    for (int id : ids)
        d.fields.insert(id, box(id, 100 * id, 50 * id));
    return d;
}

// Returns each field's Left, Top, Width and Height in the order doc.fields iterates, which the
// alignment rows assume is ascending id order.
QList<QRectF> rects(const TemplateDocument &doc)
{
    QList<QRectF> out;
    for (const TemplateField &f : doc.fields)
        out << QRectF(f.PX.value(), f.PY.value(), f.WH.value(), f.HT.value());
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows that the
// slot of the same name reads with QFETCH.
class TestFieldEditing : public QObject {
    Q_OBJECT

private slots:
    void addTakesLowestFreeIdWithDefaults()
    {
        TemplateDocument doc = docWithIds({0, 1, 2, 3, 4, 5});
        DesignerState st;
        // Id 6 is selected before any field 6 exists, so the check at the end shows that adding
        // clears a stale selection entry for the new id.
        st.selectedFieldIds = {1, 6};
        // Ids 0 to 5 are taken, so the lowest free id is 6.
        QCOMPARE(AddDesignerField(doc, st, Twips(PaperW)), 6);
        const TemplateField &f = *doc.find(6);
        QCOMPARE(f.PX.value(), 5920.5);
        QCOMPARE(f.PY.value(), 0.0);
        QCOMPARE(f.WH.value(), 1200.0);
        QCOMPARE(f.HT.value(), 375.0);
        QCOMPARE(f.LB.text(), QStringLiteral("单位名称_己方"));
        QCOMPARE(f.font, FieldFont());
        QCOMPARE(f.font.name, QStringLiteral("宋体"));
        QCOMPARE(f.font.size, 10.5);
        QCOMPARE(f.JJ.text(), QStringLiteral("0"));
        QCOMPARE(f.diminish.text(), QStringLiteral("0"));
        QVERIFY(f.Formula.isEmpty());
        QCOMPARE(f.props, FieldProperties());
        QCOMPARE(st.selectedFieldIds, QSet<int>{1}); // the new one unselected, the others unchanged

        // Freeing 2 makes it lower than the next unused id 7, so the add reuses the gap.
        doc.removeField(2);
        QCOMPARE(AddDesignerField(doc, st, Twips(PaperW)), 2);
    }

    void copyPlacesCopiesAtThePressPoint()
    {
        TemplateDocument doc = docWithIds({0});
        doc.fields.insert(1, box(1, 1000, 2000));
        doc.fields.insert(3, box(3, 1500, 2600, 800, 300));
        doc.find(3)->Formula = QStringLiteral("T1X+T0X");
        doc.find(3)->LB = QStringLiteral("金额_小写");
        doc.find(3)->JJ = QStringLiteral("5");
        doc.find(3)->diminish = QStringLiteral("1");
        doc.find(3)->font.bold = true;
        doc.find(3)->props.Prefix = QStringLiteral("人民币");
        doc.find(3)->Pic = QByteArray("jpeg bytes");
        doc.find(3)->initialize = QStringLiteral("typed before");
        DesignerState st;
        // Ids 0, 1 and 3 are taken, so the two copies take the lowest free ids, 2 and then 4, in
        // the order of their sources.
        st.selectedFieldIds = {1, 3};
        st.paperPressX = Twips(4000);
        st.paperPressY = Twips(3000);
        // The selection's top-left corner (1000, 2000) moves to the press point (4000, 3000). Each
        // copy keeps its offset from that corner, so field 3's (+500, +600) lands at (4500, 3600).
        const QList<int> copies = CopySelectedFields(doc, st, Twips(PaperW), Twips(PaperH)).value;
        QCOMPARE(copies, (QList<int>{2, 4}));
        QCOMPARE(st.selectedFieldIds, (QSet<int>{2, 4}));
        QCOMPARE(QPointF(doc.find(2)->PX.value(), doc.find(2)->PY.value()), QPointF(4000, 3000));
        QCOMPARE(QPointF(doc.find(4)->PX.value(), doc.find(4)->PY.value()), QPointF(4500, 3600));
        const TemplateField &c = *doc.find(4);
        QCOMPARE(c.Formula, QStringLiteral("T1X+T0X")); // operands still name the sources
        QCOMPARE(c.LB.text(), QStringLiteral("金额_小写"));
        QCOMPARE(c.JJ.text(), QStringLiteral("5"));
        QCOMPARE(c.diminish.text(), QStringLiteral("1"));
        QVERIFY(c.font.bold);
        QCOMPARE(c.props.Prefix, QStringLiteral("人民币"));
        QCOMPARE(QSizeF(c.WH.value(), c.HT.value()), QSizeF(800, 300));
        QVERIFY(c.Pic.isEmpty()); // the picture is not copied
        QVERIFY(!c.initialize);   // nor the remembered content
        // sources untouched
        QCOMPARE(doc.find(1)->PX.value(), 1000.0);
    }

    void copyKeepsEachCopyOnThePaper()
    {
        TemplateDocument doc = docWithIds({0});
        doc.fields.insert(1, box(1, 1000, 1000));
        doc.fields.insert(2, box(2, 3000, 1000));
        doc.fields.insert(3, box(3, 1000, 1000, 14000, 375));
        DesignerState st;
        st.selectedFieldIds = {1, 2, 3};
        // At the press point the three copies would start at Left 12000, 14000 and 12000. The
        // checks below show each copy is pushed back on its own until its right and bottom edges
        // meet the paper's, so copies 4 and 5 end up on top of each other.
        st.paperPressX = Twips(12000);
        st.paperPressY = Twips(7000);
        const QList<int> copies = CopySelectedFields(doc, st, Twips(PaperW), Twips(PaperH)).value;
        QCOMPARE(copies, (QList<int>{4, 5, 6}));
        QCOMPARE(QPointF(doc.find(4)->PX.value(), doc.find(4)->PY.value()), QPointF(PaperW - 1200, PaperH - 375));
        QCOMPARE(QPointF(doc.find(5)->PX.value(), doc.find(5)->PY.value()), QPointF(PaperW - 1200, PaperH - 375));
        // Only the right edge is checked here, so a copy wider than the paper is not then pulled
        // back to Left 0.
        QCOMPARE(doc.find(6)->PX.value(), PaperW - 14000); // wider than the paper: negative Left

        // a point left of and above everything pushes copies to 0
        st.selectedFieldIds = {2};
        st.paperPressX = Twips(-100);
        st.paperPressY = Twips(-5);
        // Ids 0 to 6 are now taken, so the single copy gets 7.
        QCOMPARE(CopySelectedFields(doc, st, Twips(PaperW), Twips(PaperH)).value, QList<int>{7});
        QCOMPARE(QPointF(doc.find(7)->PX.value(), doc.find(7)->PY.value()), QPointF(0, 0));
    }

    void copyWithoutSelectionComplains()
    {
        ScriptedUi &ui = installScriptedUi();
        TemplateDocument doc = docWithIds({0, 1});
        DesignerState st;
        // With an empty selection the command adds nothing and returns its refusal as a Notice in
        // the Outcome. The empty prompts list shows that no dialog went through the scripted UI.
        const Outcome<QList<int>> copies = CopySelectedFields(doc, st, Twips(PaperW), Twips(PaperH));
        QVERIFY(copies.value.isEmpty());
        QCOMPARE(doc.fields.size(), 2);
        QCOMPARE(copies.refusal, std::optional(Notice{QStringLiteral("复制前请先选中字段!"), QStringLiteral("提示"),
                                                      MsgIcon::Exclamation}));
        QVERIFY(ui.prompts.isEmpty());
    }

    // Each row gives the selection, the field that was right-clicked, the ids expected to survive
    // in key order, the selection after the command, and whether the command refuses.
    void deleteRules_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("rightClicked");
        QTest::addColumn<QList<int>>("remaining");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<bool>("message");
        // The right-clicked field 2 is selected, so the whole selection goes except field 0. That
        // leaves 0, 1 and 4, with 0 still selected.
        QTest::newRow("selected field: every selected but 0")
            << QList<int>{0, 2, 3} << 2 << QList<int>{0, 1, 4} << QList<int>{0} << false;
        // Field 4 is right-clicked but not selected, so only 4 goes and the selection is left as
        // it was.
        QTest::newRow("unselected field: that one alone")
            << QList<int>{2, 3} << 4 << QList<int>{0, 1, 2, 3} << QList<int>{2, 3} << false;
        // Right-clicking a selected field 0 deletes field 1 and keeps 0 without any refusal.
        QTest::newRow("field 0 selected: the others go, no message")
            << QList<int>{0, 1} << 0 << QList<int>{0, 2, 3, 4} << QList<int>{0} << false;
        QTest::newRow("field 0 unselected: refused")
            << QList<int>{1} << 0 << QList<int>{0, 1, 2, 3, 4} << QList<int>{1} << true;
        // Id 9 does not exist, so nothing is removed and nothing is refused.
        QTest::newRow("field already deleted")
            << QList<int>{} << 9 << QList<int>{0, 1, 2, 3, 4} << QList<int>{} << false;
    }
    void deleteRules()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, rightClicked);
        QFETCH(QList<int>, remaining);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(bool, message);
        ScriptedUi &ui = installScriptedUi();
        TemplateDocument doc = docWithIds({0, 1, 2, 3, 4});
        DesignerState st;
        st.selectedFieldIds = QSet<int>(selected.begin(), selected.end());
        // menuFieldId tells the command which field was right-clicked. The check below shows it is
        // left unchanged even when that field has been deleted.
        st.menuFieldId = rightClicked;
        const Outcome<QList<int>> deleted = DeleteDesignerFields(doc, st);
        QCOMPARE(doc.fields.keys(), remaining);
        QCOMPARE(st.selectedFieldIds, QSet<int>(selectedAfter.begin(), selectedAfter.end()));
        QCOMPARE(st.menuFieldId, rightClicked);
        QCOMPARE(deleted.refused(), message);
        if (message) {
            // A refusal carries its text, title and icon as separate fields, and the caller shows
            // them.
            QCOMPARE(deleted.refusal->text, QStringLiteral("不能删除该标签！"));
            QCOMPARE(deleted.refusal->title, QStringLiteral("提示"));
            QCOMPARE(deleted.refusal->icon, MsgIcon::Exclamation);
        }
        QVERIFY(ui.prompts.isEmpty());
    }

    // Three selected boxes and one unselected one; each command changes only the selected.
    void alignment_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QList<QRectF>>("expected");
        // The selected boxes have right edges at 2200, 3800 and 3500 and bottom edges at 1375,
        // 2300 and 1000. Every row keeps this unselected box as it is.
        const QRectF other(9000, 6000, 500, 200);
        // Left moves each selected box to the smallest Left, 1000. Only positions change, and
        // sizes stay the same.
        QTest::newRow("left") << int(FieldAlignment::Left)
                              << QList<QRectF>{
                                     {1000, 1000, 1200, 375}, {1000, 2000, 800, 300}, {1000, 500, 1500, 500}, other};
        // Right lines up the right edges on the largest one, 3800, so field 1 gets Left 3800 −
        // 1200 = 2600 and field 3 gets 2300.
        QTest::newRow("right") << int(FieldAlignment::Right)
                               << QList<QRectF>{
                                      {2600, 1000, 1200, 375}, {3000, 2000, 800, 300}, {2300, 500, 1500, 500}, other};
        QTest::newRow("top") << int(FieldAlignment::Top)
                             << QList<QRectF>{
                                    {1000, 500, 1200, 375}, {3000, 500, 800, 300}, {2000, 500, 1500, 500}, other};
        // Bottom lines up on the largest bottom edge, 2300, so field 1 gets Top 2300 − 375 = 1925
        // and field 3 gets 1800.
        QTest::newRow("bottom") << int(FieldAlignment::Bottom)
                                << QList<QRectF>{
                                       {1000, 1925, 1200, 375}, {3000, 2000, 800, 300}, {2000, 1800, 1500, 500}, other};
        // The equal sizes take the largest width (1500) or height (500) in the selection.
        // Positions are left alone, so the boxes grow from their top-left corners.
        QTest::newRow("equal width") << int(FieldAlignment::EqualWidth)
                                     << QList<QRectF>{{1000, 1000, 1500, 375},
                                                      {3000, 2000, 1500, 300},
                                                      {2000, 500, 1500, 500},
                                                      other};
        QTest::newRow("equal height") << int(FieldAlignment::EqualHeight)
                                      << QList<QRectF>{{1000, 1000, 1200, 500},
                                                       {3000, 2000, 800, 500},
                                                       {2000, 500, 1500, 500},
                                                       other};
    }
    void alignment()
    {
        // The alignment is stored as an int in the data table and cast back to FieldAlignment to
        // call the command.
        QFETCH(int, how);
        QFETCH(QList<QRectF>, expected);
        TemplateDocument doc;
        doc.fields.insert(1, box(1, 1000, 1000, 1200, 375));
        doc.fields.insert(2, box(2, 3000, 2000, 800, 300));
        doc.fields.insert(3, box(3, 2000, 500, 1500, 500));
        doc.fields.insert(4, box(4, 9000, 6000, 500, 200));
        DesignerState st;
        st.selectedFieldIds = {1, 2, 3};
        AlignSelectedFields(doc, st, FieldAlignment(how));
        QCOMPARE(rects(doc), expected);
    }

    void alignmentEdgeCases()
    {
        // one selected field at Left 0 drags every other selected one to the paper's edge
        TemplateDocument doc;
        doc.fields.insert(1, box(1, 0, 1000));
        doc.fields.insert(2, box(2, 3000, 0));
        DesignerState st;
        st.selectedFieldIds = {1, 2};
        // The return value lists only the fields that moved. Field 1 is already at Left 0, so 0
        // counts as a real reference edge and only 2 is listed.
        QCOMPARE(AlignSelectedFields(doc, st, FieldAlignment::Left), QList<int>{2});
        QCOMPARE(doc.find(2)->PX.value(), 0.0);
        // Field 2 now has Top 0, so field 1 is the only field that moves up.
        QCOMPARE(AlignSelectedFields(doc, st, FieldAlignment::Top), QList<int>{1});
        QCOMPARE(doc.find(1)->PY.value(), 0.0);

        // nothing or one selected: nothing changes
        const QList<QRectF> before = rects(doc);
        st.selectedFieldIds = {};
        // With no fields selected, or only one, there is nothing to line up against, so the
        // command returns an empty list and leaves every rectangle as it was.
        QVERIFY(AlignSelectedFields(doc, st, FieldAlignment::Right).isEmpty());
        st.selectedFieldIds = {2};
        QVERIFY(AlignSelectedFields(doc, st, FieldAlignment::EqualWidth).isEmpty());
        QCOMPARE(rects(doc), before);

        // equal width never shrinks and may reach past the paper
        doc.fields.insert(3, box(3, 12000, 0, 14000, 375));
        st.selectedFieldIds = {1, 3};
        // Field 1 grows to the largest width, 14000, and nothing is clamped: field 3 stays at Left
        // 12000 even though its right edge is past the paper.
        AlignSelectedFields(doc, st, FieldAlignment::EqualWidth);
        QCOMPARE(doc.find(1)->WH.value(), 14000.0);
        QCOMPARE(doc.find(3)->WH.value(), 14000.0);
        QCOMPARE(doc.find(3)->PX.value(), 12000.0);
    }

    void underlineAndStrikethroughFlipTheMarkedState()
    {
        TemplateDocument doc = docWithIds({0, 1});
        DesignerState st;
        // Both toggles act only on the right-clicked field, menuFieldId.
        st.menuFieldId = 1;
        // The bool passed in is the state currently shown as marked. The field gets the opposite
        // state, and the command returns that new state.
        QVERIFY(ToggleFieldUnderline(doc, st, false));
        QVERIFY(doc.find(1)->font.underline);
        QVERIFY(!ToggleFieldUnderline(doc, st, true));
        QVERIFY(!doc.find(1)->font.underline);
        QVERIFY(ToggleFieldStrikethrough(doc, st, false));
        QVERIFY(doc.find(1)->font.strikethrough);
        // Strikethrough and underline are separate flags, so setting one does not change the
        // other.
        QVERIFY(!doc.find(1)->font.underline);
        QVERIFY(!doc.find(0)->font.strikethrough);
    }

    void deletePictureRemovesOnlyTheScratchFile()
    {
        // The scratch pictures live under this temporary program folder for the length of the
        // test.
        test::TempProgramFolder folder;
        ScriptedUi &ui = installScriptedUi();
        ScratchPictures &scratch = DesignerScratch();
        QVERIFY(scratch.ensureFolder());
        // Only field 4 has a scratch picture file.
        QFile f(scratch.fieldPicturePath(4));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        DesignerState st;
        st.menuFieldId = 3;
        // DeleteFieldPicture takes no document, so it can only act on the scratch file named by
        // menuFieldId. It returns false both here and below, so the return value does not show
        // whether a file was removed.
        QVERIFY(!DeleteFieldPicture(st)); // no picture for 3: nothing happens
        QVERIFY(QFile::exists(scratch.fieldPicturePath(4)));
        st.menuFieldId = 4;
        QVERIFY(!DeleteFieldPicture(st));
        QVERIFY(!QFile::exists(scratch.fieldPicturePath(4)));
        QVERIFY(ui.prompts.isEmpty());
    }
};

// Because the Q_OBJECT test class is declared in this .cpp file, the .moc file included after this
// line is needed to build its meta-object code.
RZ_TEST_MAIN(TestFieldEditing)
#include "tst_field_editing.moc"
