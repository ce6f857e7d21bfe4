/*
 * Paints a FieldDrawing plan, given in twips, into a box image in pixels, using the
 * twips-per-pixel ratio. The box images and the metrics devices carry a matching DPI, so a point
 * size measures and paints at the same size. FontSampleMetrics gives the planner its measurements.
 * LayPaperUnderBox fills the image with the paper under the box, and then PaintFieldDrawing runs
 * the steps in order.
 */
#include "designer/field_painting.h"

#include "shared/jpeg_file.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <optional>

namespace rz {

namespace {

// At 15 twips per pixel this gives 96 dpi.
int dpiOf(double twipsPerPixel) { return static_cast<int>(std::lround(1440.0 / twipsPerPixel)); }

// A device of the screen's resolution for font metrics that match the painting.
const QImage &metricsDevice(double twipsPerPixel)
{
    // One 1×1 image is kept for each rounded DPI; it is created on first use and reused
    // afterwards.
    static QHash<int, QImage> devices;
    const int dpi = dpiOf(twipsPerPixel);
    auto it = devices.find(dpi);
    if (it == devices.end())
        it = devices.insert(dpi, NewBoxImage(QSize(1, 1), twipsPerPixel));
    return it.value();
}

} // namespace

QFont FieldQFont(const FieldFont &font, double pointSize)
{
    QFont f(font.name);
    // A size of zero or below falls back to 10.5 points.
    f.setPointSizeF(pointSize > 0 ? pointSize : 10.5);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    return f;
}

FontSampleMetrics::FontSampleMetrics(const FieldFont &font, double twipsPerPixel) : font_(font), tpp_(twipsPerPixel) {}

const QFontMetricsF &FontSampleMetrics::metrics(double pointSize) const
{
    // Metrics are cached by exact point size, so each size is built only once.
    auto it = cache_.find(pointSize);
    if (it == cache_.end())
        it = cache_.insert(pointSize, QFontMetricsF(FieldQFont(font_, pointSize), &metricsDevice(tpp_)));
    return it.value();
}

double FontSampleMetrics::textWidth(const QString &text, double pointSize) const
{
    return metrics(pointSize).horizontalAdvance(text) * tpp_;
}

// The height ignores the text and is the font's line height, the same for any string.
double FontSampleMetrics::textHeight(const QString &, double pointSize) const
{
    return metrics(pointSize).height() * tpp_;
}

QImage NewBoxImage(const QSize &pixels, double twipsPerPixel)
{
    // An empty size is grown to 1×1. The dots per metre come from dpi / 0.0254, so 15 twips per
    // pixel gives 96 dpi, or 3780 dots per metre.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const int dpm = static_cast<int>(std::lround(1440.0 / twipsPerPixel / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

void LayPaperUnderBox(QImage &image, const QPoint &boxPixel, const QColor &paperColour, const QImage &paperDrawing)
{
    image.fill(paperColour);
    if (paperDrawing.isNull())
        return;
    QPainter p(&image);
    // Copies the part of the paper drawing at the box's pixel position, at the image's size, to
    // the image's origin.
    p.drawImage(QPoint(0, 0), paperDrawing, QRect(boxPixel, image.size()));
}

PictureResult PaintPictureStretched(QImage &image, const QString &path, QString *error)
{
    // An empty, missing or non-JPEG path is skipped and leaves the image as it is.
    if (path.isEmpty() || !QFileInfo::exists(path) || !IsJpegFile(path))
        return PictureResult::Skipped;
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        if (error)
            *error = reader.errorString();
        return PictureResult::Failed;
    }
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(image.rect(), picture);
    return PictureResult::Painted;
}

void PaintFieldDrawing(QImage &image, const FieldDrawing &drawing, const FieldFont &font, double tpp,
                       const std::function<void(const QString &)> &pictureFailed)
{
    std::optional<QPainter> p;
    double fontSize = -1;
    std::optional<QFontMetricsF> fm;
    for (const FieldDrawStep &step : drawing.steps) {
        if (const auto *pic = std::get_if<DrawPictureStep>(&step)) {
            // The painter is closed before a picture step, which paints the image with its own
            // painter. The next step opens a new painter, so later steps land on top of the
            // picture.
            p.reset();
            QString error;
            if (PaintPictureStretched(image, pic->path, &error) == PictureResult::Failed && pictureFailed)
                pictureFailed(error);
            continue;
        }
        if (!p)
            p.emplace(&image);
        if (const auto *t = std::get_if<DrawTextStep>(&step)) {
            // The font and metrics are rebuilt only when the point size changes between text
            // steps.
            if (t->pointSize != fontSize || !fm) {
                fontSize = t->pointSize;
                const QFont f = FieldQFont(font, fontSize);
                p->setFont(f);
                fm.emplace(f, &image);
            }
            p->setPen(t->colour);
            // Text steps give a top-left corner; adding the ascent turns it into the baseline that
            // drawText expects.
            p->drawText(QPointF(ToPixels(Twips(t->at.x()), tpp), ToPixels(Twips(t->at.y()), tpp) + fm->ascent()),
                        t->text);
        } else if (const auto *l = std::get_if<DrawLineStep>(&step)) {
            // A pen width of 0 draws one-pixel cosmetic lines at any scale.
            p->setPen(QPen(l->colour, 0, l->style));
            p->drawLine(QPoint(ToPixels(Twips(l->line.x1()), tpp), ToPixels(Twips(l->line.y1()), tpp)),
                        QPoint(ToPixels(Twips(l->line.x2()), tpp), ToPixels(Twips(l->line.y2()), tpp)));
        }
    }
}

} // namespace rz
