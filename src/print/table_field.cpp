/*
 * Draws a multi-line table field. Rules go across the box at every line spacing, then the value is
 * split at its line breaks and each row is placed by drawRow through one FieldTextWriter. After
 * each row, advance sets the next row's top. The writer's X and Y and the surface's pen are shared
 * state that both keep in step.
 */
#include "print/table_field.h"

#include "print/print_surface.h"
#include "print/text_field.h"

namespace rz {

namespace {
const QString kTableZero = QStringLiteral("0");

void drawRules(PrintSurface &s, const FieldDraw &f, double spacing)
{
    // The negated test also turns away NaN, so only a positive spacing draws rules.
    if (!(spacing > 0))
        return;
    const double L = f.left.value(), T = f.top.value(), W = f.width.value(), H = f.height.value();
    // A rule is drawn only while it lies more than half a spacing above the bottom: H 30 and
    // spacing 10 give rules at T+10 and T+20, but none at T+30.
    for (int k = 1; k <= MaxTableRules && H - spacing / 2 > k * spacing; ++k) {
        const Millimetres y(T + k * spacing + f.off.value());
        s.line(Millimetres(L), y, Millimetres(L + W), y);
    }
}

// One row whose top is w.Y: aligned on its own width, shrunk and wrapped at the available width.
void drawRow(PrintSurface &s, const FieldDraw &f, FieldTextWriter &w, QString t)
{
    const Millimetres A = w.available();
    w.X = w.horizontalStart(t);
    s.penX = w.X;
    while (s.textWidth(t) > A) {
        if (f.shrink)
            w.shrinkFont(t, A);
        w.startLine(t);
        // The last prefix that fits is over−1 characters long; over 0 means the shrunk row now
        // fits whole and is printed after the loop.
        const qsizetype over = FirstOverflow(s, t, t.size(), A);
        // A first character wider than the box still goes on a line of its own.
        const qsizetype take = over == 0 ? t.size() : std::max<qsizetype>(over - 1, 1);
        if (take >= t.size())
            break;
        const QString piece = t.left(take);
        t.remove(0, take);
        s.print(piece);
        w.signMark = false;
        // The next line of a wrapped row starts where printing left the pen, with no line spacing
        // applied.
        w.Y = ToSingle(s.penY);
    }
    w.startLine(t);
    s.print(t);
    w.signMark = false;
    // The field's font size is put back so that one row's shrinking does not carry into the next
    // row.
    s.setFontSize(f.fontSize);
}
} // namespace

void DrawTableField(PrintSurface &s, const FieldDraw &f, const QString &text)
{
    const double spacing = f.lineSpacing.value();
    drawRules(s, f, spacing);

    FieldTextWriter w(s, f);
    const SingleMillimetres y0 = w.verticalStart();
    s.penY = y0;
    w.Y = y0;
    int rows = 0;

    // When a "0" is shorter than the spacing, rows sit on the bands y0 + rows × spacing however
    // they wrapped (y0 5, spacing 8, two rows done gives 21); otherwise the next row follows the
    // pen.
    const auto advance = [&] {
        ++rows;
        const double th = s.textHeight(kTableZero).value();
        if (th < float(spacing)) {
            w.Y = SingleMillimetres(float(y0.value() + rows * spacing));
            s.penY = w.Y;
        } else {
            w.Y = ToSingle(s.penY);
        }
    };

    QString rest = text;
    while (true) {
        const qsizetype lf = rest.indexOf(QLatin1Char('\n'));
        if (lf < 0)
            break;
        const bool crlf = lf > 0 && rest.at(lf - 1) == QLatin1Char('\r');
        const qsizetype p = crlf ? lf - 1 : lf;
        const QString row = rest.left(p);
        // A break at the very end is dropped, so a trailing line break adds no empty row.
        if (lf + 1 >= rest.size()) {
            rest = row;
            break;
        }
        rest.remove(0, lf + 1);
        drawRow(s, f, w, row);
        advance();
    }
    drawRow(s, f, w, rest);
    advance();
}

} // namespace rz
