// Spaced printing: one character per box, right to left for amounts, with the point taking no
// box, circled sealing crosses and the stroked currency sign.
#include "print/render_error.h"
#include "render_fixture.h"
#include "rz_test.h"

using namespace rz;
using namespace rz::test;

namespace {
// Tolerance in millimetres for comparing drawn positions; the renderer rounds positions to tenths,
// so an exact match to within this is expected.
constexpr double kEps = 1e-3;
const QString kYuan = QStringLiteral("￥");
const QString kSeal = QStringLiteral("×");

// A spaced field with its right edge at 100 mm (left 50, width 50).
TemplateField &spaced(RenderFixture &fx, const QString &kind, const QString &value, const QString &pitch,
                      const QString &alignLR = QStringLiteral("0"))
{
    // Field 1 at 50, 20 mm, 50 x 8 mm, so right-to-left drawing starts against the 100 mm edge.
    // The reference is kept so tests can read the alignment back after rendering.
    TemplateField &f = fx.field(1, 50, 20, 50, 8, value);
    f.LB = kind;
    f.JJ = pitch;
    f.props.AlignLR = alignLR;
    return f;
}
} // namespace

class TestSpacedPrint : public QObject {
    Q_OBJECT
private slots:
    void amountRightToLeft();
    void leftToRightPrintsEveryCharacter_data();
    void leftToRightPrintsEveryCharacter();
    void capitalsWithSealingCrosses();
    void textFieldRightAlignedUsesMarks();
    void unroundedPitchSteps();
    void verticalAlignment_data();
    void verticalAlignment();
    void emptyValueDrawsNothingButSetsAlignment();
    void alignmentSettledAsDrawingReadsIt_data();
    void alignmentSettledAsDrawingReadsIt();
    void drawingLeavesTheTemplateAlone();
    void spacedSignPen_data();
    void spacedSignPen();
    void pitchWithUnitFails();
};

// Amount "￥1234.50" at pitch 5: the figures are drawn from the right edge one box at a time, the
// point takes no box, and the sign is stroked as lines, not drawn as text.
void TestSpacedPrint::amountRightToLeft()
{
    RenderFixture fx;
    TemplateField &f =
        spaced(fx, QStringLiteral("￥金额_小写"), kYuan + QStringLiteral("1234.50"), QStringLiteral("5"));
    fx.render();

    // The units figure sits flush with the right edge: if "0" were 2.14 mm wide, x0 =
    // roundTenth(97.86) = 97.9, and each earlier figure is 5 mm further left.
    const double x0 = roundTenth(100 - fx.widthOf(QStringLiteral("0")));
    const QList<DrawOp> t = fx.texts();
    const QStringList chars{"0", "5", "4", "3", "2", "1"};
    const QList<double> xs{x0, x0 - 5, x0 - 10, x0 - 15, x0 - 20, x0 - 25};
    QCOMPARE(t.size(), chars.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        QCOMPARE(t.at(i).text, chars.at(i));
        QVERIFY(std::abs(t.at(i).x - xs.at(i)) < kEps);
        QVERIFY(std::abs(t.at(i).y - 20) < kEps);
    }
    // The stroked sign in the next box to the left; its top-left serif starts 0.1 w left of it.
    const QList<DrawOp> l = fx.lines();
    // The sign is drawn as 8 line strokes, in the box after the last figure, at x0 - 30.
    QCOMPARE(l.size(), 8);
    // Printer mode strokes the sign at 0.85 of the width of "1"; the preview uses 0.8 (see
    // spacedSignPen).
    const double w = 0.85 * fx.widthOf(QStringLiteral("1"));
    QVERIFY(std::abs(l.at(0).x - (x0 - 30 - 0.1 * w)) < kEps);
    QVERIFY(std::abs(l.at(2).x - (x0 - 30)) < kEps); // left arm starts at the box
    // After the fixture's render, the unset alignment reads "3", the right-to-left value.
    QCOMPARE(f.props.AlignLR.text(), QStringLiteral("3"));
}

void TestSpacedPrint::leftToRightPrintsEveryCharacter_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("alignLR");
    // Anything but exactly "3" is not right alignment, so "3.5" also prints left to right.
    QTest::newRow("left") << "1";
    QTest::newRow("centre is left") << "2";
    QTest::newRow("3.5 is not right") << "3.5";
    // clang-format on
}

void TestSpacedPrint::leftToRightPrintsEveryCharacter()
{
    QFETCH(QString, alignLR);
    RenderFixture fx;
    TemplateField &f =
        spaced(fx, QStringLiteral("￥金额_小写"), kYuan + QStringLiteral("12.5"), QStringLiteral("5"), alignLR);
    // The left edge of 50.04 mm rounds to 50.0, so box i is expected at exactly 50 + 5 i.
    f.PX = Twips(50.04 * TwipsPerMm);
    fx.render();
    const QList<DrawOp> t = fx.texts();
    // Left to right, every character is plain text in its own box: the sign is not stroked and the
    // point takes a box, giving 5 texts and no lines.
    QCOMPARE(t.size(), 5);
    const QStringList chars{kYuan, "1", "2", ".", "5"};
    for (qsizetype i = 0; i < t.size(); ++i) {
        QCOMPARE(t.at(i).text, chars.at(i));
        QVERIFY(std::abs(t.at(i).x - (50.0 + 5 * i)) < kEps);
    }
    QVERIFY(fx.lines().isEmpty());
    // A chosen alignment is left as it was.
    QCOMPARE(f.props.AlignLR.text(), alignLR);
}

void TestSpacedPrint::capitalsWithSealingCrosses()
{
    RenderFixture fx;
    // Capitals "××壹贰叁" at pitch 6: each "×" is a sealing cross drawn as a circle with two
    // diagonals, not as text.
    spaced(fx, QStringLiteral("金额_大写"), kSeal + kSeal + QStringLiteral("壹贰叁"), QStringLiteral("6"));
    fx.render();
    const double x0 = roundTenth(100 - fx.widthOf(QStringLiteral("叁")));
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 3);
    QCOMPARE(t.at(0).text, QStringLiteral("叁"));
    // Three characters, rightmost first, so 壹 lands two boxes left: x0 - 12.
    QVERIFY(std::abs(t.at(2).x - (x0 - 12)) < kEps);

    const QList<DrawOp> c = fx.circles();
    QCOMPARE(c.size(), 2);
    // Each cross is centred 1.5 mm into its box: the first is in the box left of 壹 (x0 - 18), the
    // second one box further (x0 - 24).
    QVERIFY(std::abs(c.at(0).x - (x0 - 18 + 1.5)) < kEps);
    QVERIFY(std::abs(c.at(1).x - (x0 - 24 + 1.5)) < kEps);
    QVERIFY(std::abs(c.at(0).y - (20 + 1.5)) < kEps);
    QCOMPARE(c.at(0).radius, 1.5);
    // Two diagonals per cross, ending on the circle at 45 degrees.
    const QList<DrawOp> l = fx.lines();
    QCOMPARE(l.size(), 4);
    // The diagonals end on the circle at 45 degrees: 1.5 - 1.5·√2/2 ≈ 0.44 and 1.5 + 1.06 ≈ 2.56
    // from the box corner.
    QVERIFY(std::abs(l.at(0).x - (x0 - 18 + 0.44)) < kEps);
    QVERIFY(std::abs(l.at(0).y2 - (20 + 2.56)) < kEps);
    QVERIFY(std::abs(l.at(1).y - (20 + 2.56)) < kEps);
    QVERIFY(std::abs(l.at(1).y2 - (20 + 0.44)) < kEps);
}

void TestSpacedPrint::textFieldRightAlignedUsesMarks()
{
    RenderFixture fx;
    // An input field with alignment "3" and value "￥×7.5" also runs right to left and uses the
    // same marks as an amount.
    TemplateField &f = spaced(fx, QStringLiteral("输入框"), kYuan + kSeal + QStringLiteral("7.5"), QStringLiteral("5"),
                              QStringLiteral("3"));
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2); // "5" and "7"; the point takes no box
    QVERIFY(std::abs(t.at(0).x - t.at(1).x - 5) < kEps);
    QCOMPARE(fx.circles().size(), 1);
    // The 2 lines are the cross's diagonals and the 8 lines are the stroked sign.
    QCOMPARE(fx.lines().size(), 2 + 8);
    // The cross is in the box left of "7", the second text drawn.
    QVERIFY(std::abs(fx.circles().first().x - (t.at(1).x - 5 + 1.5)) < kEps);

    // An input field left unset goes left to right and keeps its alignment.
    RenderFixture fx2;
    TemplateField &g = spaced(fx2, QStringLiteral("输入框"), QStringLiteral("7.5"), QStringLiteral("5"));
    // With alignment "0", the three characters "7", "." and "5" each get a box from the left.
    fx2.render();
    QCOMPARE(fx2.texts().size(), 3);
    QCOMPARE(g.props.AlignLR.text(), QStringLiteral("0"));
    Q_UNUSED(f);
}

void TestSpacedPrint::unroundedPitchSteps()
{
    RenderFixture fx;
    // The pitch 4.5 is used as it stands: each step is 4.5 mm and three steps span 13.5 mm.
    spaced(fx, QStringLiteral("金额_小写"), QStringLiteral("1234"), QStringLiteral("4.5"), QStringLiteral("3"));
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 4);
    for (qsizetype i = 1; i < t.size(); ++i)
        QVERIFY(std::abs(t.at(i - 1).x - t.at(i).x - 4.5) < kEps);
    QVERIFY(std::abs(t.at(3).x - (t.at(0).x - 13.5)) < kEps);
}

void TestSpacedPrint::verticalAlignment_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("alignTB");
    QTest::addColumn<QString>("rule");
    QTest::newRow("unset") << "0" << "top";
    QTest::newRow("middle") << "2" << "middle";
    QTest::newRow("bottom") << "3" << "bottom";
    // clang-format on
}

void TestSpacedPrint::verticalAlignment()
{
    QFETCH(QString, alignTB);
    QFETCH(QString, rule);
    RenderFixture fx;
    TemplateField &f =
        spaced(fx, QStringLiteral("输入框"), QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("1"));
    f.props.AlignTB = alignTB;
    // 1000 µm = 1 mm of top offset moves the field's top from 20 to 21 mm, the T below.
    fx.doc.paperTopOffset = Micrometres(1000);
    fx.render();
    const double T = 21, H = 8, th = fx.heightOf(QStringLiteral("2"));
    double y = T;
    // Middle centres the text's height in the 8 mm field; bottom puts it on the lower edge. With a
    // 4 mm text, middle gives 23 mm and bottom gives 25 mm.
    if (rule == QLatin1String("middle"))
        y = (H - th) / 2 + T;
    else if (rule == QLatin1String("bottom"))
        y = H - th + T;
    for (const DrawOp &op : fx.texts())
        QVERIFY(std::abs(op.y - roundTenth(y)) < kEps);
}

void TestSpacedPrint::emptyValueDrawsNothingButSetsAlignment()
{
    RenderFixture fx;
    TemplateField &f = spaced(fx, QStringLiteral("金额_大写"), QString(), QStringLiteral("5"));
    fx.render();
    // An empty value records no drawing operation at all, yet the unset alignment is still settled
    // to "3".
    QVERIFY(fx.surface->ops().isEmpty());
    QCOMPARE(f.props.AlignLR.text(), QStringLiteral("3"));
}

// SettleSpacedAlignment stores "3" exactly where drawing runs a field right to left for an unset
// alignment: a spaced amount that prints, whose pitch is a number.
void TestSpacedPrint::alignmentSettledAsDrawingReadsIt_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("pitch");
    QTest::addColumn<QString>("alignLR");
    QTest::addColumn<QString>("noPrint");
    QTest::addColumn<QString>("settled");
    QTest::newRow("spaced amount, unset") << "金额_小写" << "5" << "0" << "0" << "3";
    // An empty NoPrint counts as printing, and an empty alignment counts as unset.
    QTest::newRow("spaced capitals, empty alignment") << "金额_大写" << "4.5" << "" << "" << "3";
    QTest::newRow("alignment chosen") << "金额_小写" << "5" << "1" << "0" << "1";
    QTest::newRow("not spaced") << "金额_小写" << "0" << "0" << "0" << "0";
    // A pitch such as "1x" that does not read as a number leaves the alignment unsettled.
    QTest::newRow("pitch no number") << "金额_小写" << "1x" << "0" << "0" << "0";
    QTest::newRow("not printed") << "金额_小写" << "5" << "0" << "1" << "0";
    // 输入框 is not an amount, so it is never settled, even when spaced.
    QTest::newRow("no amount") << "输入框" << "5" << "0" << "0" << "0";
    // clang-format on
}

void TestSpacedPrint::alignmentSettledAsDrawingReadsIt()
{
    QFETCH(QString, kind);
    QFETCH(QString, pitch);
    QFETCH(QString, alignLR);
    QFETCH(QString, noPrint);
    QFETCH(QString, settled);
    TemplateDocument tmpl;
    TemplateField f;
    f.id = 1;
    f.LB = kind;
    f.JJ = pitch;
    f.props.AlignLR = alignLR;
    f.props.NoPrint = noPrint;
    tmpl.fields.insert(1, f);
    // SettleSpacedAlignment works on the whole template and rewrites matching fields in place.
    SettleSpacedAlignment(tmpl);
    QCOMPARE(tmpl.fields.value(1).props.AlignLR.text(), settled);
}

// An amount left unsettled still draws right to left, and the renderer changes nothing of it.
void TestSpacedPrint::drawingLeavesTheTemplateAlone()
{
    TemplateDocument tmpl;
    RenderDocument doc;
    doc.tmpl = &tmpl;
    TemplateField f;
    f.id = 1;
    f.LB = QStringLiteral("金额_小写");
    f.JJ = QStringLiteral("5");
    f.PX = Twips(mmToTwips(50));
    f.PY = Twips(mmToTwips(20));
    f.WH = Twips(mmToTwips(50));
    f.HT = Twips(mmToTwips(8));
    f.font.name = QStringLiteral("宋体");
    f.font.size = 12;
    tmpl.fields.insert(1, f);
    doc.values.insert(1, QStringLiteral("12"));
    // A copy taken before drawing, so the alignment can be compared afterwards.
    const TemplateDocument before = tmpl;
    PrintSurface surface(600.0);
    surface.setRecording(true);
    // The page is drawn directly, with no settling step, so the alignment stays unset during
    // drawing.
    RenderPrintPage(surface, doc);
    QCOMPARE(tmpl.fields.value(1).props.AlignLR.text(), before.fields.value(1).props.AlignLR.text());
    QList<DrawOp> texts;
    for (const DrawOp &op : surface.ops())
        if (op.kind == DrawOp::Kind::Text)
            texts << op;
    // "12" gives two texts: "2" in the rightmost box, then "1" to its left.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0).text, QStringLiteral("2")); // the units figure first, in the rightmost box
    QVERIFY(texts.at(0).x > texts.at(1).x);
}

void TestSpacedPrint::spacedSignPen_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("preview");
    // The expected pen width, in dots, of each sign stroke for each font size, boldness and mode.
    QTest::addColumn<int>("dots");
    QTest::newRow("10.5") << 10.5 << false << false << 3;
    QTest::newRow("12") << 12.0 << false << false << 3;
    QTest::newRow("18") << 18.0 << false << false << 5;
    QTest::newRow("18 bold") << 18.0 << true << false << 6;
    QTest::newRow("preview 4.5") << 4.5 << false << true << 1;
    QTest::newRow("preview 15") << 15.0 << false << true << 2;
    QTest::newRow("preview 36") << 36.0 << false << true << 4;
    QTest::newRow("preview 45 bold") << 45.0 << true << true << 4;
}

void TestSpacedPrint::spacedSignPen()
{
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(bool, preview);
    QFETCH(int, dots);
    RenderFixture fx;
    TemplateField &f = spaced(fx, QStringLiteral("￥金额_小写"), kYuan + QStringLiteral("1"), QStringLiteral("9"));
    f.font.size = size;
    f.font.bold = bold;
    // The renderer is chosen by mode: preview or printer.
    fx.render(preview ? RenderMode::preview() : RenderMode::printer());
    const QList<DrawOp> l = fx.lines();
    QCOMPARE(l.size(), 8);
    for (const DrawOp &op : l)
        QCOMPARE(op.penWidth, dots);
    // The preview draws the sign in the proportions of plain text.
    const double w = (preview ? 0.8 : 0.85) * fx.widthOf(QStringLiteral("1"), size);
    // The span from the first stroke's start to the second's end is 1.2 times the sign's width.
    QVERIFY(std::abs((l.at(1).x2 - l.at(0).x) - 1.2 * w) < kEps);
    // After the sign is drawn, the surface's draw width is back at 1.
    QCOMPARE(fx.surface->drawWidth(), 1);
}

void TestSpacedPrint::pitchWithUnitFails()
{
    RenderFixture fx;
    // A pitch carrying a unit ("5mm") fails the render rather than being read as 5.
    spaced(fx, QStringLiteral("金额_小写"), QStringLiteral("12"), QStringLiteral("5mm"));
    bool failed = false;
    try {
        fx.render();
    } catch (const RenderError &e) {
        // Only a RenderError numbered TypeMismatch passes; any other exception escapes and fails
        // the test.
        failed = e.number() == RenderErrorNumber::TypeMismatch;
    }
    QVERIFY(failed);
}

RZ_TEST_MAIN(TestSpacedPrint)
#include "tst_spaced_print.moc"
