/*
 * Builds the drawing plan of one field box. planSpaced or planPlain place the sample text, and
 * PlanFieldDrawing then adds the frame in the colour from FieldStateColour. In the full redraw it
 * also adds the table rules and border lines; the quick redraw adds only the line kinds.
 * DesignerSampleText picks the sample from the kind's table entry and the redraw time. The field
 * is passed by reference because planning writes back to it: its font size, its alignment, and its
 * width or height for the line kinds.
 */
#include "designer/field_drawing.h"

#include "shared/capital_dates.h"
#include "shared/date_pattern.h"
#include "document/field_kinds.h"

namespace rz {

namespace {

const QString kYuan = QStringLiteral("￥");

// The default sample is the field's LB text, an underscore and its id; for id 7 it ends in "_7".
QString defaultSample(const TemplateField &f) { return f.LB.text() + u'_' + QString::number(f.id); }

void line(FieldDrawing &d, double x1, double y1, double x2, double y2, const QColor &c, Qt::PenStyle s)
{
    d.steps << DrawLineStep{QLineF(x1, y1, x2, y2), c, s};
}

void text(FieldDrawing &d, const QString &t, double x, double y, double size, const QColor &c)
{
    d.steps << DrawTextStep{t, QPointF(x, y), size, c};
}

void planPlain(FieldDrawing &d, TemplateField &f, const FieldDrawContext &ctx, FieldRedraw redraw,
               const SampleMetrics &m)
{
    const double W = f.WH.value();
    const double H = f.HT.value();
    const FieldKindInfo *kind = f.kind().info();
    // A kind with no table entry falls back to the kind-and-index sample.
    const DesignerSample sample = kind ? kind->sample : DesignerSample::KindAndIndex;

    // This kind draws two fixed lines instead of a sample, the second placed below the first by
    // the measured title height. It also pins the field's font size to 8.5.
    if (sample == DesignerSample::AuthorTitle) {
        text(d, ctx.productTitle, 0, 0, 5.5, fieldcolour::Blue);
        const double titleHeight = m.textHeight(ctx.productTitle, 5.5);
        text(d, ctx.makerWebAddress, 0, titleHeight, 8.5, fieldcolour::Blue);
        f.font.size = 8.5;
        return;
    }
    // The picture step comes first so that the sample text paints over the stretched picture.
    if (redraw == FieldRedraw::Full && f.kind() == FieldKindId::Picture) {
        d.steps << DrawPictureStep{ctx.picturePath};
        d.pictureField = true;
    }
    const QString s = DesignerSampleText(f, ctx.now, redraw);
    if (s.isEmpty())
        return;

    // h0 is the height of a single digit, used as the line height for vertical placement.
    const double size = f.font.size;
    const double width = m.textWidth(s, size);
    const double h0 = m.textHeight(QStringLiteral("0"), size);
    const FieldProperties &p = f.props;
    const HorizontalAlign alignLR = p.AlignLR.value();
    const VerticalAlign alignTB = p.AlignTB.value();
    const bool full = redraw == FieldRedraw::Full;
    // Margins count only in the full redraw; the quick redraw measures from the box's edges.
    const double marginL = full ? ToTwips(p.MarginL.value()).value() : 0;
    const double marginR = full ? ToTwips(p.MarginR.value()).value() : 0;
    const double marginU = full ? ToTwips(p.MarginU.value()).value() : 0;
    const double marginD = full ? ToTwips(p.MarginD.value()).value() : 0;

    double x = marginL;
    // Centre and right alignment apply only when the text fits; wider text stays at the left
    // margin. With W 2000 and a text width of 800, centring gives x = 600, and right alignment
    // with marginR 100 gives x = 1100. Centring ignores the margins.
    if (alignLR == HorizontalAlign::Centre && width < W)
        x = (W - width) / 2;
    else if (alignLR == HorizontalAlign::Right && width < W)
        x = W - width - marginR;
    // Middle alignment ignores both vertical margins.
    double y = marginU;
    if (alignTB == VerticalAlign::Middle)
        y = (H - h0) / 2;
    else if (alignTB == VerticalAlign::Bottom)
        y = H - h0 - marginD;

    text(d, s, x, y, size, fieldcolour::Blue);
    const Millimetres lineSpacing = p.LineSpacing.value();
    // A positive line spacing in the full redraw draws the sample a second time, one spacing
    // lower.
    if (full && lineSpacing > Millimetres(0))
        text(d, s, x, y + ToTwips(lineSpacing).value(), size, fieldcolour::Blue);
}

void planSpaced(FieldDrawing &d, TemplateField &f, const SampleMetrics &m)
{
    const double W = f.WH.value();
    const double H = f.HT.value();
    const double size = f.font.size;
    const double pitch = ToTwips(f.pitch()).value();
    const FieldKindInfo *kind = f.kind().info();
    QString sample = kind ? QString::fromUtf8(kind->spacedSample) : QStringLiteral("0123456789");
    const QString last = sample.right(1);
    // The right-to-left layout anchors the last character at the box's right edge.
    const double startX = W - m.textWidth(last, size);
    const double lastHeight = m.textHeight(last, size);
    const VerticalAlign alignTB = f.props.AlignTB.value();
    double y = 0;
    if (alignTB == VerticalAlign::Middle)
        y = (H - lastHeight) / 2;
    else if (alignTB == VerticalAlign::Bottom)
        y = H - lastHeight;

    // An amount field with no horizontal alignment gets right alignment here. The change stays on
    // the field, so the field takes the right-to-left path below.
    if (f.kind().isAmount() && f.props.AlignLR.value() == HorizontalAlign::Unset)
        f.props.AlignLR = HorizontalAlignText::of(HorizontalAlign::Right);

    // Any alignment other than right lays out a fixed digit sample from x = 0, one character per
    // pitch, instead of the kind's spaced sample.
    if (f.props.AlignLR.value() != HorizontalAlign::Right) {
        const bool postCode = f.kind() == FieldKindId::OwnPostCode || f.kind() == FieldKindId::CounterpartyPostCode;
        sample = postCode ? QStringLiteral("100000") : QStringLiteral("0123456789");
        for (int k = 0; k < sample.size(); ++k)
            text(d, sample.mid(k, 1), pitch * k, y, size, fieldcolour::Blue);
        return;
    }
    // The currency sign is moved left by half the difference between its width and a digit's
    // width. A sign 300 twips wide next to digits 200 wide moves by 50.
    const double yuanShift = (m.textWidth(kYuan, size) - m.textWidth(QStringLiteral("0"), size)) / 2;
    // Walks the sample from its last character backwards. k = 1 is the last character, at startX,
    // and each earlier character sits one pitch further left.
    for (int k = 1; k <= sample.size(); ++k) {
        const QString ch = sample.mid(sample.size() - k, 1);
        double x = startX - pitch * (k - 1);
        if (ch == kYuan && f.kind() != FieldKindId::AmountCapitals)
            x -= yuanShift;
        text(d, ch, x, y, size, fieldcolour::Red);
    }
}

void planLineKind(FieldDrawing &d, TemplateField &f)
{
    const FieldKindInfo *kind = f.kind().info();
    if (!kind)
        return;
    const QColor &c = fieldcolour::Black;
    // Horizontal and vertical lines force the box's height or width to 50 twips, and that size is
    // written back to the field.
    switch (kind->line) {
    case DesignerLine::None: break;
    case DesignerLine::Horizontal:
        f.HT = Twips(50);
        line(d, 0, 0, f.WH.value(), 0, c, Qt::SolidLine);
        break;
    case DesignerLine::Vertical:
        f.WH = Twips(50);
        line(d, 0, 0, 0, f.HT.value() - 20, c, Qt::SolidLine);
        break;
    case DesignerLine::LeftDiagonal: line(d, 0, 0, f.WH.value(), f.HT.value() - 20, c, Qt::SolidLine); break;
    case DesignerLine::RightDiagonal:
        line(d, f.WH.value(), 0, 0, f.HT.value() - 20, c, Qt::SolidLine);
        // Of the line kinds, only the right diagonal asks to lie under the other boxes.
        d.sendToBottom = true;
        break;
    }
}

} // namespace

QString DesignerSampleText(const TemplateField &f, const QDateTime &now, FieldRedraw redraw)
{
    const FieldKindInfo *kind = f.kind().info();
    if (!kind)
        return defaultSample(f);
    // today is used only by the capital year, month and day samples.
    const QString today = FormatDate(now.date(), QStringLiteral("yyyy-mm-dd"));
    switch (kind->sample) {
    case DesignerSample::KindAndIndex: return defaultSample(f);
    case DesignerSample::KindAndIndexFullOnly: return redraw == FieldRedraw::Full ? defaultSample(f) : QString();
    case DesignerSample::AuthorTitle:
    case DesignerSample::Nothing: return {};
    case DesignerSample::TickOption: return QStringLiteral("□勾选项_") + QString::number(f.id);
    case DesignerSample::TodayPattern:
        // Today's date is taken at midnight, so any time fields in the pattern show zero.
        return FormatDate(QDateTime(now.date(), QTime(0, 0)), QString::fromUtf8(kind->samplePattern));
    case DesignerSample::NowPattern: return FormatDate(now, QString::fromUtf8(kind->samplePattern));
    case DesignerSample::TodayOwnFormat: return FormatDate(QDateTime(now.date(), QTime(0, 0)), f.props.Format);
    case DesignerSample::YearCapitals: return YearToCapitals(today);
    case DesignerSample::MonthCapitals: return MonthToCapitalsFormat1(today);
    case DesignerSample::DayCapitals: return DayToCapitals(today);
    }
    // This is reached only when kind->sample holds a value outside the enumerators.
    return defaultSample(f);
}

QColor FieldStateColour(const TemplateField &f, const DesignerState &st, FieldRedraw redraw)
{
    // The picked-operand red comes first but never marks the menu's own field. Next comes cyan for
    // a selected field in the full redraw, then green or blue depending on whether the field has a
    // formula.
    if (st.formulaPickMode && f.id == st.lastPickedOperandId && f.id != st.menuFieldId)
        return fieldcolour::Red;
    if (redraw == FieldRedraw::Full && st.selectedFieldIds.contains(f.id))
        return fieldcolour::Cyan;
    return f.Formula.isEmpty() ? fieldcolour::Blue : fieldcolour::Green;
}

FieldDrawing PlanFieldDrawing(TemplateField &f, const FieldDrawContext &ctx, FieldRedraw redraw, const SampleMetrics &m)
{
    FieldDrawing d;
    if (f.spaced())
        planSpaced(d, f, m);
    else
        planPlain(d, f, ctx, redraw, m);

    // Without a state pointer, an empty default state is used: no pick mode and nothing selected,
    // so the colour depends only on the formula.
    static const DesignerState noState;
    const DesignerState &st = ctx.state ? *ctx.state : noState;
    const QColor colour = FieldStateColour(f, st, redraw);
    const Qt::PenStyle pen = redraw == FieldRedraw::Full ? Qt::DashDotDotLine : Qt::DotLine;
    const double W = f.WH.value();
    const double H = f.HT.value();
    // The top edge of the frame spans the full width; the right and bottom edges sit 20 twips in.
    line(d, 0, 0, W, 0, colour, pen);
    line(d, W - 20, 0, W - 20, H - 20, colour, pen);
    line(d, W - 20, H - 20, 0, H - 20, colour, pen);
    line(d, 0, H - 20, 0, 0, colour, pen);

    // The quick redraw stops after the frame and the line kinds, with no table rules and no border
    // lines.
    if (redraw == FieldRedraw::Quick) {
        planLineKind(d, f);
        return d;
    }

    if (f.kind() == FieldKindId::MultiLineTable) {
        const double spacing = f.props.LineSpacing.value().value();
        if (spacing > 0) {
            // Rules are drawn at n × spacing mm while they stay above H − 40, with n capped at
            // 32767. With H 1000 and a spacing of 5 mm, the rules fall at 283.5, 567 and 850.5.
            for (int n = 1; n <= 32767; ++n) {
                const float yn = static_cast<float>(n * spacing * TwipsPerMm);
                if (!(H - 40 > yn))
                    break;
                line(d, 20, yn, W - 20, yn, colour, Qt::SolidLine);
            }
        }
        // The table lies under the other boxes even when it has no rules.
        d.sendToBottom = true;
    }

    const FieldProperties &p = f.props;
    // Border lines are drawn solid over the frame, in the same state colour.
    if (p.LineL.value().on)
        line(d, 0, 0, 0, H - 20, colour, Qt::SolidLine);
    if (p.LineR.value().on)
        line(d, W - 20, 0, W - 20, H - 20, colour, Qt::SolidLine);
    if (p.LineU.value().on)
        line(d, 0, 0, W, 0, colour, Qt::SolidLine);
    if (p.LineD.value().on)
        line(d, 0, H - 20, W, H - 20, colour, Qt::SolidLine);
    if (p.LineLR.value().on)
        line(d, 0, 0, W, H - 20, colour, Qt::SolidLine);
    if (p.LineRL.value().on)
        line(d, W, 0, 0, H - 20, colour, Qt::SolidLine);
    return d;
}

} // namespace rz
