/*
 * Draws one template field as a child widget of the designer paper and turns mouse input on it
 * into twips. FullRedrawLook derives the text, colour and picture a box shows from the field and
 * its selection. showField places the box by dividing the field's twips by the paper's twips per
 * pixel, then stores the look. paintEvent draws the picture, the text and the frame from that
 * stored look alone. Mouse events are re-emitted with the box's index and the position scaled back
 * to twips, so listeners work in document units.
 */
#include "template/ui/field_box.h"

#include "platform/install_settings.h"
#include "shared/product.h"
#include "template/field_kinds.h"
#include "template/ui/designer_paper_widget.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace rz {

FieldBoxLook FullRedrawLook(const TemplateField &field, bool selected, const QString &picturePath)
{
    FieldBoxLook look;
    const FieldKindInfo *kind = FindFieldKind(field.LB);
    const QString index = QString::number(field.id);
    // A kind missing from the kind table falls back to the kind-and-index sample.
    const DesignerSample sample = kind ? kind->sample : DesignerSample::KindAndIndex;
    switch (sample) {
    case DesignerSample::AuthorTitle:
        look.sample = GetProductTitle();
        look.subSample = InstallSettings::makerWebAddress();
        look.authorTitle = true;
        break;
    case DesignerSample::Nothing:
        break;
    case DesignerSample::TickOption:
        // For example, field 7 of a tick kind shows "□勾选项_7".
        look.sample = QStringLiteral("□勾选项_") + index;
        break;
    default:
        // The kind text and the index, joined by '_'. For example, index 3 of kind "X" gives
        // "X_3".
        look.sample = field.LB + QLatin1Char('_') + index;
        break;
    }
    // Blue means no formula and green means a formula. Selection overrides both with cyan.
    look.colour = field.Formula.isEmpty() ? QColor(0, 0, 255) : QColor(0, 255, 0);
    if (selected)
        look.colour = QColor(0, 255, 255);
    // Only picture fields keep the passed path; other kinds ignore it.
    if (field.LB == kinds::Picture)
        look.picturePath = picturePath;
    return look;
}

FieldBox::FieldBox(int id, DesignerPaper *paper) : QWidget(paper), id_(id), paper_(paper)
{
    // The index in the object name and property lets other parts find a box by field id.
    setObjectName(QStringLiteral("Picture1_") + QString::number(id));
    setProperty("index", id);
    // No system background, so the paper's drawing shows through the box.
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

double FieldBox::tpp() const
{
    return paper_->twipsPerPixel();
}

void FieldBox::showField(const TemplateField &field, const FieldBoxLook &look)
{
    const double t = tpp();
    // With 15 twips per pixel, PX 1500 gives x 100, while WH 7 rounds to 0 and is raised to the
    // one-pixel minimum.
    setGeometry(static_cast<int>(std::lround(field.PX / t)), static_cast<int>(std::lround(field.PY / t)),
                std::max(1, static_cast<int>(std::lround(field.WH / t))),
                std::max(1, static_cast<int>(std::lround(field.HT / t))));
    font_ = QFont(field.font.name);
    // A size of zero or less falls back to 10.5 pt.
    font_.setPointSizeF(field.font.size > 0 ? field.font.size : 10.5);
    font_.setBold(field.font.bold);
    font_.setItalic(field.font.italic);
    font_.setUnderline(field.font.underline);
    font_.setStrikeOut(field.font.strikethrough);
    setToolTip(field.LB);
    look_ = look;
    show();
    update();
}

void FieldBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The picture is read from disk on every paint. A missing or unreadable file leaves the box
    // transparent under the text.
    if (!look_.picturePath.isEmpty() && QFileInfo::exists(look_.picturePath)) {
        QImageReader reader(look_.picturePath);
        const QImage img = reader.read();
        if (!img.isNull())
            p.drawImage(rect(), img);
    }
    p.setPen(look_.colour);
    if (look_.authorTitle) {
        QFont small = font_;
        small.setPointSizeF(5.5);
        p.setFont(small);
        // Both lines start at their font's ascent. The address sits one title-line height below
        // the title.
        const int h = QFontMetrics(small).height();
        p.drawText(QPoint(0, QFontMetrics(small).ascent()), look_.sample);
        QFont web = font_;
        web.setPointSizeF(8.5);
        p.setFont(web);
        p.drawText(QPoint(0, h + QFontMetrics(web).ascent()), look_.subSample);
    } else {
        p.setFont(font_);
        p.drawText(QPoint(0, QFontMetrics(font_).ascent()), look_.sample);
    }
    QPen frame(look_.colour, 1, look_.dotted ? Qt::DotLine : Qt::DashDotDotLine);
    p.setPen(frame);
    // Shrunk by one pixel, so the right and bottom frame lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FieldBox::mousePressEvent(QMouseEvent *e)
{
    // The position is local to the box, so the twips are offsets from the box's top-left corner,
    // not from the paper's.
    emit mousePressed(id_, e->buttons(), e->modifiers(), e->position() * tpp());
}

void FieldBox::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMoved(id_, e->buttons(), e->modifiers(), e->position() * tpp());
}

void FieldBox::mouseReleaseEvent(QMouseEvent *e)
{
    // A release reports the single button that changed, while press and move report all buttons
    // held.
    emit mouseReleased(id_, e->button(), e->modifiers(), e->position() * tpp());
}

void FieldBox::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked(id_);
}

} // namespace rz
