// The designer's field samples: text by kind, placement by alignment and margins, spaced
// layouts, frames in the state colours, border lines and table rules, in twips inside the box.
#include "rz_test.h"

#include "designer/field_drawing.h"
#include "designer/field_painting.h"

#include <QTest>

using namespace rz;

namespace {

// Every character 100 twips wide ("￥" 160), every line 200 twips high, whatever the size.
class FixedMetrics : public SampleMetrics {
public:
    double textWidth(const QString &text, double) const override
    {
        double w = 0;
        for (QChar c : text)
            w += c == u'￥' ? 160 : 100;
        return w;
    }
    double textHeight(const QString &, double) const override { return 200; }
};

// Builds a field with the given id and kind and a box of w × h twips, 2000 × 600 by default.
TemplateField field(int id, const QString &kind, double w = 2000, double h = 600)
{
    TemplateField f;
    f.id = id;
    f.LB = kind;
    f.WH = Twips(w);
    f.HT = Twips(h);
    return f;
}

// Keeps the text steps of a plan in drawing order and drops line and picture steps, so indices
// follow the order the plan draws them.
QList<DrawTextStep> texts(const FieldDrawing &d)
{
    QList<DrawTextStep> out;
    for (const FieldDrawStep &s : d.steps)
        if (const auto *t = std::get_if<DrawTextStep>(&s))
            out << *t;
    return out;
}

// Same filter for line steps. In these cases the first four are the frame, followed by any border
// lines and table rules.
QList<DrawLineStep> lines(const FieldDrawing &d)
{
    QList<DrawLineStep> out;
    for (const FieldDrawStep &s : d.steps)
        if (const auto *l = std::get_if<DrawLineStep>(&s))
            out << *l;
    return out;
}

// Fixes the clock, the title, the web text and the picture path, so date samples and author text
// are the same on every run. st may be null when a case needs no designer state.
FieldDrawContext context(const DesignerState *st)
{
    FieldDrawContext ctx;
    ctx.now = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    ctx.state = st;
    ctx.productTitle = QStringLiteral("岚木打印助手V4.48");
    ctx.makerWebAddress = QStringLiteral("www.example.cn");
    ctx.picturePath = QStringLiteral("/nowhere/3.jpg");
    return ctx;
}

// Positions come from sums of millimetre steps such as 283.5, so they are compared within 1e-6
// rather than exactly.
bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

} // namespace

class TestFieldDrawing : public QObject {
    Q_OBJECT

private slots:
    void sampleText_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Kinds without a sample of their own show "<kind>_<id>", unknown kinds included. Date and
        // time kinds are drawn from the fixed clock.
        QTest::newRow("default") << "输入框" << "" << "输入框_3";
        QTest::newRow("own unit") << "单位名称_己方" << "" << "单位名称_己方_3";
        QTest::newRow("tick") << "'√'选项" << "" << "□勾选项_3";
        QTest::newRow("ymd") << "年-月-日_小写" << "" << "2026-03-05";
        // Named patterns and a custom Format are applied. The date kind with an empty Format falls
        // back to a short form without leading zeros.
        QTest::newRow("english") << "日-月-年_英文" << "" << "5-Mar-26";
        QTest::newRow("own pattern") << "日期" << "YYYY年MM月DD日" << "2026年03月05日";
        QTest::newRow("empty pattern: short date") << "日期" << "" << "2026/3/5";
        QTest::newRow("year") << "年_小写" << "" << "2026";
        QTest::newRow("month") << "月_小写" << "" << "03";
        QTest::newRow("day") << "日_小写" << "" << "05";
        QTest::newRow("hour") << "时_小写" << "" << "09";
        QTest::newRow("minute") << "分_小写" << "" << "07";
        // Capital variants spell each digit of the zero-padded number, so month and day keep their
        // leading zero.
        QTest::newRow("year capitals") << "年_大写" << "" << "贰零贰陆";
        QTest::newRow("month capitals") << "月_大写" << "" << "零叁";
        QTest::newRow("day capitals") << "日_大写" << "" << "零伍";
        // The line kind has no sample text. The table-lines kind shows one only in a full redraw,
        // as the next case checks.
        QTest::newRow("line kind") << "横线" << "" << "";
        QTest::newRow("table lines kind, full") << "多行表格线" << "" << "多行表格线_3";
        QTest::newRow("unknown kind") << "旧类型" << "" << "旧类型_3";
        // clang-format on
    }
    void sampleText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        TemplateField f = field(3, kind);
        f.props.Format = format;
        QCOMPARE(DesignerSampleText(f, context(nullptr).now, FieldRedraw::Full), expected);
    }

    void quickRedrawOfTableLinesKindShowsNoText()
    {
        TemplateField f = field(3, QStringLiteral("多行表格线"));
        QVERIFY(DesignerSampleText(f, context(nullptr).now, FieldRedraw::Quick).isEmpty());
    }

    // Sample "输入框_3" is 500 twips wide, "0" 200 high; box 2000 x 600.
    void placement_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("alignLR");
        QTest::addColumn<QString>("alignTB");
        QTest::addColumn<QStringList>("margins"); // L R U D in mm
        QTest::addColumn<double>("boxWidth");
        QTest::addColumn<QPointF>("full");
        QTest::addColumn<QPointF>("quick");
        // Margins are in millimetres at 56.7 twips each: 5 gives 283.5, 1 gives 56.7 and 2 gives
        // 113.4.
        const QStringList none{"0", "0", "0", "0"};
        const QStringList five{"5", "5", "1", "2"};
        // Unset alignment places the sample at the left and top margins in a full redraw. A quick
        // redraw ignores margins and uses the box corner.
        QTest::newRow("unset: at the margins") << "0" << "0" << five << 2000.0 << QPointF(283.5, 56.7) << QPointF(0, 0);
        QTest::newRow("left, top") << "1" << "1" << none << 2000.0 << QPointF(0, 0) << QPointF(0, 0);
        // Centring ignores margins in both modes: (2000 − 500) / 2 = 750 across and (600 − 200) /
        // 2 = 200 down.
        QTest::newRow("centre ignores margins") << "2" << "2" << five << 2000.0 << QPointF(750, 200) << QPointF(750, 200);
        // Right alignment gives 2000 − 500 − 283.5 = 1216.5 in a full redraw and 1500 in a quick
        // one.
        QTest::newRow("right with 5 mm margin") << "3" << "0" << five << 2000.0 << QPointF(2000 - 500 - 283.5, 56.7)
                                                << QPointF(1500, 0);
        // Bottom alignment gives 600 − 200 − 113.4 = 286.6 in a full redraw and 400 in a quick
        // one.
        QTest::newRow("bottom with 2 mm margin") << "0" << "3" << five << 2000.0 << QPointF(283.5, 600 - 200 - 113.4)
                                                 << QPointF(0, 400);
        // When the 500-twip sample does not fit the box, centre and right fall back to the left
        // margin, or to 0 in a quick redraw.
        QTest::newRow("wide sample centred starts at the margin")
            << "2" << "0" << five << 400.0 << QPointF(283.5, 56.7) << QPointF(0, 0);
        QTest::newRow("wide sample right") << "3" << "0" << five << 500.0 << QPointF(283.5, 56.7) << QPointF(0, 0);
        // With every margin at 0, unset placement coincides with left-top placement at the corner.
        QTest::newRow("texts that are no number count as 0") << "abc" << "" << QStringList{"x", "", "", ""} << 2000.0
                                                             << QPointF(0, 0) << QPointF(0, 0);
        QTest::newRow("unknown top-bottom value acts as top") << "0" << "7" << none << 2000.0 << QPointF(0, 0)
                                                              << QPointF(0, 0);
        // clang-format on
    }
    void placement()
    {
        QFETCH(QString, alignLR);
        QFETCH(QString, alignTB);
        QFETCH(QStringList, margins);
        QFETCH(double, boxWidth);
        QFETCH(QPointF, full);
        QFETCH(QPointF, quick);
        FixedMetrics m;
        // Each redraw mode gets a fresh field, since planning may write into the field, as the
        // amount cases show.
        for (FieldRedraw redraw : {FieldRedraw::Full, FieldRedraw::Quick}) {
            TemplateField f = field(3, QStringLiteral("输入框"), boxWidth, 600);
            f.props.AlignLR = alignLR;
            f.props.AlignTB = alignTB;
            f.props.MarginL = margins[0];
            f.props.MarginR = margins[1];
            f.props.MarginU = margins[2];
            f.props.MarginD = margins[3];
            const QList<DrawTextStep> t = texts(PlanFieldDrawing(f, context(nullptr), redraw, m));
            QCOMPARE(t.size(), 1);
            QCOMPARE(t[0].text, QStringLiteral("输入框_3"));
            QCOMPARE(t[0].colour, fieldcolour::Blue);
            const QPointF want = redraw == FieldRedraw::Full ? full : quick;
            QVERIFY2(near(t[0].at.x(), want.x()) && near(t[0].at.y(), want.y()),
                     qPrintable(QStringLiteral("%1,%2").arg(t[0].at.x()).arg(t[0].at.y())));
        }
    }

    // A line spacing of 5 mm adds a second copy of the sample 283.5 twips below the first, and
    // only in a full redraw.
    void lineSpacingDrawsSecondCopyInFullOnly()
    {
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("输入框"));
        f.props.LineSpacing = QStringLiteral("5");
        const QList<DrawTextStep> full = texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m));
        QCOMPARE(full.size(), 2);
        QVERIFY(near(full[1].at.y() - full[0].at.y(), 283.5));
        QCOMPARE(texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Quick, m)).size(), 1);
    }

    void frameColour_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("glgs");
        QTest::addColumn<int>("glgsId");
        QTest::addColumn<int>("picIndex");
        QTest::addColumn<QColor>("full");
        QTest::addColumn<QColor>("quick");
        // The selection colour shows only in a full redraw, and a formula turns the frame green.
        // The operand picked in pick mode is red in both modes, selected or not.
        QTest::newRow("plain") << "" << false << false << 0 << 0 << fieldcolour::Blue << fieldcolour::Blue;
        QTest::newRow("selected") << "" << true << false << 0 << 0 << fieldcolour::Cyan << fieldcolour::Blue;
        QTest::newRow("formula") << "T1X" << false << false << 0 << 0 << fieldcolour::Green << fieldcolour::Green;
        QTest::newRow("selected formula") << "T1X" << true << false << 0 << 0 << fieldcolour::Cyan << fieldcolour::Green;
        QTest::newRow("operand just picked") << "" << false << true << 3 << 5 << fieldcolour::Red << fieldcolour::Red;
        QTest::newRow("selected operand stays red") << "" << true << true << 3 << 5 << fieldcolour::Red << fieldcolour::Red;
        // With menuFieldId equal to the field's id 3, the frame stays blue even though the field
        // is the last picked operand. With pick mode off, the id match is ignored.
        QTest::newRow("the edited field is never red") << "" << false << true << 3 << 3 << fieldcolour::Blue
                                                       << fieldcolour::Blue;
        QTest::newRow("pick mode off") << "" << false << false << 3 << 5 << fieldcolour::Blue << fieldcolour::Blue;
        // clang-format on
    }
    void frameColour()
    {
        QFETCH(QString, formula);
        QFETCH(bool, selected);
        QFETCH(bool, glgs);
        QFETCH(int, glgsId);
        QFETCH(int, picIndex);
        QFETCH(QColor, full);
        QFETCH(QColor, quick);
        DesignerState st;
        st.formulaPickMode = glgs;
        st.lastPickedOperandId = glgsId;
        st.menuFieldId = picIndex;
        if (selected)
            st.selectedFieldIds.insert(3);
        TemplateField f = field(3, QStringLiteral("输入框"));
        f.Formula = formula;
        FixedMetrics m;
        const QList<DrawLineStep> fullLines = lines(PlanFieldDrawing(f, context(&st), FieldRedraw::Full, m));
        // There are four frame lines either way: dash-dot-dot in a full redraw and dotted in a
        // quick one.
        QCOMPARE(fullLines.size(), 4);
        QCOMPARE(fullLines[0].colour, full);
        QCOMPARE(fullLines[0].style, Qt::DashDotDotLine);
        const QList<DrawLineStep> quickLines = lines(PlanFieldDrawing(f, context(&st), FieldRedraw::Quick, m));
        QCOMPARE(quickLines[0].colour, quick);
        QCOMPARE(quickLines[0].style, Qt::DotLine);
    }

    void frameGeometry()
    {
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("输入框"), 1200, 375);
        const QList<DrawLineStep> l = lines(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m));
        QCOMPARE(l.size(), 4);
        // The frame is drawn top, right, bottom, left. The right and bottom edges sit 20 twips
        // inside the box, at 1180 and 355 for a 1200 × 375 box.
        QCOMPARE(l[0].line, QLineF(0, 0, 1200, 0));
        QCOMPARE(l[1].line, QLineF(1180, 0, 1180, 355));
        QCOMPARE(l[2].line, QLineF(1180, 355, 0, 355));
        QCOMPARE(l[3].line, QLineF(0, 355, 0, 0));
    }

    void borderLines_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("which");
        QTest::addColumn<QLineF>("expected");
        // Left and top borders start at the box edge. Right and bottom reuse the inset positions
        // 1180 and 355, and both diagonals span 1200 × 355.
        QTest::newRow("left") << "L" << QLineF(0, 0, 0, 355);
        QTest::newRow("right") << "R" << QLineF(1180, 0, 1180, 355);
        QTest::newRow("top") << "U" << QLineF(0, 0, 1200, 0);
        QTest::newRow("bottom") << "D" << QLineF(0, 355, 1200, 355);
        QTest::newRow("diagonal down") << "LR" << QLineF(0, 0, 1200, 355);
        QTest::newRow("diagonal up") << "RL" << QLineF(1200, 0, 0, 355);
        // clang-format on
    }
    void borderLines()
    {
        QFETCH(QString, which);
        QFETCH(QLineF, expected);
        FixedMetrics m;
        DesignerState st;
        st.selectedFieldIds.insert(3);
        TemplateField f = field(3, QStringLiteral("输入框"), 1200, 375);
        const FieldPropertyColumn *line = nullptr;
        // Finds the property column named "Line" plus the side letter and ticks it through its
        // setter with the text "1".
        for (const FieldPropertyColumn &c : FieldPropertyColumns())
            if (QString::fromLatin1(c.column) == QStringLiteral("Line") + which)
                line = &c;
        QVERIFY(line);
        line->setText(f.props, QStringLiteral("1"));
        const QList<DrawLineStep> full = lines(PlanFieldDrawing(f, context(&st), FieldRedraw::Full, m));
        // A ticked border adds a fifth, solid line after the frame, in the state colour (cyan for
        // a selected field). It appears only in a full redraw.
        QCOMPARE(full.size(), 5);
        QCOMPARE(full[4].line, expected);
        QCOMPARE(full[4].style, Qt::SolidLine);
        QCOMPARE(full[4].colour, fieldcolour::Cyan); // the state colour
        QCOMPARE(lines(PlanFieldDrawing(f, context(&st), FieldRedraw::Quick, m)).size(), 4);
    }

    void tableRules()
    {
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("多行表格"), 3000, 2000);
        f.props.LineSpacing = QStringLiteral("5");
        FieldDrawing d = PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m);
        // Skips the four frame lines; what remains are the table rules.
        const QList<DrawLineStep> l = lines(d).mid(4);
        QCOMPARE(l.size(), 6);
        // Rules fall every 5 mm (283.5 twips) from the top. For a box 2000 high the expected six
        // stop at 1701, and each runs from 20 to 2980.
        const double ys[] = {283.5, 567, 850.5, 1134, 1417.5, 1701};
        for (int i = 0; i < 6; ++i) {
            QVERIFY(near(l[i].line.y1(), ys[i]));
            QCOMPARE(l[i].line.x1(), 20.0);
            QCOMPARE(l[i].line.x2(), 2980.0);
        }
        // A table is sent to the bottom in a full redraw even with no rules at line spacing "0",
        // but not in a quick redraw.
        QVERIFY(d.sendToBottom);
        // the rules come with the second copy of the sample at the same spacing
        QCOMPARE(texts(d).size(), 2);

        f.props.LineSpacing = QStringLiteral("0");
        d = PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m);
        QCOMPARE(lines(d).size(), 4);
        QVERIFY(d.sendToBottom);
        QVERIFY(!PlanFieldDrawing(f, context(nullptr), FieldRedraw::Quick, m).sendToBottom);
    }

    void spacedAmountRunsRightToLeft()
    {
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("金额_小写"), 3000, 600);
        f.JJ = QStringLiteral("5");
        const QList<DrawTextStep> t = texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m));
        // Planning a spaced amount writes "3" into the field's AlignLR, so the amount runs
        // right-aligned.
        QCOMPARE(f.props.AlignLR.text(), QStringLiteral("3"));
        QCOMPARE(t.size(), 7);
        const QString sample = QStringLiteral("1234500");
        // Characters go from the last one leftwards. k = 0 is the final "0" at 3000 − 100 = 2900,
        // each next one 283.5 further left, all in red.
        for (int k = 0; k < 7; ++k) {
            QCOMPARE(t[k].text, sample.mid(6 - k, 1));
            QVERIFY(near(t[k].at.x(), 3000 - 100 - 283.5 * k));
            QCOMPARE(t[k].colour, fieldcolour::Red);
            QCOMPARE(t[k].at.y(), 0.0);
        }
    }

    void spacedAmountLeftOrCentredShowsDigits_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("alignLR");
        QTest::newRow("left") << "1";
        QTest::newRow("centre") << "2";
        // clang-format on
    }
    void spacedAmountLeftOrCentredShowsDigits()
    {
        QFETCH(QString, alignLR);
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("金额_小写"), 3000, 600);
        f.JJ = QStringLiteral("5");
        f.props.AlignLR = alignLR;
        const QList<DrawTextStep> t = texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m));
        QCOMPARE(f.props.AlignLR.text(), alignLR);
        // Left or centred spaced amounts show the ten digits 0 to 9 instead, in blue, from x 0 at
        // the same 283.5 pitch.
        QCOMPARE(t.size(), 10);
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(t[k].text, QString::number(k));
            QVERIFY(near(t[k].at.x(), 283.5 * k));
            QCOMPARE(t[k].colour, fieldcolour::Blue);
        }
    }

    void yuanSignCentredOnItsPlace()
    {
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("￥金额_小写"), 3000, 600);
        f.JJ = QStringLiteral("5");
        f.props.AlignTB = QStringLiteral("3");
        const QList<DrawTextStep> t = texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Quick, m));
        QCOMPARE(t.size(), 8);
        QCOMPARE(t.last().text, QStringLiteral("￥"));
        // The ￥ takes the eighth place, 2900 − 7 × 283.5 = 915.5. It is then moved left by half
        // its extra width, (160 − 100) / 2 = 30, to 885.5.
        QVERIFY(near(t.last().at.x(), (3000 - 100) - 7 * 283.5 - (160 - 100) / 2.0));
        QCOMPARE(t.last().at.y(), 400.0); // bottom: H minus the last character's height
    }

    void capitalAmountSpaced()
    {
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("金额_大写"), 3000, 600);
        f.JJ = QStringLiteral("6");
        f.props.AlignTB = QStringLiteral("2");
        const QList<DrawTextStep> t = texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m));
        QCOMPARE(t.size(), 7);
        QCOMPARE(t[0].text, QStringLiteral("零"));
        QCOMPARE(t[6].text, QStringLiteral("壹"));
        // JJ "6" gives a pitch of 6 × 56.7 = 340.2, so the seventh character sits at 2900 − 6 ×
        // 340.2 = 858.8. Vertically it is centred at (600 − 200) / 2 = 200.
        QVERIFY(near(t[6].at.x(), 2900 - 6 * 6 * 56.7));
        QCOMPARE(t[0].at.y(), 200.0);
    }

    void spacedPostCodeAndOtherKinds_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("alignLR");
        QTest::addColumn<QString>("expected"); // characters in drawing order
        QTest::addColumn<bool>("rightToLeft");
        // Post-code kinds show "100000" unless right-aligned. Right alignment reverses the digits
        // for any kind and paints them red.
        QTest::newRow("post code") << "邮编_对方" << "0" << "100000" << false;
        QTest::newRow("own post code") << "邮编_己方" << "1" << "100000" << false;
        QTest::newRow("post code right") << "邮编_对方" << "3" << "9876543210" << true;
        QTest::newRow("other kind") << "电话_对方" << "2" << "0123456789" << false;
        QTest::newRow("other kind right") << "输入框" << "3" << "9876543210" << true;
        // clang-format on
    }
    void spacedPostCodeAndOtherKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, alignLR);
        QFETCH(QString, expected);
        QFETCH(bool, rightToLeft);
        FixedMetrics m;
        TemplateField f = field(3, kind, 3000, 600);
        // JJ "4" gives a pitch of 4 × 56.7 = 226.8. Rows that are not right-aligned run left to
        // right from x 0 in blue.
        f.JJ = QStringLiteral("4");
        f.props.AlignLR = alignLR;
        const QList<DrawTextStep> t = texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m));
        QString drawn;
        for (const DrawTextStep &s : t)
            drawn += s.text;
        QCOMPARE(drawn, expected);
        QCOMPARE(f.props.AlignLR.text(), alignLR); // only amount kinds get "3"
        QVERIFY(near(t[1].at.x() - t[0].at.x(), rightToLeft ? -226.8 : 226.8));
        QCOMPARE(t[0].colour, rightToLeft ? fieldcolour::Red : fieldcolour::Blue);
        if (!rightToLeft)
            QCOMPARE(t[0].at.x(), 0.0);
    }

    void negativePitchRunsTheOtherWay()
    {
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("输入框"), 3000, 600);
        // A negative JJ steps each character 170.1 twips left of the one before, so every
        // character after the first lands left of the box.
        f.JJ = QStringLiteral("-3");
        const QList<DrawTextStep> t = texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m));
        QCOMPARE(t.size(), 10);
        QCOMPARE(t[0].at.x(), 0.0);
        QVERIFY(t[1].at.x() < 0); // outside the box, cut off
    }

    void pictureField()
    {
        FixedMetrics m;
        TemplateField f = field(3, QStringLiteral("图片"));
        FieldDrawing d = PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m);
        // A full redraw of the picture kind starts with a picture step using the context's path
        // and marks pictureField. It still writes the "图片_3" sample.
        QVERIFY(d.pictureField);
        QVERIFY(std::holds_alternative<DrawPictureStep>(d.steps.first()));
        QCOMPARE(std::get<DrawPictureStep>(d.steps.first()).path, QStringLiteral("/nowhere/3.jpg"));
        QCOMPARE(texts(d).first().text, QStringLiteral("图片_3"));

        d = PlanFieldDrawing(f, context(nullptr), FieldRedraw::Quick, m);
        // A quick redraw draws no picture. A nonzero JJ turns the picture kind into the ten spaced
        // digits, also without a picture.
        QVERIFY(!d.pictureField);
        QVERIFY(!std::holds_alternative<DrawPictureStep>(d.steps.first()));

        f.JJ = QStringLiteral("3");
        d = PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m);
        QVERIFY(!d.pictureField);
        QCOMPARE(texts(d).size(), 10);
    }

    void authorField()
    {
        FixedMetrics m;
        // The author field ignores its margin and its right alignment. The title sits at the
        // corner at 5.5 points, and the web text one 200-twip line below at 8.5.
        TemplateField f = field(0, QStringLiteral("作者网址"));
        f.props.MarginL = QStringLiteral("5");
        f.props.AlignLR = QStringLiteral("3");
        const QList<DrawTextStep> t = texts(PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m));
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].text, QStringLiteral("岚木打印助手V4.48"));
        QCOMPARE(t[0].at, QPointF(0, 0));
        QCOMPARE(t[0].pointSize, 5.5);
        QCOMPARE(t[1].text, QStringLiteral("www.example.cn"));
        QCOMPARE(t[1].at, QPointF(0, 200));
        QCOMPARE(t[1].pointSize, 8.5);
        // Planning also writes 8.5 into the field's own font size.
        QCOMPARE(f.font.size, 8.5);
    }

    void lineKinds_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("bottom");
        // Line kinds draw only the frame in a full redraw. A quick redraw adds the black line and
        // shrinks the box: a horizontal line to 50 high, a vertical one to 50 wide.
        QTest::newRow("horizontal") << "横线" << QLineF(0, 0, 2000, 0) << QSizeF(2000, 50) << false;
        QTest::newRow("vertical") << "竖线" << QLineF(0, 0, 0, 580) << QSizeF(50, 600) << false;
        QTest::newRow("down") << "左斜线" << QLineF(0, 0, 2000, 580) << QSizeF(2000, 600) << false;
        // Diagonals end 20 twips above the bottom, at 580, and only the rising one is sent to the
        // bottom.
        QTest::newRow("up") << "右斜线" << QLineF(2000, 0, 0, 580) << QSizeF(2000, 600) << true;
        // clang-format on
    }
    void lineKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QLineF, line);
        QFETCH(QSizeF, size);
        QFETCH(bool, bottom);
        FixedMetrics m;
        TemplateField f = field(3, kind, 2000, 600);
        FieldDrawing full = PlanFieldDrawing(f, context(nullptr), FieldRedraw::Full, m);
        QVERIFY(texts(full).isEmpty());
        QCOMPARE(lines(full).size(), 4);
        QCOMPARE(QSizeF(f.WH.value(), f.HT.value()), QSizeF(2000, 600));

        FieldDrawing quick = PlanFieldDrawing(f, context(nullptr), FieldRedraw::Quick, m);
        const QList<DrawLineStep> l = lines(quick);
        QCOMPARE(l.size(), 5);
        QCOMPARE(l[4].line, line);
        QCOMPARE(l[4].colour, fieldcolour::Black);
        QCOMPARE(QSizeF(f.WH.value(), f.HT.value()), size);
        QCOMPARE(quick.sendToBottom, bottom);
    }

    // The painted pixels follow the plan: a right-aligned sample ends before the margin.
    void paintedSampleEndsAtRightMargin()
    {
        // At 15 twips per pixel, a 3000 × 450 twip box is 200 × 30 pixels, and the 5 mm right
        // margin (283.5 twips) is 18.9 pixels.
        const double tpp = 15;
        TemplateField f = field(3, QStringLiteral("输入框"), 3000, 450);
        f.props.AlignLR = QStringLiteral("3");
        f.props.MarginR = QStringLiteral("5");
        FontSampleMetrics m(f.font, tpp);
        DesignerState st;
        const FieldDrawing d = PlanFieldDrawing(f, context(&st), FieldRedraw::Full, m);
        QImage img = NewBoxImage(QSize(200, 30), tpp);
        img.fill(Qt::white);
        PaintFieldDrawing(img, d, f.font, tpp);
        // the rightmost blue text pixel lies left of W - margin (200 - 18.9 px), within a pixel or two
        int rightmost = -1;
        for (int y = 2; y < 22; ++y)
            for (int x = 1; x < 198; ++x) {
                const QColor c = img.pixelColor(x, y);
                // Any strongly blue pixel counts as sample text. Frame columns 0 and 199 and rows
                // outside 2 to 21 are left out of the search.
                if (c.blue() > 200 && c.red() < 120 && c.green() < 120)
                    rightmost = std::max(rightmost, x);
            }
        QVERIFY(rightmost > 100);
        // The last sample pixel must lie between 177 and 182, which is one pixel right to four
        // pixels left of 200 − 19 = 181.
        QVERIFY2(rightmost <= 200 - 19 + 1 && rightmost >= 200 - 19 - 4, qPrintable(QString::number(rightmost)));
        // the dash-dot-dot frame touches the top-left corner pixel
        QCOMPARE(img.pixelColor(0, 0), QColor(0, 0, 255));
    }
};

RZ_TEST_MAIN(TestFieldDrawing)
#include "tst_field_drawing.moc"
