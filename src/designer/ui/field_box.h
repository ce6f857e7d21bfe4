#pragma once
// One field box on the designer's paper (Picture1(i)). It shows its persistent image, which the
// canvas's redraws fill with the paper beneath the box and the field's sample, and it turns the
// mouse into the canvas's events: press, move, release, click and double-click, with the pointer
// in twips inside the box.
#include "document/template_model.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

namespace rz {

class DesignerPaperWidget;

// What the last redraw showed in the box.
struct FieldBoxLook {
    QString sample;      // the first text drawn ("" for none)
    QColor colour;       // the frame's state colour
    bool dotted = false; // quick redraw (dotted frame) or full redraw (dash-dot-dot)
};

// Button and modifier bit sets of the canvas: buttons 1 left, 2 right, 4 middle; modifiers
// 1 Shift, 2 Ctrl, 4 Alt.
int MouseButtonBits(Qt::MouseButtons buttons);
int ModifierBits(Qt::KeyboardModifiers modifiers);

class FieldBox : public QWidget {
    Q_OBJECT
public:
    FieldBox(int id, DesignerPaperWidget *paper);
    int index() const { return id_; }

    // Places the box at the field's twips (pixels derived from the paper's scale).
    void place(const TemplateField &field);
    // The persistent image, shown until the next redraw replaces it.
    void setImage(const QImage &image, const FieldBoxLook &look);
    const QImage &image() const { return image_; }
    const FieldBoxLook &look() const { return look_; }

signals:
    // buttons / button and modifiers as bit sets; positions in twips inside the box.
    void mousePressed(int index, int button, int modifiers, QPointF twips);
    void mouseMoved(int index, int buttons, int modifiers, QPointF twips);
    void mouseReleased(int index, int button, int modifiers, QPointF twips);
    // A left press and release on the box (not the release that ends a double-click).
    void clicked(int index);
    void doubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    double tpp() const;

    int id_;
    DesignerPaperWidget *paper_;
    QImage image_;
    FieldBoxLook look_;
    bool releaseEndsDoubleClick_ = false;
};

} // namespace rz
