#pragma once
// One field box on the designer's paper (Picture1(i)), placed from the field's twips. It lets
// the paper's drawing show through and draws the field's frame and sample over it.
#include "template/template_model.h"

#include <QPointF>
#include <QWidget>

namespace rz {

class DesignerPaper;

// How a box looks after a redraw.
struct FieldBoxLook {
    QString sample;       // text drawn at the top-left
    QString subSample;    // the author field's web address under its title
    bool authorTitle = false; // title in 5.5 pt over the address in 8.5 pt
    QColor colour;        // frame and text colour
    bool dotted = false;  // dotted frame while dragging; dash-dot-dot otherwise
    QString picturePath;  // a picture stretched over the box ("" for none)
};

// The look of a field in the full redraw: kind and index as sample text, the product title for
// the author field, blue frame, green with a formula, cyan when selected.
FieldBoxLook FullRedrawLook(const TemplateField &field, bool selected, const QString &picturePath);

class FieldBox : public QWidget {
    Q_OBJECT
public:
    FieldBox(int id, DesignerPaper *paper);
    int index() const { return id_; }

    // Places the box at the field's twips and repaints it with the look.
    void showField(const TemplateField &field, const FieldBoxLook &look);
    const FieldBoxLook &look() const { return look_; }

signals:
    void mousePressed(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPointF twips);
    void mouseMoved(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPointF twips);
    void mouseReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF twips);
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
    DesignerPaper *paper_;
    FieldBoxLook look_;
    QFont font_;
};

} // namespace rz
