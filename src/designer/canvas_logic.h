#pragma once
// What the designer's canvas decides when the mouse works on the field boxes and on the paper:
// the click selection, dragging alone or as a group, the magnet, resizing at the box edges and
// the rubber band. Everything is in twips, inside the box or the paper that got the event.
// Buttons and modifiers are bit sets as the mouse handlers see them (buttons: 1 left, 2 right;
// modifiers: 1 Shift, 2 Ctrl, 4 Alt); "left alone" is the value 1 exactly, "Ctrl alone" 2.
#include "designer/designer_state.h"
#include "document/template_model.h"

#include <QList>
#include <QRectF>

namespace rz {

inline constexpr Twips FieldEdgeZone(80);     // the resize zone along the right and bottom edges
inline constexpr Twips FieldMinimumSize(180); // the smallest width or height a resize leaves
inline constexpr Twips MagnetReach(80);

namespace mouse {
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int MiddleButton = 4;
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
} // namespace mouse

// Press state of the canvas, kept from one press on a field box to the next.
struct FieldPressState {
    Twips FieldPressX, FieldPressY;      // pointer inside the box: reference of drag and resize
    Twips FieldPressLeft, FieldPressTop; // the box's place at the press
    bool ResizeRight = false, ResizeBottom = false;
    Twips FieldClickX, FieldClickY; // kept for the click test; only recorded when x > 0
};

// Pointer over a box, from the position inside it.
enum class FieldPointer { Move, SizeWE, SizeNS, SizeNWSE };
FieldPointer FieldPointerAt(Twips width, Twips height, Twips x, Twips y);

// Press on box `id`. Returns false (and changes nothing) in formula-pick mode or for an unknown
// id; true when the press was taken and the box is to be raised over every other field.
bool PressOnField(const TemplateDocument &doc, const DesignerState &st, FieldPressState &press, int id, Twips x,
                  Twips y);

// Move over box `id` with `buttons` held: drag (left alone), then width and height resize.
// Returns the ids that moved or changed size, in the order they did; each gets the quick redraw.
QList<int> MoveOverField(TemplateDocument &doc, const DesignerState &st, FieldPressState &press, int id, int buttons,
                         Twips x, Twips y, bool magnet, Twips paperWidth, Twips paperHeight);

// Keeps a box on the paper: top, bottom, left, right in that order, the size unchanged. A box
// larger than the paper ends on the right or bottom edge with a negative Left or Top.
void ClampBoxToPaper(Twips &left, Twips &top, TwipsSize box, TwipsSize paper);
void ClampFieldToPaper(TemplateField &field, Twips paperWidth, Twips paperHeight);

// Makes the edges of field `draggedId` meet those of neighbours within MagnetReach. Neighbours
// are visited in ascending id; the first snap of each direction wins unless a later one moves
// the field further the same way.
void ApplyMagnet(TemplateDocument &doc, int draggedId);

enum class FieldRelease {
    Ignored, // formula-pick mode: no redraw either
    Redraw,
    FieldMenu, // menuFieldId set: open the field menu, then redraw
};
// Release of `button` on box `id` with `modifiers`. A left-alone release that did not move the
// box and sits on the press point flips the field's selection; without Ctrl alone it also
// clears every other selection.
FieldRelease ReleaseOnField(const TemplateDocument &doc, DesignerState &st, FieldPressState &press, int id, int button,
                            int modifiers, Twips x, Twips y);

// The click that follows a release: in formula-pick mode it picks `id` as an operand when the
// editor allows one and `id` is not the field being edited. Sets lastPickedOperandId; the caller passes the
// operand to the formula editor, clears formulaPickClickAllowed and redraws.
bool FormulaPickAccepts(const DesignerState &st, int id);

// The rubber band while the pointer moves over the paper: shown only when the last press on the
// paper lies at x > 0 and y > 0 and the left button alone is held.
struct RubberBand {
    bool visible = false;
    QRectF rect; // twips
};
RubberBand RubberBandAt(const DesignerState &st, int buttons, Twips x, Twips y);

// Release on the paper at (x, y): when both differ from the press point, the fields strictly
// inside the rectangle become the selection. Returns whether the selection was replaced.
bool SelectFieldsInBand(const TemplateDocument &doc, DesignerState &st, Twips x, Twips y);

// Check marks and enabled states of the field menu, set just before it opens for `id`.
struct FieldMenuState {
    bool underlineChecked = false;
    bool strikethroughChecked = false;
    bool formulaEnabled = false;   // 关联公式
    bool pictureEnabled = false;   // 选择图片, 删除图片
    bool alignmentEnabled = false; // the four alignments and the two equal sizes
};
FieldMenuState FieldMenuStateFor(const TemplateDocument &doc, const DesignerState &st, int id);

} // namespace rz
