// Plain text fields: alignment within margins, vertical start, shrinking, wrapping, line
// spacing and the drawn currency sign, checked on the recorded drawing operations.
#include "print/render_error.h"
#include "render_fixture.h"
#include "rz_test.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRandomGenerator>

using namespace rz;
using namespace rz::test;

namespace {
// The full-width yuan sign; at the start of a line the renderer draws it as strokes and does not
// print it.
const QString kYuan = QStringLiteral("￥");
constexpr double kEps = 1e-3;
} // namespace

class TestTextLayout : public QObject {
    Q_OBJECT
private slots:
    void horizontalStart_data();
    void horizontalStart();
    void verticalStart_data();
    void verticalStart();
    void startPointRoundsToTenth();
    void shrinksInStepsDownToMinimum_data();
    void shrinksInStepsDownToMinimum();
    void shrinkLeavesFittingTextAlone();
    void nonNumericMinimumFailsOnlyWhenShrinking();
    void wrapsAtAvailableWidth();
    void lineBreaks_data();
    void lineBreaks();
    void lineSpacing_data();
    void lineSpacing();
    void currencySignStrokes();
    void currencySignPen_data();
    void currencySignPen();
    void wrappedLineStartingWithSignGetsStrokes();
    void signPenDoesNotLeakIntoLaterFields();
    void boxNarrowerThanOneCharacterEnds();
    void emptyValueDrawsNothing();
    void absurdSpacingLeavesFarLinesOut();
    void lineWidthsEqualShapedWidths();
};

// The rule column selects how the expected X is computed. left is L + marginL, centre is L + (W −
// tw) / 2 with margins ignored, and right is L + W − tw − marginR. Any AlignLR other than 2 or 3,
// including 0, 7, 2.5 and 3.5, counts as left.
void TestTextLayout::horizontalStart_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("alignLR");
    QTest::addColumn<double>("marginL");
    QTest::addColumn<double>("marginR");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("rule"); // how X follows from L, W and the text width

    QTest::newRow("unset uses left margin") << "0" << 3.0 << 0.0 << "ABC" << "left";
    QTest::newRow("left") << "1" << 1.5 << 4.0 << "ABC" << "left";
    QTest::newRow("other number is left") << "7" << 2.0 << 0.0 << "ABC" << "left";
    QTest::newRow("2.5 is left") << "2.5" << 2.0 << 0.0 << "ABC" << "left";
    QTest::newRow("3.5 is left") << "3.5" << 2.0 << 1.0 << "ABC" << "left";
    QTest::newRow("centre ignores margins") << "2" << 5.0 << 9.0 << "ABCDEF" << "centre";
    QTest::newRow("right uses right margin") << "3" << 5.0 << 2.0 << "ABCDEF" << "right";
    // Forty W glyphs are wider than the 50 mm box, so centring or right alignment would start left
    // of L; the expected start falls back to left.
    QTest::newRow("centre too wide") << "2" << 1.0 << 0.0 << QString(40, QLatin1Char('W')) << "left";
    QTest::newRow("right too wide") << "3" << 1.0 << 2.0 << QString(40, QLatin1Char('W')) << "left";
    // clang-format on
}

void TestTextLayout::horizontalStart()
{
    QFETCH(QString, alignLR);
    QFETCH(double, marginL);
    QFETCH(double, marginR);
    QFETCH(QString, value);
    QFETCH(QString, rule);

    RenderFixture fx;
    // L = 10 mm, W = 50 mm: 567 and 2835 twips.
    TemplateField &f = fx.fieldTwips(1, 567, 1134, 2835, 567, value);
    f.props.AlignLR = alignLR;
    f.props.MarginL = QString::number(marginL);
    f.props.MarginR = QString::number(marginR);
    fx.render();

    const double L = 10, W = 50;
    const double tw = fx.widthOf(value);
    double x = L + marginL;
    if (rule == QLatin1String("centre"))
        x = L + (W - tw) / 2;
    else if (rule == QLatin1String("right"))
        x = L + W - tw - marginR;
    const QList<DrawOp> t = fx.texts();
    QVERIFY(!t.isEmpty());
    QVERIFY2(std::abs(t.first().x - x) < kEps, qPrintable(QString::number(t.first().x) + " vs " + QString::number(x)));
    // For right alignment, the text's right edge must also land exactly on L + W − marginR.
    if (rule == QLatin1String("right"))
        QVERIFY(std::abs(t.first().x + tw - (L + W - marginR)) < kEps);
}

// paperTopOffset is in micrometres, and on paper it is added to every Y. For example, 83016 adds
// 83.016 mm.
void TestTextLayout::verticalStart_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("alignTB");
    QTest::addColumn<double>("marginU");
    QTest::addColumn<double>("marginD");
    QTest::addColumn<int>("paperTopOffset");
    QTest::addColumn<QString>("rule");

    QTest::newRow("top with margin") << "0" << 1.5 << 0.0 << 0 << "top";
    QTest::newRow("top set") << "1" << 0.0 << 3.0 << 0 << "top";
    QTest::newRow("middle ignores margins") << "2" << 4.0 << 4.0 << 0 << "middle";
    QTest::newRow("bottom with margin") << "3" << 2.0 << 1.0 << 0 << "bottom";
    QTest::newRow("paper offset") << "0" << 0.0 << 0.0 << 83016 << "top";
    QTest::newRow("paper offset bottom") << "3" << 0.0 << 1.0 << 83000 << "bottom";
    // clang-format on
}

void TestTextLayout::verticalStart()
{
    QFETCH(QString, alignTB);
    QFETCH(double, marginU);
    QFETCH(double, marginD);
    QFETCH(int, paperTopOffset);
    QFETCH(QString, rule);

    RenderFixture fx;
    TemplateField &f = fx.field(1, 10, 20, 60, 10, QStringLiteral("数据"));
    f.props.AlignTB = alignTB;
    f.props.MarginU = QString::number(marginU);
    f.props.MarginD = QString::number(marginD);
    fx.doc.paperTopOffset = Micrometres(paperTopOffset);
    fx.render();

    // th, the height of "0", is the line height the expected positions use.
    const double T = 20, H = 10, off = paperTopOffset / 1000.0;
    const double th = fx.heightOf(QStringLiteral("0"));
    double y = T + marginU + off;
    if (rule == QLatin1String("middle"))
        y = T + (H - th) / 2 + off;
    else if (rule == QLatin1String("bottom"))
        y = T + H - th - marginD + off;
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 1);
    // Paper Y is rounded to a tenth of a millimetre. Top 20 with the 83.016 mm offset gives
    // 103.016, which is expected as 103.0.
    QVERIFY2(std::abs(t.first().y - roundTenth(y)) < kEps, qPrintable(QString::number(t.first().y)));

    // The preview places the same line unrounded and without the paper offset.
    fx.render(RenderMode::preview());
    // The expected preview Y is the unrounded position, converted to float before the comparison.
    QVERIFY(std::abs(fx.texts().first().y - float(y - off)) < kEps);
}

void TestTextLayout::startPointRoundsToTenth()
{
    // Top 1000 twips = 17.637 mm: the line starts at 17.6 on paper.
    RenderFixture fx;
    // Left 100, top 1000, width 3000 and height 400, all in twips.
    fx.fieldTwips(1, 100, 1000, 3000, 400, QStringLiteral("X"));
    fx.render();
    QCOMPARE(fx.texts().size(), 1);
    QVERIFY(std::abs(fx.texts().first().y - 17.6) < kEps);
    // X is the unrounded left edge (100 / 56.7 = 1.7637), margins 0.
    QVERIFY(std::abs(fx.texts().first().x - 100 / 56.7) < kEps);
}

// The box is 0.01 mm wider than the text at fitsAt, so repeated division by 1.1 stops exactly at
// that size. A minimum size of 8.5 is expected as the floor, and a field set below it is expected
// to print at 8.5.
void TestTextLayout::shrinksInStepsDownToMinimum_data()
{
    QTest::addColumn<double>("fieldSize");
    QTest::addColumn<double>("fitsAt"); // the box is made just wide enough at this size; 0: never fits
    QTest::addColumn<double>("expectSize");

    // 12 / 1.1 is 10.909, and dividing again gives 9.917: two steps.
    QTest::newRow("two steps") << 12.0 << 12 / 1.1 / 1.1 << 12 / 1.1 / 1.1;
    QTest::newRow("three steps") << 12.0 << 12 / 1.1 / 1.1 / 1.1 << 12 / 1.1 / 1.1 / 1.1;
    // With fitsAt 0, the box is half the text's width at 8.5, so the text never fits, shrinking
    // stops at 8.5 and the text wraps.
    QTest::newRow("floor at minimum, wrapped") << 12.0 << 0.0 << 8.5;
    QTest::newRow("small font grows to minimum") << 8.0 << 0.0 << 8.5;
}

void TestTextLayout::shrinksInStepsDownToMinimum()
{
    QFETCH(double, fieldSize);
    QFETCH(double, fitsAt);
    QFETCH(double, expectSize);

    RenderFixture fx;
    const QString value = QStringLiteral("上海市浦东新区世纪大道一百号");
    const double width = fitsAt > 0 ? fx.widthOf(value, fitsAt) + 0.01 : fx.widthOf(value, 8.5) / 2;
    TemplateField &f = fx.field(1, 10, 10, width, 30, value);
    f.font.size = fieldSize;
    f.diminish = QStringLiteral("1");
    fx.render();

    const QList<DrawOp> t = fx.texts();
    QVERIFY(!t.isEmpty());
    // Every printed line must carry the expected size. The tolerance is tight because the expected
    // sizes come from the same divisions.
    for (const DrawOp &op : t)
        QVERIFY2(std::abs(op.fontSize - expectSize) < 1e-9, qPrintable(QString::number(op.fontSize)));
    if (fitsAt > 0) {
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.first().text, value);
    } else {
        QVERIFY(t.size() >= 2); // still too wide at the minimum: wrapped
        QString joined;
        for (const DrawOp &op : t)
            joined += op.text;
        // Wrapping must neither drop nor add characters.
        QCOMPARE(joined, value);
    }
}

void TestTextLayout::shrinkLeavesFittingTextAlone()
{
    // Two lines separated by CR LF, each narrower than the box: no shrinking, two lines.
    RenderFixture fx;
    TemplateField &f = fx.field(1, 10, 10, 40, 20, QStringLiteral("AB\r\nCD"));
    f.diminish = QStringLiteral("1");
    // The minimum is not a number, but no line needs shrinking, so rendering must not fail; the
    // next test shows the failing case.
    fx.doc.minFontSize = QStringLiteral("not a number");
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2);
    QCOMPARE(t.at(0).fontSize, 12.0);
    QCOMPARE(t.at(1).text, QStringLiteral("CD"));
}

// A 5 mm box forces shrinking, and shrinking reads the non-numeric minimum. The test passes only
// if a RenderError with TypeMismatch is thrown.
void TestTextLayout::nonNumericMinimumFailsOnlyWhenShrinking()
{
    RenderFixture fx;
    TemplateField &f = fx.field(1, 10, 10, 5, 20, QStringLiteral("一段放不下的文字"));
    f.diminish = QStringLiteral("1");
    fx.doc.minFontSize = QStringLiteral("abc");
    bool failed = false;
    try {
        fx.render();
    } catch (const RenderError &e) {
        // Any other error number, or no throw at all, leaves failed false.
        failed = e.number() == RenderErrorNumber::TypeMismatch;
    }
    QVERIFY(failed);
}

// The available width A is 40 − 2 − 3 = 35 mm. Every line starts at 12 (left 10 plus MarginL 2),
// and each line breaks greedily at the width it has.
void TestTextLayout::wrapsAtAvailableWidth()
{
    RenderFixture fx;
    const QString value = QStringLiteral("广东省深圳市南山区科技园南区高新南七道创新大厦十二楼");
    TemplateField &f = fx.field(1, 10, 10, 40, 30, value);
    f.props.MarginL = QStringLiteral("2");
    f.props.MarginR = QStringLiteral("3");
    fx.render();

    const double A = 40 - 2 - 3;
    const double lh = fx.heightOf(QStringLiteral("0"));
    const QList<DrawOp> t = fx.texts();
    QVERIFY(t.size() >= 3);
    QString joined;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const DrawOp &op = t.at(i);
        joined += op.text;
        QVERIFY(std::abs(op.x - 12) < kEps);
        QVERIFY(fx.widthOf(op.text) <= A + kEps);
        if (i + 1 < t.size()) {
            // The line ends where the next character would no longer fit.
            QVERIFY(fx.widthOf(op.text + t.at(i + 1).text.left(1)) > A);
            QVERIFY(std::abs(t.at(i + 1).y - op.y - lh) < kEps);
        }
    }
    QCOMPARE(joined, value);
}

void TestTextLayout::lineBreaks_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("rows"); // line index of each printed text, from the first line

    QTest::newRow("CR LF between") << "A\r\nB" << QStringList{"A", "B"} << QList<int>{0, 1};
    QTest::newRow("CR LF at end") << "A\r\n" << QStringList{"A"} << QList<int>{0};
    QTest::newRow("CR LF first") << "\r\nA" << QStringList{"A"} << QList<int>{1};
    QTest::newRow("LF alone") << "A\nB" << QStringList{"A", "B"} << QList<int>{0, 1};
    QTest::newRow("lone CR is a character") << "A\rB" << QStringList{"A\rB"} << QList<int>{0};
    QTest::newRow("three lines") << "A\nB\r\nC" << QStringList{"A", "B", "C"} << QList<int>{0, 1, 2};
    // clang-format on
}

void TestTextLayout::lineBreaks()
{
    QFETCH(QString, value);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, rows);

    RenderFixture fx;
    fx.field(1, 10, 20, 80, 30, value);
    fx.render();
    const double lh = fx.heightOf(QStringLiteral("0"));
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), lines.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        QCOMPARE(t.at(i).text, lines.at(i));
        QVERIFY(std::abs(t.at(i).y - (20 + rows.at(i) * lh)) < kEps);
    }
}

// A spacing is used only when it exceeds the line height; otherwise lines are single-spaced.
// "10mm" reads its leading number 10.
void TestTextLayout::lineSpacing_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<bool>("useSpacing"); // false: tops one line height apart

    QTest::newRow("zero is single") << "0" << false;
    QTest::newRow("wider than a line") << "10" << true;
    QTest::newRow("narrower than a line") << "1" << false;
    QTest::newRow("unit text reads its number") << "10mm" << true;
    QTest::newRow("tiny") << "0.0000001" << false;
    // clang-format on
}

void TestTextLayout::lineSpacing()
{
    QFETCH(QString, spacing);
    QFETCH(bool, useSpacing);

    RenderFixture fx;
    TemplateField &f = fx.field(1, 10, 20, 80, 30, QStringLiteral("一\n二\n三"));
    f.props.LineSpacing = spacing;
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 3);
    const double step = useSpacing ? 10.0 : fx.heightOf(QStringLiteral("0"));
    QVERIFY(std::abs(t.at(1).y - t.at(0).y - step) < kEps);
    QVERIFY(std::abs(t.at(2).y - t.at(1).y - step) < kEps);
}

// The sign is not printed. The text moves right by the width of "0" from X 10, and its Y stays at
// the top, 20.
void TestTextLayout::currencySignStrokes()
{
    RenderFixture fx;
    fx.field(1, 10, 20, 80, 10, kYuan + QStringLiteral("1234.00"));
    fx.render();

    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 1);
    QCOMPARE(t.first().text, QStringLiteral("1234.00"));
    QVERIFY(std::abs(t.first().x - (10 + fx.widthOf(QStringLiteral("0")))) < kEps);
    QVERIFY(std::abs(t.first().y - 20) < kEps);

    const QList<DrawOp> l = fx.lines();
    QCOMPARE(l.size(), 8);
    // The sign's stroke box is derived from the glyph "1": its width is 0.8 × the width of "1",
    // its height is 0.7 × the height of "1", and it starts 0.2 h below the top.
    const double w = 0.8 * fx.widthOf(QStringLiteral("1"));
    const double h = 0.7 * fx.heightOf(QStringLiteral("1"));
    const double y0 = 20 + 0.2 * h;
    // Top serif, left: from (x0 - 0.1w, y0); foot ends at (x0 + 0.7w, y0 + h).
    QVERIFY(std::abs(l.at(0).x - (10 - 0.1 * w)) < kEps);
    QVERIFY(std::abs(l.at(0).y - y0) < kEps);
    QVERIFY(std::abs(l.at(7).x2 - (10 + 0.7 * w)) < kEps);
    QVERIFY(std::abs(l.at(7).y2 - (y0 + h)) < kEps);
    // Lower bar at 0.64 h.
    QVERIFY(std::abs(l.at(5).y - (y0 + 0.64 * h)) < kEps);
}

// The expected pen width in dots for each font size, shared by all eight strokes.
void TestTextLayout::currencySignPen_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("dots");
    QTest::newRow("5") << 5.0 << 1;
    QTest::newRow("10.5") << 10.5 << 1;
    QTest::newRow("15") << 15.0 << 2;
    QTest::newRow("25") << 25.0 << 2;
    QTest::newRow("35") << 35.0 << 4;
}

void TestTextLayout::currencySignPen()
{
    QFETCH(double, size);
    QFETCH(int, dots);
    RenderFixture fx;
    TemplateField &f = fx.field(1, 10, 20, 150, 20, kYuan + QStringLiteral("5"));
    f.font.size = size;
    fx.render();
    const QList<DrawOp> l = fx.lines();
    QCOMPARE(l.size(), 8);
    for (const DrawOp &op : l)
        QCOMPARE(op.penWidth, dots);
}

// Each of the two lines starts with a sign, which gives 16 strokes; the second line's text is also
// moved right by the width of "0".
void TestTextLayout::wrappedLineStartingWithSignGetsStrokes()
{
    RenderFixture fx;
    fx.field(1, 10, 20, 60, 20, kYuan + QStringLiteral("12.00\n") + kYuan + QStringLiteral("34.00"));
    fx.render();
    QCOMPARE(fx.lines().size(), 16);
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2);
    QCOMPARE(t.at(1).text, QStringLiteral("34.00"));
    QVERIFY(std::abs(t.at(1).x - (10 + fx.widthOf(QStringLiteral("0")))) < kEps);
}

// Field a at size 36 draws its strokes with a 4-dot pen, and field b's underline expects 1.
// Rendering a second time on the same surface checks that the wide pen does not stay set for what
// follows.
void TestTextLayout::signPenDoesNotLeakIntoLaterFields()
{
    RenderFixture fx;
    TemplateField &a = fx.field(1, 10, 20, 100, 20, kYuan + QStringLiteral("99"));
    a.font.size = 36;
    TemplateField &b = fx.field(2, 10, 60, 50, 10, QStringLiteral("x"));
    b.props.LineU = QStringLiteral("1");
    fx.render();
    fx.render(); // a second copy on the same surface
    const QList<DrawOp> l = fx.lines();
    // Nine lines are expected: the eight sign strokes, then the underline.
    QCOMPARE(l.size(), 9);
    QCOMPARE(l.at(0).penWidth, 4);
    QCOMPARE(l.last().penWidth, 1);
    QCOMPARE(fx.surface->drawWidth(), 1);
}

void TestTextLayout::boxNarrowerThanOneCharacterEnds()
{
    // Box widths of 0.5, 0 and −5 mm must still let rendering end, with each character on its own
    // line.
    for (const double width : {0.5, 0.0, -5.0}) {
        RenderFixture fx;
        TemplateField &f = fx.field(1, 10, 20, width, 10, QStringLiteral("宽字符") + kYuan + QStringLiteral("7"));
        f.diminish = QStringLiteral("1");
        fx.render();
        // Every character on a line of its own (the sign drawn, not printed).
        QString joined;
        for (const DrawOp &op : fx.texts())
            joined += op.text;
        QCOMPARE(joined, QStringLiteral("宽字符7"));
        // There are three characters plus the 7, so at least four printed lines.
        QVERIFY(fx.texts().size() >= 4);
    }
}

void TestTextLayout::emptyValueDrawsNothing()
{
    RenderFixture fx;
    // A value of only spaces counts as empty: not a single drawing operation is recorded, sign
    // strokes included.
    fx.field(1, 10, 20, 30, 10, QStringLiteral("   "));
    fx.render();
    QVERIFY(fx.surface->ops().isEmpty());
}

void TestTextLayout::absurdSpacingLeavesFarLinesOut()
{
    // A spacing of 1e300 mm puts the second line out of any page: it is not handed to the device.
    RenderFixture fx;
    TemplateField &f = fx.field(1, 10, 20, 80, 30, QStringLiteral("A\nB\nC"));
    f.props.LineSpacing = QStringLiteral("1e300");
    // A 1e9 font size also makes the line height huge; only the first line is expected to reach
    // the device.
    f.font.size = 1e9;
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 1);
    QCOMPARE(t.first().text, QStringLiteral("A"));
}

RZ_TEST_MAIN(TestTextLayout)
void TestTextLayout::lineWidthsEqualShapedWidths()
{
    // Widths decide line breaks, shrinking and alignment: whatever way a line is measured, it
    // must come out as wide, to the bit, as the whole line shaped at once. Lines of Chinese
    // characters (also rare ones the font lacks), full-width forms, digits and punctuation,
    // mixed with letters, in Chinese and Latin fonts templates use and one that joins and kerns
    // letters, at a printer's resolution.
    const double dpi = 1200;
    // A 1×1 image serves only as a device at 1200 dpi, so that QFontMetricsF measures at the
    // printer's resolution.
    QImage device(1, 1, QImage::Format_ARGB32);
    // Dots per metre is dots per inch divided by 0.0254 metres per inch.
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    const QString pool = QStringLiteral("运单收发货人地址电话北京市海淀区中关村大街号楼室㐀㑇䶵龥鿋"
                                        "，。、（）：；“”《》【】０１２ＡＢｃ～　￥￡0123456789 -.,()/:#¥YDfiAV");
    // Letters among what a run of Latin text holds, beside Chinese characters: "运单号 YD24 加急件".
    const QString latinPool = QStringLiteral("运单号加急件 YD0123456789-.,()/:#¥ffilAVTWoyx");
    // The fixed seed makes every run draw the same lines.
    QRandomGenerator random(20261215);
    for (const QString &name :
         {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("Arial"),
          QStringLiteral("Times New Roman"), QStringLiteral("Courier New"), QStringLiteral("DejaVu Serif")}) {
        for (const double size : {10.5, 9.0, 22.0}) {
            for (const bool bold : {false, true}) {
                FieldFont font;
                font.name = name;
                font.size = size;
                font.bold = bold;
                // The surface under test measures at the same resolution as the reference device.
                PrintSurface surface(dpi);
                surface.setFont(font);
                QFont q(name);
                q.setBold(bold);
                q.setPointSizeF(size);
                // The reference font is set with hinting and kerning off, and its metrics are
                // taken on the 1200-dpi device.
                q.setHintingPreference(QFont::PreferNoHinting);
                q.setKerning(false);
                const QFontMetricsF metrics(q, &device);
                for (int n = 0; n < 40; ++n) {
                    QString line;
                    // Lines are 1 to 30 characters long.
                    const int length = 1 + int(random.bounded(30));
                    // Every third line is drawn from latinPool, and the rest from the mixed pool.
                    const QString &from = n % 3 == 1 ? latinPool : pool;
                    for (int k = 0; k < length; ++k)
                        line += from.at(random.bounded(int(from.size())));
                    // Every eighth line ends with "fi", so that letters which may join are also
                    // measured.
                    if (n % 8 == 7)
                        line += QStringLiteral("fi"); // letters go the way of shaping
                    // The advance in device pixels is divided by pixels per millimetre (logical
                    // dpi / 25.4), which is about 47.24 at 1200 dpi.
                    const double shaped = metrics.horizontalAdvance(line) / (device.logicalDpiX() / 25.4);
                    const double measured = surface.textWidth(line).value();
                    // The widths must be exactly equal. On failure, both are printed with 17
                    // significant digits, enough to show a difference in the last bit.
                    QVERIFY2(measured == shaped, qPrintable(QStringLiteral("%1 %2pt: %3 (%4 mm, shaped %5 mm)")
                                                                .arg(name)
                                                                .arg(size)
                                                                .arg(line)
                                                                .arg(measured, 0, 'g', 17)
                                                                .arg(shaped, 0, 'g', 17)));
                }
            }
        }
    }
}

#include "tst_text_layout.moc"
