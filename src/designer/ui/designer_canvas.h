#pragma once
// The designer's canvas: the field boxes (Picture1) and their twin labels (Label1) on the paper,
// the rubber band (Label4), the field menu LMSJMAIN and the paper menu LMSJPIC3, the quick and
// the full redraw of the boxes, the font and picture choice of a field, and the field commands.
// It turns the boxes' and the paper's mouse events into the calls of canvas_logic.h and
// field_editing.h; the document and the shared state are the designer window's.
#include "designer/canvas_logic.h"
#include "designer/designer_link.h"
#include "designer/field_drawing.h"
#include "designer/field_editing.h"
#include "designer/template_store.h"

#include <QMap>
#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace rz {

class DesignerPaperWidget;
class FieldBox;

class DesignerCanvas : public QObject {
    Q_OBJECT
public:
    // `view` is the designer window (document, state, Timer1); `menuOwner` parents the menus.
    DesignerCanvas(DesignerStoreView &view, DesignerPaperWidget *paper, QWidget *menuOwner);

    // Where the magnet check box (Check2) is read.
    std::function<bool()> magnetOn = [] { return true; };
    // Shows a pop-up menu at a screen point and returns when it has closed.
    std::function<void(QMenu *, const QPoint &)> popupMenu;

    // A box and a label for every field of the document, none for others; boxes are placed at
    // their fields' twips and keep their images.
    void syncBoxes();
    FieldBox *box(int id) const { return boxes_.value(id); }
    QLabel *label(int id) const { return labels_.value(id); }
    QLabel *rubberBand() const { return band_; }
    QMenu *fieldMenu() const { return fieldMenu_; }
    QMenu *paperMenu() const { return paperMenu_; }
    const FieldPressState &pressState() const { return press_; }
    // What the field dialogs need of the designer (document, state, redraw, paper frame).
    DesignerLink link();

    // The full redraw of every box (the tick of Timer1).
    void redrawAllFields();
    // The quick redraw of one box while it is dragged or resized.
    void redrawDesignerField(int id);

    void showFieldFontDialog(int id);
    void paintDesignerPictureField(int id, const QString &path);

    // Field commands; each asks for the deferred redraw where it changes what is shown.
    void addField();                // LMSJADD, toolbar 0
    void copySelectedFields();      // LMFZXZ
    void deleteFields();            // LMSJDEL
    void align(FieldAlignment how); // LMZZDQ … LMGDXD, toolbar 6 to 11
    void runToolbar(int index);

    // Mouse events of a field box and of the paper (buttons and modifiers as bit sets, twips).
    void fieldPressed(int id, int button, int modifiers, QPointF at);
    void fieldMoved(int id, int buttons, int modifiers, QPointF at);
    void fieldReleased(int id, int button, int modifiers, QPointF at);
    void fieldClicked(int id);
    void fieldDoubleClicked(int id);
    void paperPressed(int buttons, QPointF at);
    void paperMoved(int buttons, QPointF at);
    void paperReleased(int button, QPointF at);

signals:
    // Formula-pick mode took field `id` as an operand (lastPickedOperandId is set, formulaPickClickAllowed still on):
    // the formula editor appends it now.
    void formulaOperandPicked(int id, const QString &kind);
    // Field-menu items whose dialogs live elsewhere; menuFieldId names the field. The properties
    // and fine-tuning dialogs open from here; the formula editor is opened by whoever listens.
    void fieldPropertiesRequested(); // 字段定义
    void formulaEditorRequested();   // 关联公式, after formulaPickMode was switched on
    void positionTuningRequested();  // 位置微调
    // Paper-menu items of the window's background commands.
    void backgroundPictureRequested(); // 选择背景图片
    void backgroundRemovalRequested(); // 删除背景图片
    void backgroundColourRequested();  // 选择背景颜色

private:
    TemplateDocument &doc() { return view_.document(); }
    DesignerState &state() { return view_.designerState(); }
    Twips paperWidth() const;
    Twips paperHeight() const;
    void buildMenus(QWidget *owner);
    FieldBox *ensureBox(int id);
    void removeBox(int id);
    void drawBox(int id, FieldRedraw redraw);
    void showMenu(QMenu *menu);
    void placeLabel(int id);

    DesignerStoreView &view_;
    DesignerPaperWidget *paper_;
    QMap<int, FieldBox *> boxes_;
    QMap<int, QLabel *> labels_;
    QLabel *band_ = nullptr;
    FieldPressState press_;
    QMenu *fieldMenu_ = nullptr;
    QMenu *paperMenu_ = nullptr;
    QMap<QString, QAction *> actions_;
};

} // namespace rz
