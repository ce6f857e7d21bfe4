// The field loop: printed text, skipped fields, start points, fonts, border lines, the choice
// of drawer, and picture and author fields.
#include "print/render_error.h"
#include "render_fixture.h"
#include "rz_test.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

namespace {
// Tolerance in millimetres for comparing recorded draw positions. Those positions come from twips
// divided by 56.7, so they are rarely exact.
constexpr double kEps = 1e-3;
} // namespace

// Each private slot is one Qt Test case. A slot ending in _data fills the table that its namesake
// then runs once per row.
class TestFieldRenderer : public QObject {
    Q_OBJECT
private slots:
    void printedText_data();
    void printedText();
    void noPrintSkipsWholeField_data();
    void noPrintSkipsWholeField();
    void borderLines_data();
    void borderLines();
    void startPointAndPaperOffset_data();
    void startPointAndPaperOffset();
    void fieldsInIdOrderWithTheirFonts();
    void authorFieldTwoLines();
    void pictureStretchedOverBox();
    void pictureNotDrawnWhenMissingOrNotJpeg();
    void undecodablePictureFails();
    void pitchMakesAnyKindSpaced_data();
    void pitchMakesAnyKindSpaced();
};

void TestFieldRenderer::printedText_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");

    const QString input = QStringLiteral("输入框");
    // The value is trimmed and padded by the format to two decimals, and the prefix and suffix
    // lose their outer blanks before the three are joined, so " 12.5 " with "0.00" gives 12.50.
    QTest::newRow("format, prefix, suffix trimmed")
        << input << " 12.5 " << "0.00" << QStringLiteral(" ￥") << QStringLiteral("元 ") << QStringLiteral("￥12.50元");
    QTest::newRow("date kind keeps its value")
        << QStringLiteral("日期") << "2009-09-28" << QStringLiteral("yyyy年m月d日") << "" << "" << "2009-09-28";
    // In this format m stands for the month, so 2009-09-28 prints as 2009年9月28日 in a 输入框 field,
    // while the 日期 kind above prints its value untouched.
    QTest::newRow("other kinds format dates")
        << input << "2009-09-28" << QStringLiteral("yyyy年m月d日") << "" << "" << QStringLiteral("2009年9月28日");
    // An empty or all-blank value drops the prefix and suffix as well, so nothing at all is
    // printed.
    QTest::newRow("empty value, no prefix") << input << "" << "" << "No." << "号" << "";
    QTest::newRow("blank value, no prefix") << input << "   " << "" << "No." << "号" << "";
    // Underscores become blanks, and a blank made this way survives the trimming. A suffix "_"
    // after x leaves "x ", and a prefix "No._" gives "No. 5".
    QTest::newRow("underscore inside") << input << "a_b" << "" << "" << "" << "a b";
    QTest::newRow("suffix underscore trails a blank") << input << "x" << "" << "" << "_" << "x ";
    QTest::newRow("prefix ending in underscore") << input << "5" << "" << "No._" << "" << "No. 5";
    // A value that is neither a number nor a date passes through unchanged, even with a number
    // format set.
    QTest::newRow("neither number nor date") << input << QStringLiteral("上海") << "0.00" << "" << "" << QStringLiteral("上海");
    // A value with text in it is not trimmed, so the leading tab reaches the printed text.
    QTest::newRow("tab kept") << input << "\tA" << "" << "" << "" << "\tA";
    // clang-format on
}

void TestFieldRenderer::printedText()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    TemplateField f;
    f.LB = kind;
    f.props.Format = format;
    f.props.Prefix = prefix;
    f.props.Suffix = suffix;
    // BuildPrintedText reads only the field's kind and props, so a bare TemplateField without
    // position or font is enough.
    QCOMPARE(BuildPrintedText(f, value), expected);
}

void TestFieldRenderer::noPrintSkipsWholeField_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("noPrint");
    QTest::addColumn<bool>("drawn");
    // Both 1 and 0.5 skip the field, while 0, empty and -1 let it print.
    QTest::newRow("1") << "1" << false;
    QTest::newRow("0.5") << "0.5" << false;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("-1") << "-1" << true;
    // clang-format on
}

void TestFieldRenderer::noPrintSkipsWholeField()
{
    QFETCH(QString, noPrint);
    QFETCH(bool, drawn);
    RenderFixture fx;
    TemplateField &f = fx.field(1, 10, 10, 30, 8, QStringLiteral("值"));
    f.props.NoPrint = noPrint;
    // A bottom border is switched on so the test can see that skipping removes the field's lines
    // as well as its text.
    f.props.LineD = QStringLiteral("1");
    fx.render();
    QCOMPARE(fx.texts().size(), drawn ? 1 : 0);
    QCOMPARE(fx.lines().size(), drawn ? 1 : 0);
}

void TestFieldRenderer::borderLines_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QStringList>("switches"); // L R U D LR RL
    QTest::addColumn<QList<QList<double>>>("expected");

    // The field is placed at 0 mm and then moved to 100 twips, so its left edge is 100 / 56.7 ≈
    // 1.764 mm. The box spans 30 mm across and 8 mm down from 20 mm, so R = L + 30 and B = 28.
    // Lines keep this unrounded left edge, unlike the text start point, which the printer mode
    // rounds to a tenth.
    const double L = 100 / 56.7, T = 20, R = L + 30, B = 28;
    QTest::newRow("left") << QStringList{"1", "0", "0", "0", "0", "0"} << QList<QList<double>>{{L, T, L, B}};
    QTest::newRow("right") << QStringList{"0", "1", "0", "0", "0", "0"} << QList<QList<double>>{{R, T, R, B}};
    // A switch value of 2 draws just as 1 does, while -1 draws nothing.
    QTest::newRow("top 2 draws") << QStringList{"0", "0", "2", "0", "0", "0"} << QList<QList<double>>{{L, T, R, T}};
    QTest::newRow("bottom -1 draws nothing") << QStringList{"0", "0", "0", "-1", "0", "0"} << QList<QList<double>>{};
    // LR runs from top-left to bottom-right, and RL from top-right to bottom-left.
    QTest::newRow("cross") << QStringList{"0", "0", "0", "0", "1", "1"}
                           << QList<QList<double>>{{L, T, R, B}, {R, T, L, B}};
    // With all six switches on, lines come in switch order: left, right, top, bottom, then the two
    // diagonals.
    QTest::newRow("all in order") << QStringList{"1", "1", "1", "1", "1", "1"}
                                  << QList<QList<double>>{{L, T, L, B}, {R, T, R, B}, {L, T, R, T},
                                                          {L, B, R, B}, {L, T, R, B}, {R, T, L, B}};
    // clang-format on
}

void TestFieldRenderer::borderLines()
{
    QFETCH(QStringList, switches);
    QFETCH(QList<QList<double>>, expected);
    RenderFixture fx;
    TemplateField &f = fx.field(1, 0, 20, 30, 8, QString());
    f.PX = Twips(100);
    f.props.LineL = switches.at(0);
    f.props.LineR = switches.at(1);
    f.props.LineU = switches.at(2);
    f.props.LineD = switches.at(3);
    f.props.LineLR = switches.at(4);
    f.props.LineRL = switches.at(5);
    fx.render();
    const QList<DrawOp> l = fx.lines();
    QCOMPARE(l.size(), expected.size());
    for (qsizetype i = 0; i < l.size(); ++i) {
        const QList<double> &e = expected.at(i);
        QVERIFY(std::abs(l.at(i).x - e.at(0)) < kEps);
        QVERIFY(std::abs(l.at(i).y - e.at(1)) < kEps);
        QVERIFY(std::abs(l.at(i).x2 - e.at(2)) < kEps);
        QVERIFY(std::abs(l.at(i).y2 - e.at(3)) < kEps);
        // Each border line is recorded with a pen width of 1.
        QCOMPARE(l.at(i).penWidth, 1);
    }
}

void TestFieldRenderer::startPointAndPaperOffset_data()
{
    QTest::addColumn<double>("px");
    QTest::addColumn<double>("py");
    QTest::addColumn<int>("paperTopOffset");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // At 56.7 twips per millimetre, 567 twips is 10 mm and 1134 twips is 20 mm.
    QTest::newRow("whole millimetres") << 567.0 << 1134.0 << 0 << 10.0 << 20.0;
    // The paper top offset is in micrometres, so 83000 adds 83 mm to y, giving 103.
    QTest::newRow("paper offset") << 567.0 << 1134.0 << 83000 << 10.0 << 103.0;
    // 100 / 56.7 ≈ 1.764 rounds to 1.8, and 700 / 56.7 ≈ 12.346 rounds to 12.3.
    QTest::newRow("rounded to a tenth") << 100.0 << 700.0 << 0 << 1.8 << 12.3;
    // A negative offset moves the text upward: 20 − 5 = 15.
    QTest::newRow("negative offset") << 567.0 << 1134.0 << -5000 << 10.0 << 15.0;
}

void TestFieldRenderer::startPointAndPaperOffset()
{
    QFETCH(double, px);
    QFETCH(double, py);
    QFETCH(int, paperTopOffset);
    QFETCH(double, x);
    QFETCH(double, y);
    // The author field prints at the start point itself.
    RenderFixture fx;
    TemplateField &f = fx.fieldTwips(0, px, py, 1215, 375);
    f.LB = QStringLiteral("作者网址");
    fx.doc.paperTopOffset = Micrometres(paperTopOffset);
    fx.render();
    const QList<DrawOp> t = fx.texts();
    // The author field gives two texts, and only the first sits at the start point.
    QCOMPARE(t.size(), 2);
    QVERIFY(std::abs(t.at(0).x - x) < kEps);
    QVERIFY(std::abs(t.at(0).y - y) < kEps);

    // The preview neither rounds nor adds the paper offset.
    fx.render(RenderMode::preview());
    QVERIFY(std::abs(fx.texts().at(0).x - px / 56.7) < kEps);
    QVERIFY(std::abs(fx.texts().at(0).y - py / 56.7) < kEps);
}

void TestFieldRenderer::fieldsInIdOrderWithTheirFonts()
{
    RenderFixture fx;
    // Field 5 is added before field 0, yet field 0 draws first, so drawing follows id order rather
    // than the order of adding.
    TemplateField &b = fx.field(5, 10, 40, 50, 8, QStringLiteral("second"));
    b.font.name = QStringLiteral("黑体");
    b.font.bold = true;
    b.font.size = 14;
    fx.field(0, 10, 10, 50, 8, QStringLiteral("first"));
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2);
    QCOMPARE(t.at(0).text, QStringLiteral("first"));
    QCOMPARE(t.at(0).fontName, QStringLiteral("宋体"));
    QCOMPARE(t.at(1).fontName, QStringLiteral("黑体"));
    QVERIFY(t.at(1).bold);
    QCOMPARE(t.at(1).fontSize, 14.0);
}

void TestFieldRenderer::authorFieldTwoLines()
{
    RenderFixture fx;
    // The value, font size 20 and the AlignLR setting of 3 are all ignored. The title prints at
    // 5.5 and the address at 8.5, both at the field's left edge.
    TemplateField &f = fx.field(0, 20, 10, 21.4, 6.6, QStringLiteral("ignored value"));
    f.LB = QStringLiteral("作者网址");
    f.font.size = 20;
    f.props.AlignLR = QStringLiteral("3");
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2);
    QCOMPARE(t.at(0).text, fx.doc.authorTitle);
    QCOMPARE(t.at(0).fontSize, 5.5);
    QVERIFY(std::abs(t.at(0).x - 20) < kEps);
    QVERIFY(std::abs(t.at(0).y - 10) < kEps);
    QCOMPARE(t.at(1).text, fx.doc.authorAddress);
    QCOMPARE(t.at(1).fontSize, 8.5);
    QVERIFY(std::abs(t.at(1).x - 20) < kEps);
    // The address line starts lower by the height of "0" at the title's 5.5 size in 宋体, measured
    // on the same surface.
    QVERIFY(std::abs(t.at(1).y - (10 + fx.heightOf(QStringLiteral("0"), 5.5))) < kEps);
}

void TestFieldRenderer::pictureStretchedOverBox()
{
    QTemporaryDir dir;
    QImage square(64, 64, QImage::Format_RGB32);
    square.fill(Qt::red);
    // The picture is looked up by field id in the document's picture folder, so field 3 reads
    // 3.jpg.
    QVERIFY(square.save(dir.filePath(QStringLiteral("3.jpg")), "JPG"));

    RenderFixture fx;
    fx.doc.pictureFolder = dir.path();
    // 2000 micrometres shift the picture 2 mm down, so y runs from 32 to 52, while x runs from 15
    // to 55 over the 40 mm width.
    fx.doc.paperTopOffset = Micrometres(2000);
    TemplateField &f = fx.field(3, 15, 30, 40, 20, QStringLiteral("value is ignored"));
    f.LB = QStringLiteral("图片");
    f.props.LineU = QStringLiteral("1");
    fx.render();
    const QList<DrawOp> p = fx.ops(DrawOp::Kind::Picture);
    QCOMPARE(p.size(), 1);
    QVERIFY(std::abs(p.first().x - 15) < kEps);
    QVERIFY(std::abs(p.first().y - 32) < kEps);
    QVERIFY(std::abs(p.first().x2 - 55) < kEps);
    QVERIFY(std::abs(p.first().y2 - 52) < kEps);
    // The recorded image keeps its own 64 x 64 pixels, and only the target box stretches it.
    QCOMPARE(p.first().imageSize, QSize(64, 64));
    // A picture field prints no text for its value.
    QVERIFY(fx.texts().isEmpty());
    // Border lines first, the picture over them.
    QCOMPARE(fx.surface->ops().first().kind, DrawOp::Kind::Line);
}

void TestFieldRenderer::pictureNotDrawnWhenMissingOrNotJpeg()
{
    QTemporaryDir dir;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // The file holds BMP data under a .jpg name, so the extension alone does not make it a
    // picture.
    QVERIFY(img.save(dir.filePath(QStringLiteral("4.jpg")), "BMP"));

    RenderFixture fx;
    fx.doc.pictureFolder = dir.path();
    TemplateField &a = fx.field(3, 15, 30, 40, 20); // no file 3.jpg
    a.LB = QStringLiteral("图片");
    a.props.LineL = QStringLiteral("1");
    TemplateField &b = fx.field(4, 60, 30, 40, 20); // a bitmap under a .jpg name
    b.LB = QStringLiteral("图片");
    fx.render();
    QVERIFY(fx.ops(DrawOp::Kind::Picture).isEmpty());
    // A missing or unsuitable picture is passed over without an error, and the left border of
    // field 3 is still drawn.
    QCOMPARE(fx.lines().size(), 1);
}

void TestFieldRenderer::undecodablePictureFails()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("7.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The explicit length of 30 is needed because the literal holds NUL bytes, and a QByteArray
    // built from a plain char pointer would stop at the first one. Unlike the BMP above, this file
    // makes the renderer throw RenderError.
    file.write(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00 but nothing after", 30));
    file.close();

    RenderFixture fx;
    fx.doc.pictureFolder = dir.path();
    TemplateField &f = fx.field(7, 15, 30, 40, 20);
    f.LB = QStringLiteral("图片");
    bool failed = false;
    try {
        fx.render();
    } catch (const RenderError &) {
        failed = true;
    }
    QVERIFY(failed);
}

void TestFieldRenderer::pitchMakesAnyKindSpaced_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::newRow("picture") << QStringLiteral("图片");
    QTest::newRow("author") << QStringLiteral("作者网址");
    QTest::newRow("table") << QStringLiteral("多行表格");
    // clang-format on
}

void TestFieldRenderer::pitchMakesAnyKindSpaced()
{
    QFETCH(QString, kind);
    RenderFixture fx;
    TemplateField &f = fx.field(2, 10, 20, 40, 30, QStringLiteral("AB"));
    f.LB = kind;
    // A pitch (JJ) of 5 splits the text into single characters placed 5 mm apart, whatever the
    // kind. Picture, author and table fields then print their value this way.
    f.JJ = QStringLiteral("5");
    f.props.LineSpacing = QStringLiteral("10");
    fx.render();
    const QList<DrawOp> t = fx.texts();
    QCOMPARE(t.size(), 2);
    QCOMPARE(t.at(0).text, QStringLiteral("A"));
    QVERIFY(std::abs(t.at(1).x - t.at(0).x - 5) < kEps);
    QVERIFY(fx.lines().isEmpty()); // no table rules
    QVERIFY(fx.ops(DrawOp::Kind::Picture).isEmpty());
}

RZ_TEST_MAIN(TestFieldRenderer)
#include "tst_field_renderer.moc"
