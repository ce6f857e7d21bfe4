#pragma once
// The designer's paper (Picture3): a sheet of the document's size in twips with a persistent
// drawing (background picture and grid lines) under the field boxes. Geometry is kept in
// twips as set; pixels are only derived from it.
#include "designer/designer_paper.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

namespace rz {

// Twips per screen pixel of a widget's screen (15 at 96 dpi).
double TwipsPerPixel(const QWidget *w);

class DesignerPaperWidget : public QWidget {
    Q_OBJECT
public:
    explicit DesignerPaperWidget(QWidget *parent = nullptr);

    double twipsPerPixel() const { return TwipsPerPixel(this); }
    int toPixels(double twips) const;
    double toTwips(double pixels) const { return pixels * twipsPerPixel(); }

    // Width/Height and Left/Top (in the parent frame) in twips.
    void setSizeTwips(double width, double height);
    double widthTwips() const { return width_; }
    double heightTwips() const { return height_; }
    void setLeftTwips(double left);
    void setTopTwips(double top);
    double leftTwips() const { return left_; }
    double topTwips() const { return top_; }

    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor &c);

    // The persistent drawing: cleared, painted with a picture stretched over the whole paper,
    // or given grid lines in a colour.
    void clearDrawing();
    void paintStretched(const QImage &picture);
    void drawGrid(const GridLines &lines, const QColor &colour);
    const QImage &drawing() const { return drawing_; }
    bool hasPicture() const { return hasPicture_; }
    // The grid drawn last since the drawing was cleared (empty when none).
    const GridLines &gridDrawn() const { return grid_; }

signals:
    void doubleClicked();
    void mousePressed(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPointF twips);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPointF twips);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF twips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void updatePixelGeometry();
    void ensureDrawingSize();

    double width_ = 0, height_ = 0, left_ = 0, top_ = 0;
    QColor backColor_;
    QImage drawing_;
    bool hasPicture_ = false;
    GridLines grid_;
};

} // namespace rz
