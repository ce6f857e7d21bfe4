/*
 * Each field on the paper gets one of these child widgets, placed and sized from the field's twips
 * through the paper's twips-per-pixel scale. It paints the image the canvas last handed in and
 * fills any area that image does not cover with the paper colour. Qt mouse events are passed on as
 * signals carrying the field index, bit sets for the buttons and modifiers, and the pointer in
 * twips. A flag set by a left double-click stops the release that follows from also counting as a
 * click.
 */
#include "designer/ui/field_box.h"

#include "designer/field_painting.h"
#include "designer/ui/designer_paper_widget.h"

#include <QMouseEvent>
#include <QPointer>
#include <QPainter>

namespace rz {

// Press and release pass the one button that changed, while move passes every button held, so here
// a left and middle drag gives 1 | 4 = 5.
int MouseButtonBits(Qt::MouseButtons buttons)
{
    int bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= 1;
    if (buttons & Qt::RightButton)
        bits |= 2;
    if (buttons & Qt::MiddleButton)
        bits |= 4;
    return bits;
}

// Shift with Ctrl gives 1 | 2 = 3.
int ModifierBits(Qt::KeyboardModifiers modifiers)
{
    int bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 1;
    if (modifiers & Qt::ControlModifier)
        bits |= 2;
    if (modifiers & Qt::AltModifier)
        bits |= 4;
    return bits;
}

FieldBox::FieldBox(int id, DesignerPaperWidget *paper) : QWidget(paper), id_(id), paper_(paper)
{
    setObjectName(QStringLiteral("Picture1_") + QString::number(id));
    setProperty("index", id);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

double FieldBox::tpp() const { return paper_->twipsPerPixel(); }

void FieldBox::place(const TemplateField &field)
{
    const double t = tpp();
    // A field with zero or tiny width or height still gets a box at least one pixel wide and high,
    // so it stays visible and clickable.
    setGeometry(ToPixels(field.PX, t), ToPixels(field.PY, t), std::max(1, ToPixels(field.WH, t)),
                std::max(1, ToPixels(field.HT, t)));
    setToolTip(field.LB.text());
}

void FieldBox::setImage(const QImage &image, const FieldBoxLook &look)
{
    image_ = image;
    look_ = look;
    update();
}

void FieldBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Before the first setImage the box shows only the paper colour. WA_OpaquePaintEvent means
    // nothing behind the box is drawn first, so every pixel must be painted here.
    if (image_.isNull()) {
        p.fillRect(rect(), paper_->backColor());
        return;
    }
    p.drawImage(QPoint(0, 0), image_);
    // A box grown since its last redraw shows the paper colour beyond its old image.
    if (image_.width() < width())
        p.fillRect(QRect(image_.width(), 0, width() - image_.width(), height()), paper_->backColor());
    if (image_.height() < height())
        p.fillRect(QRect(0, image_.height(), width(), height() - image_.height()), paper_->backColor());
}

void FieldBox::mousePressEvent(QMouseEvent *e)
{
    releaseEndsDoubleClick_ = false;
    // Positions are scaled from pixels to twips inside the box; at 15 twips per pixel, pixel (10,
    // 4) is sent as (150, 60).
    emit mousePressed(id_, MouseButtonBits(e->button()), ModifierBits(e->modifiers()), e->position() * tpp());
}

void FieldBox::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMoved(id_, MouseButtonBits(e->buttons()), ModifierBits(e->modifiers()), e->position() * tpp());
}

void FieldBox::mouseReleaseEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    // A click needs the left button, a release still inside the box, and no double-click just
    // before it. The flag is cleared at once, so the next ordinary left press and release counts
    // again.
    const bool click = e->button() == Qt::LeftButton && !releaseEndsDoubleClick_ && rect().contains(pos.toPoint());
    releaseEndsDoubleClick_ = false;
    // The handlers may delete this box (a field deleted from its menu).
    QPointer<FieldBox> self(this);
    emit mouseReleased(id_, MouseButtonBits(e->button()), ModifierBits(e->modifiers()), pos * tpp());
    if (click && self)
        emit clicked(id_);
}

void FieldBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Only the left button double-clicks; for it the second press is no press of its own and
    // its release no click. Other buttons press again.
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    // The flag makes the release after this second press emit no clicked signal.
    releaseEndsDoubleClick_ = true;
    emit doubleClicked(id_);
}

} // namespace rz
