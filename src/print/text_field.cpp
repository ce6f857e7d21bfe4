/*
 * Lays out plain text fields and lends the line machinery to table fields through FieldTextWriter.
 * DrawTextField places the first line by alignment, then wraps while the rest is too wide,
 * shrinking first when the field allows. It then splits what remains at its line breaks. Every
 * line goes through startLine, which strokes a leading "￥", and then through printLine, which
 * steps Y. TakeNextLine cuts each line using the binary search in FirstOverflow. startLine must
 * run before each print, since it sets the pen from X and Y.
 */
#include "print/text_field.h"

#include "print/print_surface.h"
#include "print/render_error.h"
#include "shared/number_text.h"

#include <cmath>

namespace rz {

namespace {
// The full-width "￥" that startLine draws with strokes.
const QChar kYuan(0xFFE5);
const QString kZero = QStringLiteral("0");
const QString kOne = QStringLiteral("1");
// Fonts are never made smaller than this, whatever the minimum setting says.
constexpr double kSmallestFontSize = 1.0;
} // namespace

SingleMillimetres RoundTenth(Millimetres position, const RenderMode &mode)
{
    const double mm = position.value();
    if (!mode.roundPositions)
        return SingleMillimetres(float(mm));
    // Rounds to 0.1 mm in the current rounding mode: 12.37 becomes 12.4.
    return SingleMillimetres(float(std::nearbyint(mm * 10.0) / 10.0));
}

// Rounds to the nearest whole number in the current rounding mode; with the default mode halves go
// to the even neighbour, so 2.5 gives 2.
int RoundDots(double value) { return int(std::nearbyint(value)); }

void DrawYuanStrokes(PrintSurface &s, Millimetres x0, Millimetres y0, Millimetres w, Millimetres h)
{
    struct Stroke {
        double a1, b1, a2, b2;
    };
    // Coordinates are fractions of the box width and height, measured from (x0, y0); the serifs
    // reach 0.1 of the width outside the box on either side.
    static constexpr Stroke strokes[] = {
        {-0.1, 0, 0.1, 0},  // top serif, left
        {0.9, 0, 1.1, 0},   // top serif, right
        {0, 0, 0.5, 0.4},   // left arm
        {1, 0, 0.5, 0.4},   // right arm
        {0, 0.4, 1, 0.4},   // upper bar
        {0, 0.64, 1, 0.64}, // lower bar
        {0.5, 0.4, 0.5, 1}, // stem
        {0.3, 1, 0.7, 1},   // foot
    };
    for (const Stroke &k : strokes)
        s.line(x0 + k.a1 * w, y0 + k.b1 * h, x0 + k.a2 * w, y0 + k.b2 * h);
}

double MinimumFontSize(const QString &text)
{
    const std::optional<DecimalNumber> n = ReadNumberText(text);
    // Text that does not read as a number stops the drawing with a type mismatch.
    if (!n)
        throw RenderError(RenderErrorNumber::TypeMismatch, QStringLiteral("类型不匹配"));
    // Anything under 1, such as "0.5", becomes 1.
    return std::max(n->toDouble(), kSmallestFontSize);
}

qsizetype FirstOverflow(PrintSurface &s, const QString &text, qsizetype limit, Millimetres width)
{
    if (limit <= 0)
        return 0;
    const auto wider = [&](qsizetype k) { return s.textWidth(k == text.size() ? text : text.left(k)) > width; };
    if (!wider(limit))
        return 0;
    // Prefixes shorter than lo fit, and the hi prefix is too wide. With prefix widths 3, 6, 9, 12,
    // width 7 and limit 4, the search tries 2, then 3, and returns 3.
    qsizetype lo = 1, hi = limit; // the answer lies in [lo, hi]
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (wider(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

std::optional<QString> TakeNextLine(PrintSurface &s, QString &rest, Millimetres width)
{
    const qsizetype n = rest.size();
    qsizetype brk = -1;
    int brkLen = 0;
    // Only CR LF or a lone LF counts as a break; a lone CR stays in the text.
    for (qsizetype k = 0; k < n; ++k) {
        const QChar c = rest.at(k);
        if (c == QLatin1Char('\r') && k + 1 < n && rest.at(k + 1) == QLatin1Char('\n')) {
            brk = k;
            brkLen = 2;
            break;
        }
        if (c == QLatin1Char('\n')) {
            brk = k;
            brkLen = 1;
            break;
        }
    }
    // Widths are tested only on prefixes before the first break.
    const qsizetype limit = brk >= 0 ? brk : n;
    const qsizetype over = FirstOverflow(s, rest, limit, width);
    if (over > 0) {
        // A first character wider than the box still goes on a line of its own.
        const qsizetype take = std::max<qsizetype>(over - 1, 1);
        // This happens only when rest is a single character too wide for the box.
        if (take >= n)
            return std::nullopt;
        QString line = rest.left(take);
        rest.remove(0, take);
        return line;
    }
    // With no break and a fitting rest, rest stays as it is for the caller to print.
    if (brk < 0)
        return std::nullopt;
    QString line = rest.left(brk);
    // "ab\n" leaves rest as "ab" and gives nullopt, so the caller prints the final line.
    if (brk + brkLen >= n) {
        rest = line;
        return std::nullopt;
    }
    rest.remove(0, brk + brkLen);
    return line;
}

// The available width can be negative when the margins add up to more than the width.
FieldTextWriter::FieldTextWriter(PrintSurface &surface, const FieldDraw &field)
    : s_(surface), f_(field), available_(field.width - field.marginL - field.marginR)
{
}

SingleMillimetres FieldTextWriter::horizontalStart(const QString &measured) const
{
    const double L = f_.left.value(), W = f_.width.value();
    double x = L + f_.marginL.value();
    const HorizontalAlign align = f_.alignLR;
    // Centre ignores the margins and Right uses only the right one: L 10, W 50 and text 20 wide
    // give 25 centred, or 40 − marginR right aligned. Text at least as wide as the box starts at
    // the left margin.
    if (align == HorizontalAlign::Centre || align == HorizontalAlign::Right) {
        const double tw = s_.textWidth(measured).value();
        if (W > tw)
            x = align == HorizontalAlign::Centre ? L + (W - tw) / 2 : L + W - tw - f_.marginR.value();
    }
    return SingleMillimetres(float(x));
}

SingleMillimetres FieldTextWriter::verticalStart() const
{
    const double top = f_.top.value(), height = f_.height.value(), off = f_.off.value();
    double y;
    if (f_.alignTB == VerticalAlign::Middle) {
        // The height of "0" stands for the line height; Middle ignores the margins, Bottom uses
        // marginD, and the offset applies to all three alignments.
        const double th = s_.textHeight(kZero).value();
        y = top + (height - th) / 2 + off;
    } else if (f_.alignTB == VerticalAlign::Bottom) {
        const double th = s_.textHeight(kZero).value();
        y = top + height - th - double(f_.marginD.value()) + off;
    } else {
        y = top + f_.marginU.value() + off;
    }
    return RoundTenth(Millimetres(y), f_.mode);
}

void FieldTextWriter::shrinkFont(const QString &rest, Millimetres width)
{
    while (s_.textWidth(rest) > width) {
        // The minimum is read again at each step. Once a step reaches it, the font is set to the
        // minimum and shrinking stops, even if the text is still too wide.
        s_.setFontSize(s_.fontSize() / 1.1);
        const double minimum = MinimumFontSize(f_.minFontSize);
        if (minimum >= s_.fontSize()) {
            s_.setFontSize(minimum);
            break;
        }
    }
}

void FieldTextWriter::drawCurrencySign(Millimetres x, Millimetres y)
{
    const Millimetres w = 0.8 * s_.textWidth(kOne);
    const Millimetres h = 0.7 * s_.textHeight(kOne);
    // The sign's own pen; the pen in force before it is given back so that border lines of
    // later fields and copies keep their width.
    const int saved = s_.drawWidth();
    // The pen width in dots is a tenth of the font size, at least 1: size 36 gives 4.
    s_.setDrawWidth(std::max(RoundDots(s_.fontSize() / 10.0), 1));
    // The strokes start 0.2 of the sign's height below the line top.
    DrawYuanStrokes(s_, x, y + 0.2 * h, w, h);
    s_.setDrawWidth(saved);
}

void FieldTextWriter::startLine(QString &text)
{
    s_.penX = X;
    if (text.startsWith(kYuan)) {
        drawCurrencySign(X, Y);
        text.remove(0, 1);
        // The pen's y is put back to the line top after the strokes.
        s_.penY = Y;
        signMark = true;
    }
    // signMark keeps this line indented by one "0" width until the next print clears it.
    if (signMark)
        s_.penX = X + s_.textWidth(kZero);
}

void FieldTextWriter::printLine(const QString &line, SingleMillimetres lineSpacing)
{
    s_.print(line);
    signMark = false;
    const float th = float(s_.textHeight(kZero).value());
    const float spacing = lineSpacing.value();
    // When the spacing exceeds the height of a "0", Y moves that difference below where printing
    // left the pen: pen at 30, height 4 and spacing 6 give 32.
    if (th < spacing) {
        Y = SingleMillimetres(float(s_.penY.value() + spacing - th));
        s_.penY = Y;
    } else {
        Y = ToSingle(s_.penY);
    }
}

void DrawTextField(PrintSurface &s, const FieldDraw &f, const QString &text)
{
    FieldTextWriter w(s, f);
    const Millimetres A = w.available();
    const SingleMillimetres LS = ToSingle(f.lineSpacing);

    // Every line shares this start x, measured on the whole text before any shrinking or wrapping.
    w.X = w.horizontalStart(text);
    s.penX = w.X;
    w.Y = w.verticalStart();
    s.penY = w.Y;

    QString rest = text;
    // Phase 1: while the rest is too wide, shrink (once) and wrap at the box width.
    while (s.textWidth(rest) > A) {
        if (f.shrink)
            w.shrinkFont(rest, A);
        // startLine runs on rest before the cut, so a leading "￥" is stripped from the text being
        // measured.
        w.startLine(rest);
        std::optional<QString> line = TakeNextLine(s, rest, A);
        if (!line)
            break;
        w.printLine(*line, LS);
    }
    // Phase 2: the line breaks of what is left.
    while (rest.contains(QLatin1Char('\n'))) {
        std::optional<QString> line = TakeNextLine(s, rest, A);
        if (!line)
            break;
        // Here startLine runs on the cut line, since the breaks have already been taken out of
        // rest.
        w.startLine(*line);
        w.printLine(*line, LS);
    }
    // Whatever TakeNextLine left in rest is printed as it stands.
    w.startLine(rest);
    s.print(rest);
    w.signMark = false;
}

} // namespace rz
