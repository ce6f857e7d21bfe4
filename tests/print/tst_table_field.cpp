// Multi-line table fields: ruled bands, rows on the band grid, per-row alignment, shrinking and
// wrapping, the drawn sign at a row start.
#include "print/table_field.h"
#include "render_fixture.h"
#include "rz_test.h"

#include <QElapsedTimer>

using namespace rz;
using namespace rz::test;

namespace {
// Tolerance, in millimetres, for comparing coordinates of the recorded drawing operations.
constexpr double kEps = 1e-3;

// Builds field 1 with its left at 10, top at 20 and width 80 mm, the given height and value, the
// table label in LB and the given line spacing. The reference is returned so each test can set
// further properties before rendering.
TemplateField &table(RenderFixture &fx, double height, const QString &spacing, const QString &value)
{
    TemplateField &f = fx.field(1, 10, 20, 80, height, value);
    f.LB = QStringLiteral("多行表格");
    f.props.LineSpacing = spacing;
    return f;
}
} // namespace

class TestTableField : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void rowsOnBandGrid_data();
    void rowsOnBandGrid();
    void rowsSingleSpacedWhenSpacingNotAboveLine();
    void eachRowAlignedOnItsOwn();
    void shrinkPerRowThenBackToFieldSize();
    void wrappedRowRunsIntoNextBand();
    void signAtRowStart();
    void middleAlignmentPlacesFirstRowOnly();
    void tinySpacingEnds();
};

// Each rule sits on a band boundary below the top at 20 + k·spacing, and is drawn only while the
// band under it still ends inside the box. With height 25 (bottom 45) and spacing 10, the band
// from 40 would end at 50, so only 30 is ruled.
void TestTableField::rules_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<QList<double>>("ruleYs");

    QTest::newRow("30 high") << 30.0 << "10" << QList<double>{30, 40};
    QTest::newRow("25 high") << 25.0 << "10" << QList<double>{30};
    QTest::newRow("15 high") << 15.0 << "10" << QList<double>{};
    // A zero spacing or one that does not read as a number gives no bands, so no rules at all.
    QTest::newRow("zero spacing") << 30.0 << "0" << QList<double>{};
    QTest::newRow("text spacing") << 30.0 << "abc" << QList<double>{};
    // Height 10 ends the box at 30: rules at 23 and 26 are drawn, while 29 is not, because its
    // band would end at 32.
    QTest::newRow("spacing 3") << 10.0 << "3" << QList<double>{23, 26};
    // clang-format on
}

// The 5 mm margins are set only to show that rules still run the full width from 10 to 90.
void TestTableField::rules()
{
    QFETCH(double, height);
    QFETCH(QString, spacing);
    QFETCH(QList<double>, ruleYs);

    RenderFixture fx;
    TemplateField &f = table(fx, height, spacing, QString());
    f.props.MarginL = QStringLiteral("5");
    f.props.MarginR = QStringLiteral("5");
    fx.render();
    const QList<DrawOp> l = fx.lines();
    // Counts are compared first, so the loop below never indexes past either list.
    QCOMPARE(l.size(), ruleYs.size());
    for (qsizetype i = 0; i < l.size(); ++i) {
        // Both ends at the same Y: every rule is horizontal.
        QVERIFY(std::abs(l.at(i).y - ruleYs.at(i)) < kEps);
        QVERIFY(std::abs(l.at(i).y2 - ruleYs.at(i)) < kEps);
        QVERIFY(std::abs(l.at(i).x - 10) < kEps); // margins do not shorten the rules
        QVERIFY(std::abs(l.at(i).x2 - 90) < kEps);
    }
    // An empty value prints no text, yet its rules are still drawn.
    QVERIFY(fx.texts().isEmpty());
}

// A row's top is the box top 20, plus MarginU 1, plus 10 per band, that is 21 + 10·band. An empty
// row prints nothing but still uses up its band, a lone CR stays inside its row, and a fourth row
// at 51 lies past the bottom at 50 and is still printed.
void TestTableField::rowsOnBandGrid_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("bands");

    QTest::newRow("CR LF and LF") << "A\r\nB\nC" << QStringList{"A", "B", "C"} << QList<int>{0, 1, 2};
    QTest::newRow("break at end adds nothing") << "A\r\n" << QStringList{"A"} << QList<int>{0};
    QTest::newRow("empty row keeps its band") << "A\n\nB" << QStringList{"A", "B"} << QList<int>{0, 2};
    QTest::newRow("lone CR stays in row") << "A\rB\nC" << QStringList{"A\rB", "C"} << QList<int>{0, 1};
    QTest::newRow("fourth row below the box") << "1\n2\n3\n4" << QStringList{"1", "2", "3", "4"} << QList<int>{0, 1, 2, 3};
    // clang-format on
}

void TestTableField::rowsOnBandGrid()
{
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, bands);

    RenderFixture fx;
    TemplateField &f = table(fx, 30, QStringLiteral("10"), value);
    f.props.MarginU = QStringLiteral("1");
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), rows.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        QCOMPARE(t.at(i).text, rows.at(i));
        QVERIFY(std::abs(t.at(i).y - (21 + 10 * bands.at(i))) < kEps);
    }
}

// A spacing of 1 mm is below the line height, so rows fall back to one line height apart. The
// rules still follow the 1 mm grid, which gives more than twenty of them in a 30 mm box.
void TestTableField::rowsSingleSpacedWhenSpacingNotAboveLine()
{
    RenderFixture fx;
    table(fx, 30, QStringLiteral("1"), QStringLiteral("A\nB\nC"));
    fx.render();
    const double lh = fx.heightOf(QStringLiteral("0"));
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 3);
    QVERIFY(std::abs(t.at(1).y - t.at(0).y - lh) < kEps);
    QVERIFY(std::abs(t.at(2).y - t.at(1).y - lh) < kEps);
    QVERIFY(fx.lines().size() > 20); // rules stay 1 mm apart
}

// AlignLR 2 centres each row by its own width across the full 80 mm: x = 10 + (80 − width) / 2, so
// the two rows start at different X.
void TestTableField::eachRowAlignedOnItsOwn()
{
    RenderFixture fx;
    TemplateField &f = table(fx, 30, QStringLiteral("10"), QStringLiteral("AB\nABCDEF"));
    f.props.AlignLR = QStringLiteral("2");
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2);
    QVERIFY(std::abs(t.at(0).x - (10 + (80 - fx.widthOf(QStringLiteral("AB"))) / 2)) < kEps);
    QVERIFY(std::abs(t.at(1).x - (10 + (80 - fx.widthOf(QStringLiteral("ABCDEF"))) / 2)) < kEps);
}

// The box is made 0.01 mm wider than the wide row at 12 / 1.1, so shrinking that row stops after a
// single step. The short row and the surface afterwards must be back at the field's size of 12.
void TestTableField::shrinkPerRowThenBackToFieldSize()
{
    RenderFixture fx;
    const QString wide = QStringLiteral("这一行太宽放不进表格里面需要缩小");
    TemplateField &f = table(fx, 30, QStringLiteral("10"), wide + QStringLiteral("\n短"));
    // WH is in twips: the width in millimetres times TwipsPerMm.
    f.WH = Twips((fx.widthOf(wide, 12 / 1.1) + 0.01) * TwipsPerMm);
    f.diminish = QStringLiteral("1");
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2);
    QVERIFY(std::abs(t.at(0).fontSize - 12 / 1.1) < 1e-9);
    QCOMPARE(t.at(1).fontSize, 12.0);
    QCOMPARE(fx.surface->fontSize(), 12.0);
}

// At 40 mm the first row wraps, and its lines are stepped one line height apart. The second row
// still starts exactly one band, 10 mm, below the first row's top.
void TestTableField::wrappedRowRunsIntoNextBand()
{
    RenderFixture fx;
    const QString wide = QStringLiteral("第一行的文字很长很长很长很长很长很长很长很长很长");
    TemplateField &f = table(fx, 30, QStringLiteral("10"), wide + QStringLiteral("\n第二行"));
    f.WH = Twips(40 * TwipsPerMm);
    fx.render();
    const double lh = fx.heightOf(QStringLiteral("0"));
    const QList<DrawOp> t = fx.texts();
    QVERIFY(t.size() >= 3);
    QVERIFY(std::abs(t.at(1).y - t.at(0).y - lh) < kEps);
    QCOMPARE(t.last().text, QStringLiteral("第二行"));
    QVERIFY(std::abs(t.last().y - (t.first().y + 10)) < kEps);
}

// A sign at a row's start is drawn with eight strokes instead of printed. The row's text moves
// right by the width of "0" from X 12 (left 10 plus MarginL 2).
void TestTableField::signAtRowStart()
{
    RenderFixture fx;
    TemplateField &f = table(fx, 30, QStringLiteral("10"), QStringLiteral("￥12.00\n34"));
    f.props.MarginL = QStringLiteral("2");
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2);
    QCOMPARE(t.at(0).text, QStringLiteral("12.00"));
    QVERIFY(std::abs(t.at(0).x - (12 + fx.widthOf(QStringLiteral("0")))) < kEps);
    QVERIFY(std::abs(t.at(1).x - 12) < kEps); // no sign: the row's own X
    QCOMPARE(fx.lines().size(), 2 + 8);       // two rules, eight strokes
}

// AlignTB 2 centres only the first row in the 30 mm box, ignoring MarginU 7, rounded to a tenth of
// a millimetre. The rows after it follow in 10 mm steps from that start.
void TestTableField::middleAlignmentPlacesFirstRowOnly()
{
    RenderFixture fx;
    TemplateField &f = table(fx, 30, QStringLiteral("10"), QStringLiteral("A\nB\nC"));
    f.props.AlignTB = QStringLiteral("2");
    f.props.MarginU = QStringLiteral("7");
    fx.render();
    const double y0 = roundTenth(20 + (30 - fx.heightOf(QStringLiteral("0"))) / 2);
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 3);
    for (qsizetype i = 0; i < 3; ++i)
        QVERIFY(std::abs(t.at(i).y - (y0 + 10 * i)) < kEps);
}

// A 1e-7 mm spacing over 100 mm would call for about a billion rules. Rendering must stop at
// MaxTableRules, still print the text, and finish within 20 seconds.
void TestTableField::tinySpacingEnds()
{
    RenderFixture fx;
    table(fx, 100, QStringLiteral("0.0000001"), QStringLiteral("A"));
    QElapsedTimer timer;
    timer.start();
    fx.render();
    QCOMPARE(fx.lines().size(), MaxTableRules);
    QCOMPARE(fx.texts().size(), 1);
    QVERIFY(timer.elapsed() < 20000);
}

RZ_TEST_MAIN(TestTableField)
#include "tst_table_field.moc"
