#pragma once
// The designer's paper (Picture3): a sheet of the document's size with a persistent drawing
// (background picture and grid lines) under the field boxes.
#include "designer/designer_paper.h"
#include "shared/ui/paper_frame.h"
#include "shared/ui/screen_twips.h"

#include <QColor>
#include <QImage>
#include <QPointF>

namespace rz {

class DesignerPaperWidget : public PaperSheet {
    Q_OBJECT
public:
    explicit DesignerPaperWidget(QWidget *parent = nullptr);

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
    void sheetResized() override;

private:
    void ensureDrawingSize();

    QColor backColor_;
    QImage drawing_;
    bool hasPicture_ = false;
    GridLines grid_;
};

} // namespace rz
