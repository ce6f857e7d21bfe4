#pragma once
// Paints a planned field drawing into a box's persistent image: the paper's pixels beneath the
// box, then the steps of the plan converted from twips to pixels. Text is measured the same way
// it is painted, in the field's font at the screen's resolution.
#include "designer/field_drawing.h"
#include "platform/pixels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <functional>

namespace rz {

// The field's font at a point size (size 0 or less keeps 10.5, so a broken file still shows text).
QFont FieldQFont(const FieldFont &font, double pointSize);

// Measures in the field's font on a device of `twipsPerPixel` (15 at 96 dpi); results in twips.
class FontSampleMetrics : public SampleMetrics {
public:
    FontSampleMetrics(const FieldFont &font, double twipsPerPixel);
    double textWidth(const QString &text, double pointSize) const override;
    double textHeight(const QString &text, double pointSize) const override;

private:
    const QFontMetricsF &metrics(double pointSize) const;

    FieldFont font_;
    double tpp_;
    mutable QHash<double, QFontMetricsF> cache_;
};

// An image of the box's pixel size whose resolution matches the screen's.
QImage NewBoxImage(const QSize &pixels, double twipsPerPixel);

// Fills `image` with the paper under a box whose top-left corner lies at `boxPixel` on the
// paper: the paper colour, then the paper's persistent drawing (background picture, grid).
void LayPaperUnderBox(QImage &image, const QPoint &boxPixel, const QColor &paperColour, const QImage &paperDrawing);

// Paints the steps of `drawing` over the image. Pictures that are missing or no JPEG are skipped;
// a picture that fails to load calls `pictureFailed` with the reader's message.
void PaintFieldDrawing(QImage &image, const FieldDrawing &drawing, const FieldFont &font, double twipsPerPixel,
                       const std::function<void(const QString &)> &pictureFailed = {});

// Paints a JPEG file stretched over the whole image (cleared first). A missing file or one that
// is no JPEG is skipped without touching the image; a load failure leaves the reader's message
// in `error`.
enum class PictureResult { Skipped, Painted, Failed };
PictureResult PaintPictureStretched(QImage &image, const QString &path, QString *error = nullptr);

} // namespace rz
