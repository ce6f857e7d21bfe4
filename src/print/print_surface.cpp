#include "print/print_surface.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rz {

namespace {
constexpr double kMmPerInch = 25.4;
// Measured widths kept per font before the memo is dropped (one batch reuses few texts).
constexpr qsizetype kWidthMemoLimit = 4096;
// Coordinates beyond this (a kilometre) come only from absurd property values; a PDF or a printer
// given them would be damaged, so such shapes are left out.
constexpr double kFarMm = 1e6;
// The largest font size a printer takes.
constexpr double kLargestFontSize = 1638;

bool withinReach(double v) { return std::isfinite(v) && std::abs(v) < kFarMm; }

// Characters that shaping leaves alone with kerning off: Chinese characters, Chinese and
// full-width punctuation, digits and the punctuation of numbers, dates and addresses. A line of
// them is as wide as the sum of their own advances, to the last bit: each advance is a whole
// number of 64ths, and so is their sum. Letters are not among them (ligatures join some); they
// are summed too in a font whose letter check passes (FontEntry::lettersAlone).
bool advancesAlone(char16_t c)
{
    if (c >= 0x4E00 && c <= 0x9FFF)
        return true; // CJK unified ideographs
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E)
        || (c >= 0xFFE0 && c <= 0xFFE6))
        return true; // extension A, CJK symbols and punctuation, full-width forms and signs
    if (c >= u'0' && c <= u'9')
        return true;
    switch (c) {
    case u'\u00A5': // ¥
    case u' ':
    case u'-':
    case u'.':
    case u',':
    case u'(':
    case u')':
    case u'/':
    case u':':
    case u'#': return true;
    default: return false;
    }
}

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// What may stand beside letters in a run of Latin text and still be summed: the characters of
// that run that advance alone (digits, the space, the punctuation of numbers, dates and
// addresses) and Chinese characters, which shaping always takes as a run of their own.
bool besideLetters(char16_t c)
{
    return c < 0x80 || c == u'\u00A5' || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// Letters and what stands beside them in a run of Latin text, each pair of which a font's
// letter check shapes.
const QString &latinPairChars()
{
    static const QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789 -.,()/:#\u00A5");
    return chars;
}
} // namespace

struct PrintSurface::FontEntry {
    FontEntry(const QFont &f, QPaintDevice *device) : qfont(f), metrics(f, device) {}
    QFont qfont;
    QFontMetricsF metrics;
    double ascentMm = 0;
    double lineMm = 0;
    QHash<QString, double> widths;
    // Device units of characters that advance alone, by the character's high and low byte;
    // a block of 256 is made when one of its characters is first measured.
    std::array<std::unique_ptr<std::array<double, 256>>, 256> advances;

    // Whether letters advance alone in this font too: every pair of them, and of a letter and
    // what stands beside it, shaped is as wide as its two advances. Fonts that join or kern
    // letters (ligatures, contextual forms) fail it, and their lines with letters are shaped.
    // The answer is kept for the program's life: every run and preview makes its own surface.
    bool lettersAlone()
    {
        if (lettersChecked)
            return lettersAloneResult;
        lettersChecked = true;
        static std::mutex known;
        static std::unordered_map<std::string, bool> answers; // by font key and resolution
        {
            std::lock_guard lock(known);
            if (const auto it = answers.find(key); it != answers.end())
                return lettersAloneResult = it->second;
        }
        lettersAloneResult = true;
        const QString &chars = latinPairChars();
        for (const QChar first : chars) {
            QString pairs;
            double sum = 0;
            for (const QChar second : chars) {
                pairs += first;
                pairs += second;
                sum += advance(first) + advance(second);
            }
            if (metrics.horizontalAdvance(pairs) != sum) {
                lettersAloneResult = false;
                break;
            }
        }
        std::lock_guard lock(known);
        answers.emplace(key, lettersAloneResult);
        return lettersAloneResult;
    }
    std::string key; // the font as the surface looks it up, and the device's resolution
    bool lettersChecked = false;
    bool lettersAloneResult = false;

    double advance(QChar ch)
    {
        const char16_t c = ch.unicode();
        std::unique_ptr<std::array<double, 256>> &block = advances[c >> 8];
        if (!block) {
            block = std::make_unique<std::array<double, 256>>();
            block->fill(-1);
        }
        double &a = (*block)[c & 0xFF];
        if (a < 0)
            a = metrics.horizontalAdvance(ch);
        return a;
    }
};

PrintSurface::PrintSurface(QPainter *painter) : painter_(painter)
{
    metricsDevice_ = painter->device();
    unitsPerMmX_ = metricsDevice_->logicalDpiX() / kMmPerInch;
    unitsPerMmY_ = metricsDevice_->logicalDpiY() / kMmPerInch;
    dotMm_ = 1.0 / unitsPerMmX_;
}

PrintSurface::PrintSurface(double dpi)
{
    metricsImage_ = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
    const int dpm = qRound(dpi / 0.0254);
    metricsImage_->setDotsPerMeterX(dpm);
    metricsImage_->setDotsPerMeterY(dpm);
    metricsDevice_ = metricsImage_.get();
    unitsPerMmX_ = metricsDevice_->logicalDpiX() / kMmPerInch;
    unitsPerMmY_ = metricsDevice_->logicalDpiY() / kMmPerInch;
    dotMm_ = 1.0 / unitsPerMmX_;
}

PrintSurface::~PrintSurface() = default;

void PrintSurface::setScaleOrigin(Millimetres scaleLeft, Millimetres scaleTop)
{
    scaleLeft_ = scaleLeft.value();
    scaleTop_ = scaleTop.value();
}

QPointF PrintSurface::toDevice(double x, double y) const
{
    return QPointF((x - scaleLeft_) * unitsPerMmX_, (y - scaleTop_) * unitsPerMmY_);
}

PrintSurface::FontEntry &PrintSurface::lookup(const FieldFont &f)
{
    std::string key = f.name.toStdString();
    char flags[1 + sizeof(double)];
    flags[0] = char((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikethrough ? 8 : 0));
    std::memcpy(flags + 1, &f.size, sizeof(double));
    key.push_back('\0');
    key.append(flags, sizeof flags);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return *it->second;

    QFont q(f.name);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikethrough);
    q.setPointSizeF(std::clamp(std::isfinite(f.size) ? f.size : 1.0, 0.1, kLargestFontSize));
    // Device-independent advances, so that a layout measured for the screen, a PDF and a
    // printer breaks lines at the same places.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    auto e = std::make_unique<FontEntry>(q, metricsDevice_);
    e->key = key + '\0' + std::to_string(metricsDevice_->logicalDpiX());
    e->ascentMm = e->metrics.ascent() / unitsPerMmY_;
    e->lineMm = e->metrics.height() / unitsPerMmY_;
    FontEntry &ref = *e;
    fonts_.emplace(std::move(key), std::move(e));
    return ref;
}

PrintSurface::FontEntry &PrintSurface::entry()
{
    if (!current_)
        current_ = &lookup(font_);
    return *current_;
}

void PrintSurface::setFont(const FieldFont &font)
{
    if (current_ && font == font_)
        return;
    font_ = font;
    current_ = &lookup(font_);
}

void PrintSurface::setFontSize(double points)
{
    if (current_ && points == font_.size)
        return;
    font_.size = points;
    current_ = &lookup(font_);
}

double PrintSurface::lineWidth(FontEntry &e, const QString &line)
{
    if (line.isEmpty())
        return 0;
    // Summed from the characters' advances where shaping could change nothing: measuring a
    // line costs a shaping run, a batch's rows are all different, and a page has many lines.
    double sum = 0;
    bool alone = true;
    bool letters = false;
    bool latinOnly = true; // nothing but what may stand beside letters
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (isAsciiLetter(c)) {
            letters = true;
        } else if (!advancesAlone(c)) {
            alone = false;
            break;
        } else if (!besideLetters(c)) {
            latinOnly = false;
        }
        sum += e.advance(ch);
    }
    if (alone && (!letters || (latinOnly && e.lettersAlone())))
        return sum / unitsPerMmX_;
    auto it = e.widths.constFind(line);
    if (it != e.widths.cend())
        return *it;
    if (e.widths.size() >= kWidthMemoLimit)
        e.widths.clear();
    const double w = e.metrics.horizontalAdvance(line) / unitsPerMmX_;
    e.widths.insert(line, w);
    return w;
}

Millimetres PrintSurface::textWidth(const QString &text)
{
    FontEntry &e = entry();
    if (!text.contains(QLatin1Char('\n')))
        return Millimetres(lineWidth(e, text));
    double widest = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        widest = std::max(widest, lineWidth(e, text.mid(start, stop - start)));
        start = end + 1;
    }
    return Millimetres(widest);
}

Millimetres PrintSurface::textHeight(const QString &text)
{
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    return Millimetres(double(lines) * entry().lineMm);
}

void PrintSurface::print(const QString &text)
{
    FontEntry &e = entry();
    const double x = penX.value(), y = penY.value();
    if (!text.isEmpty() && withinReach(x) && withinReach(y)) {
        if (painter_) {
            if (painterFont_ != &e) {
                painter_->setFont(e.qfont);
                painterFont_ = &e;
            }
            if (painterPen_ != 0) {
                painter_->setPen(QPen(Qt::black));
                painterPen_ = 0;
            }
            painter_->drawText(toDevice(x, y + e.ascentMm), text);
        }
        if (recording_) {
            DrawOp op;
            op.kind = DrawOp::Kind::Text;
            op.x = x - scaleLeft_;
            op.y = y - scaleTop_;
            op.text = text;
            op.fontSize = font_.size;
            op.fontName = font_.name;
            op.bold = font_.bold;
            ops_.append(op);
        }
    }
    penY = Millimetres(y + e.lineMm);
    penX = Millimetres(scaleLeft_);
}

void PrintSurface::useStrokePen()
{
    if (painterPen_ == drawWidth_)
        return;
    QPen pen(Qt::black);
    pen.setWidthF(drawWidth_ * dotMm_ * unitsPerMmX_);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_->setPen(pen);
    painterPen_ = drawWidth_;
}

void PrintSurface::line(Millimetres fromX, Millimetres fromY, Millimetres toX, Millimetres toY)
{
    const double x1 = fromX.value(), y1 = fromY.value(), x2 = toX.value(), y2 = toY.value();
    if (!withinReach(x1) || !withinReach(y1) || !withinReach(x2) || !withinReach(y2))
        return;
    if (painter_) {
        useStrokePen();
        painter_->drawLine(QLineF(toDevice(x1, y1), toDevice(x2, y2)));
    }
    if (recording_) {
        DrawOp op;
        op.kind = DrawOp::Kind::Line;
        op.x = x1 - scaleLeft_;
        op.y = y1 - scaleTop_;
        op.x2 = x2 - scaleLeft_;
        op.y2 = y2 - scaleTop_;
        op.penWidth = drawWidth_;
        ops_.append(op);
    }
}

void PrintSurface::circle(Millimetres centreX, Millimetres centreY, Millimetres circleRadius)
{
    const double cx = centreX.value(), cy = centreY.value(), radius = circleRadius.value();
    if (!withinReach(cx) || !withinReach(cy) || !withinReach(radius))
        return;
    if (painter_) {
        useStrokePen();
        painter_->setBrush(Qt::NoBrush);
        painter_->drawEllipse(toDevice(cx, cy), radius * unitsPerMmX_, radius * unitsPerMmY_);
    }
    if (recording_) {
        DrawOp op;
        op.kind = DrawOp::Kind::Circle;
        op.x = cx - scaleLeft_;
        op.y = cy - scaleTop_;
        op.radius = radius;
        op.penWidth = drawWidth_;
        ops_.append(op);
    }
}

void PrintSurface::paintPicture(const QImage &picture, Millimetres left, Millimetres top, Millimetres pictureWidth,
                                Millimetres pictureHeight)
{
    const double x = left.value(), y = top.value(), width = pictureWidth.value(), height = pictureHeight.value();
    if (!withinReach(x) || !withinReach(y) || !withinReach(width) || !withinReach(height))
        return;
    if (painter_) {
        const QPointF a = toDevice(x, y);
        const QPointF b = toDevice(x + width, y + height);
        painter_->drawImage(QRectF(a, b), picture);
    }
    if (recording_) {
        DrawOp op;
        op.kind = DrawOp::Kind::Picture;
        op.x = x - scaleLeft_;
        op.y = y - scaleTop_;
        op.x2 = x + width - scaleLeft_;
        op.y2 = y + height - scaleTop_;
        op.imageSize = picture.size();
        ops_.append(op);
    }
}

} // namespace rz
