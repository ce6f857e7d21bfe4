/*
 * Keeps the designer paper's persistent drawing as an image of the sheet's pixel size and paints
 * it over the back colour on every paint; the sheet's mouse events leave as signals with positions
 * in twips. ensureDrawingSize runs on each sheet resize and before every clear and grid draw, so
 * the image follows the current twips size. clearDrawing also drops the picture flag and the
 * recorded grid, paintStretched always starts from a cleared drawing, and drawGrid adds its lines
 * over whatever is already drawn and records them as the grid drawn.
 */
#include "designer/ui/designer_paper_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace rz {

// The back colour starts at RGB 128, 128, 255 until setBackColor replaces it.
DesignerPaperWidget::DesignerPaperWidget(QWidget *parent) : PaperSheet(parent), backColor_(0x80, 0x80, 0xFF)
{
    setObjectName(QStringLiteral("Picture3"));
    // With tracking on, moves with no button held also reach mouseMoveEvent and are emitted.
    setMouseTracking(true);
}

void DesignerPaperWidget::sheetResized() { ensureDrawingSize(); }

void DesignerPaperWidget::setBackColor(const QColor &c)
{
    backColor_ = c;
    update();
}

void DesignerPaperWidget::ensureDrawingSize()
{
    // Each side is at least one pixel, so a sheet of zero twips still gets a usable image.
    const QSize px(std::max(1, toPixels(widthTwips())), std::max(1, toPixels(heightTwips())));
    // An unchanged size leaves the drawing untouched, so repeated resize calls cost nothing.
    if (drawing_.size() == px)
        return;
    // Like a picture box that keeps its drawing, a new size keeps what was drawn where it
    // still fits: a size change without a background leaves the grid standing.
    QImage resized(px, QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::transparent);
    if (!drawing_.isNull()) {
        QPainter p(&resized);
        p.drawImage(0, 0, drawing_);
    }
    drawing_ = resized;
    update();
}

void DesignerPaperWidget::clearDrawing()
{
    // Sizing first makes the cleared image match the current paper, even before the first resize.
    ensureDrawingSize();
    drawing_.fill(Qt::transparent);
    hasPicture_ = false;
    grid_ = GridLines();
    update();
}

void DesignerPaperWidget::paintStretched(const QImage &picture)
{
    // Clearing here also forgets the grid; paperRedrawWithGrid draws the grid again after the
    // picture.
    clearDrawing();
    QPainter p(&drawing_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the whole drawing, so its aspect ratio is not kept.
    p.drawImage(QRect(QPoint(0, 0), drawing_.size()), picture);
    hasPicture_ = true;
    update();
}

void DesignerPaperWidget::drawGrid(const GridLines &lines, const QColor &colour)
{
    ensureDrawingSize();
    QPainter p(&drawing_);
    p.setPen(QPen(colour, 1, Qt::SolidLine));
    const int w = toPixels(widthTwips()), h = toPixels(heightTwips());
    for (double y : lines.horizontal) {
        // Each line position is in twips and converted on its own; lines run across the full
        // paper.
        const int py = toPixels(Twips(y));
        p.drawLine(0, py, w, py);
    }
    for (double x : lines.vertical) {
        const int px = toPixels(Twips(x));
        p.drawLine(px, 0, px, h);
    }
    // The recorded grid is replaced, not merged, by the lines just drawn.
    grid_ = lines;
    update();
}

void DesignerPaperWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The back colour shows wherever the drawing is still transparent.
    p.fillRect(rect(), backColor_);
    p.drawImage(0, 0, drawing_);
}

void DesignerPaperWidget::mousePressEvent(QMouseEvent *e)
{
    // Press and move report all buttons held; release reports only the button that changed.
    emit mousePressed(e->buttons(), e->modifiers(), e->position() * twipsPerPixel());
}

void DesignerPaperWidget::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMoved(e->buttons(), e->modifiers(), e->position() * twipsPerPixel());
}

void DesignerPaperWidget::mouseReleaseEvent(QMouseEvent *e)
{
    emit mouseReleased(e->button(), e->modifiers(), e->position() * twipsPerPixel());
}

void DesignerPaperWidget::mouseDoubleClickEvent(QMouseEvent *) { emit doubleClicked(); }

} // namespace rz
