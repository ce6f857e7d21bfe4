/*
 * Draws a field's text one character per pitch-wide cell. Left-aligned text goes left to right
 * from the field's left edge; right-aligned text, or an amount with no alignment set, goes right
 * to left from the right edge. Only the right-to-left path treats kPoint, kSeal and kSpacedYuan
 * apart: the first takes no cell, and the other two are drawn as shapes rather than printed.
 */
#include "print/spaced_field.h"

#include "print/print_surface.h"
#include "document/field_kinds.h"

#include <QStringList>

namespace rz {

namespace {
const QString kSpacedOne = QStringLiteral("1");
const QChar kPoint(0x2E);
const QChar kSeal(0xD7);
const QChar kSpacedYuan(0xFFE5);

// The characters of the text, a surrogate pair kept together as one character.
QStringList characters(const QString &text)
{
    QStringList out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate without a low one after it is kept as a character of its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(text.mid(i, 2));
            ++i;
        } else {
            out.append(QString(text.at(i)));
        }
    }
    return out;
}
} // namespace

void DrawSealMark(PrintSurface &s, Millimetres x, Millimetres y)
{
    // The circle fills a 3 mm square from (x, y). The cross ends sit 1.06 mm either side of its
    // centre, about radius/√2, so they meet the circle.
    const Millimetres radius(1.5), inner(0.44), outer(2.56);
    s.penX = x;
    s.penY = y;
    s.circle(x + radius, y + radius, radius);
    s.penX = x;
    s.penY = y;
    s.line(x + inner, y + inner, x + outer, y + outer);
    s.penX = x;
    s.penY = y;
    s.line(x + inner, y + outer, x + outer, y + inner);
}

void DrawSpacedCurrencySign(PrintSurface &s, Millimetres x, Millimetres y, const RenderMode &mode)
{
    Millimetres w, h;
    int pen;
    // The preview sign is slimmer and its pen thinner. Font size 7 gives 0.7 before rounding, and
    // the max keeps the pen at least 1.
    if (mode.previewCurrencySign) {
        w = 0.8 * s.textWidth(kSpacedOne);
        h = 0.7 * s.textHeight(kSpacedOne);
        pen = std::max(RoundDots(s.fontSize() / 10.0), 1);
    } else {
        w = 0.85 * s.textWidth(kSpacedOne);
        h = 0.8 * s.textHeight(kSpacedOne);
        pen = std::max(RoundDots(s.fontSize() / 3.5), 1);
        if (s.fontBold())
            pen = RoundDots(pen * 1.1);
    }
    // The pen in force before the sign is given back: it must not widen later lines.
    const int saved = s.drawWidth();
    s.setDrawWidth(pen);
    DrawYuanStrokes(s, x, y + 0.2 * h, w, h);
    s.setDrawWidth(saved);
}

void DrawSpacedField(PrintSurface &s, const FieldDraw &f, const QString &text)
{
    const QStringList chars = characters(text);
    const QString last = chars.isEmpty() ? QString() : chars.last();
    const bool amount = f.kind.isAmount();

    SingleMillimetres x;
    // Only right alignment (or an unset one of an amount) runs right to left.
    const bool rightStart = f.alignLR == HorizontalAlign::Right || (f.alignLR == HorizontalAlign::Unset && amount);
    // The first cell is placed so the last character ends at the right edge; each earlier
    // character goes one pitch further left.
    if (rightStart)
        x = RoundTenth(f.right() - s.textWidth(last), f.mode);
    else
        x = RoundTenth(f.left, f.mode);
    s.penX = x;

    const Millimetres T = f.boxTop();
    SingleMillimetres y;
    if (f.alignTB == VerticalAlign::Middle)
        y = RoundTenth((f.height - s.textHeight(last)) / 2 + T, f.mode);
    else if (f.alignTB == VerticalAlign::Bottom)
        y = RoundTenth(f.height - s.textHeight(last) + T, f.mode);
    else
        y = RoundTenth(T, f.mode);
    s.penY = y;

    if (!rightStart) {
        // Each position is worked out from the start x rather than added up. On this path every
        // character, kSeal and kSpacedYuan included, is printed as text.
        for (qsizetype k = 0; k < chars.size(); ++k) {
            s.penX = ToSingle(x + f.pitch * double(k));
            s.penY = y;
            s.print(chars.at(k));
        }
        return;
    }

    s.penX = x;
    s.penY = y;
    for (qsizetype k = chars.size() - 1; k >= 0; --k) {
        const QString &ch = chars.at(k);
        // The point is skipped before x moves, so it takes no cell: "12.50" fills four cells,
        // holding 0, 5, 2 and 1 from the right.
        if (ch.size() == 1 && ch.at(0) == kPoint)
            continue;
        if (ch.size() == 1 && ch.at(0) == kSeal) {
            DrawSealMark(s, x, y);
        } else if (ch.size() == 1 && ch.at(0) == kSpacedYuan) {
            DrawSpacedCurrencySign(s, x, y, f.mode);
        } else {
            s.penX = x;
            s.penY = y;
            s.print(ch);
        }
        x = ToSingle(x - f.pitch);
    }
}

} // namespace rz
