/*
 * Pure functions that turn mouse events on field boxes and on the paper into new field places and
 * sizes in the TemplateDocument and a new selection in DesignerState; none of them draws. One
 * gesture on a box runs PressOnField, then MoveOverField for each move, then ReleaseOnField: the
 * press stores the reference point and resize flags in FieldPressState, the moves read and advance
 * them, and the release clears the flags and decides selection or menu. Paper gestures read the
 * press point kept in DesignerState for RubberBandAt and SelectFieldsInBand.
 */
#include "designer/canvas_logic.h"

#include "document/field_kinds.h"

#include <cmath>

namespace rz {
namespace {

// |distance| <= reach, as the magnet measures it.
bool within(Twips distance, Twips reach) { return std::abs(distance.value()) <= reach.value(); }

} // namespace

FieldPointer FieldPointerAt(Twips width, Twips height, Twips x, Twips y)
{
    // All four tests are strict, so a point exactly on the zone's inner line is in neither zone;
    // with width 1000 and x 920, right and notRight are both false and the result is Move.
    const bool right = x > width - FieldEdgeZone;
    const bool bottom = y > height - FieldEdgeZone;
    const bool notRight = x < width - FieldEdgeZone;
    const bool notBottom = y < height - FieldEdgeZone;
    if (right && notBottom)
        return FieldPointer::SizeWE;
    if (notRight && bottom)
        return FieldPointer::SizeNS;
    if (right && bottom)
        return FieldPointer::SizeNWSE;
    return FieldPointer::Move;
}

bool PressOnField(const TemplateDocument &doc, const DesignerState &st, FieldPressState &press, int id, Twips x,
                  Twips y)
{
    // In formula-pick mode presses go to operand picking, so no reference point or resize flag is
    // recorded.
    if (st.formulaPickMode)
        return false;
    const TemplateField *f = doc.find(id);
    if (!f)
        return false;
    // The box's place at the press lets the release tell a click from a drag.
    press.FieldPressLeft = f->PX;
    press.FieldPressTop = f->PY;
    press.FieldPressX = x;
    // Example: a box 1000 wide pressed at x 950 (> 920) arms the width resize; only the release
    // clears these flags.
    if (x > f->WH - FieldEdgeZone)
        press.ResizeRight = true;
    press.FieldPressY = y;
    if (y > f->HT - FieldEdgeZone)
        press.ResizeBottom = true;
    // A press at x 0 keeps the click point of an earlier press, and the release's click test
    // compares against that.
    if (x > Twips(0)) {
        press.FieldClickX = x;
        press.FieldClickY = y;
    }
    return true;
}

// Example: paper 1000 wide, box 1200, left 50: the right-edge check runs last and sets left to
// -200.
void ClampBoxToPaper(Twips &left, Twips &top, TwipsSize box, TwipsSize paper)
{
    if (top < Twips(0))
        top = Twips(0);
    if (top + box.height > paper.height)
        top = paper.height - box.height;
    if (left < Twips(0))
        left = Twips(0);
    if (left + box.width > paper.width)
        left = paper.width - box.width;
}

void ClampFieldToPaper(TemplateField &f, Twips paperWidth, Twips paperHeight)
{
    ClampBoxToPaper(f.PX, f.PY, {f.WH, f.HT}, {paperWidth, paperHeight});
}

void ApplyMagnet(TemplateDocument &doc, int draggedId)
{
    TemplateField *a = doc.find(draggedId);
    if (!a)
        return;
    bool horizontalDone = false;
    bool verticalDone = false;
    for (auto it = doc.fields.cbegin(); it != doc.fields.cend(); ++it) {
        if (it.key() == draggedId)
            continue;
        const TemplateField &b = it.value();
        // Inclusive overlap tests, so boxes that only touch still count as sharing rows or
        // columns.
        const bool columns = b.PX + b.WH >= a->PX && a->PX + a->WH >= b.PX;
        const bool rows = b.PY + b.HT >= a->PY && a->PY + a->HT >= b.PY;
        // Example: a at PX 1000, WH 500, b at PX 1560: the gap 60 is within 80, so a moves to 1060
        // and its right edge meets b's left edge.
        if (rows && within(b.PX - (a->PX + a->WH), MagnetReach)) {
            const Twips target = b.PX - a->WH;
            if (!horizontalDone || target < a->PX)
                a->PX = target;
            horizontalDone = true;
        }
        // Both horizontal snaps share one flag, so a left-edge snap can replace a right-edge snap.
        if (rows && within(b.PX + b.WH - a->PX, MagnetReach)) {
            const Twips target = b.PX + b.WH;
            if (!horizontalDone || target > a->PX)
                a->PX = target;
            horizontalDone = true;
        }
        if (columns && within(b.PY - (a->PY + a->HT), MagnetReach)) {
            const Twips target = b.PY - a->HT;
            if (!verticalDone || target < a->PY)
                a->PY = target;
            verticalDone = true;
        }
        if (columns && within(b.PY + b.HT - a->PY, MagnetReach)) {
            const Twips target = b.PY + b.HT;
            if (!verticalDone || target > a->PY)
                a->PY = target;
            verticalDone = true;
        }
    }
}

QList<int> MoveOverField(TemplateDocument &doc, const DesignerState &st, FieldPressState &press, int id, int buttons,
                         Twips x, Twips y, bool magnet, Twips paperWidth, Twips paperHeight)
{
    QList<int> changed;
    if (st.formulaPickMode)
        return changed;
    TemplateField *f = doc.find(id);
    if (!f)
        return changed;

    // With a resize armed at the press, movement resizes instead of dragging.
    if (buttons == mouse::LeftButton && !press.ResizeRight && !press.ResizeBottom) {
        // The offset is taken from the press point, since x is measured inside the box and the box
        // moves with the pointer.
        const Twips dx = x - press.FieldPressX;
        const Twips dy = y - press.FieldPressY;
        // A selected box drags the whole selection without the magnet; an unselected box moves
        // alone and may snap.
        if (st.selectedFieldIds.contains(id)) {
            for (auto it = doc.fields.begin(); it != doc.fields.end(); ++it) {
                if (!st.selectedFieldIds.contains(it.key()))
                    continue;
                TemplateField &g = it.value();
                g.PX += dx;
                g.PY += dy;
                // Each member is clamped on its own, so at the paper's edge the group's members
                // can shift relative to each other.
                ClampFieldToPaper(g, paperWidth, paperHeight);
                changed << it.key();
            }
        } else {
            f->PX += dx;
            f->PY += dy;
            // The magnet runs before the clamp, so the paper's edge wins over a snap.
            if (magnet)
                ApplyMagnet(doc, id);
            ClampFieldToPaper(*f, paperWidth, paperHeight);
            changed << id;
        }
    }

    if (press.ResizeRight) {
        // Example: WH 1000, reference 980, x 1030: width becomes 1050 and the reference moves to
        // 1030, so the next move adds only new travel.
        const Twips width = f->WH + x - press.FieldPressX;
        if (width >= FieldMinimumSize) {
            f->WH = width;
            press.FieldPressX = x;
        } else {
            // The reference stays put here, so the box grows again only after the pointer passes
            // it.
            f->WH = FieldMinimumSize;
        }
        // Both resizes may run in one move; the check keeps the id listed once.
        if (!changed.contains(id))
            changed << id;
    }
    if (press.ResizeBottom) {
        const Twips height = f->HT + y - press.FieldPressY;
        if (height >= FieldMinimumSize) {
            f->HT = height;
            press.FieldPressY = y;
        } else {
            f->HT = FieldMinimumSize;
        }
        if (!changed.contains(id))
            changed << id;
    }
    return changed;
}

FieldRelease ReleaseOnField(const TemplateDocument &doc, DesignerState &st, FieldPressState &press, int id, int button,
                            int modifiers, Twips x, Twips y)
{
    if (st.formulaPickMode)
        return FieldRelease::Ignored;
    // Cleared before the lookup so even an unknown id ends any resize.
    press.ResizeRight = false;
    press.ResizeBottom = false;
    const TemplateField *f = doc.find(id);
    if (!f)
        return FieldRelease::Redraw;

    if (button == mouse::LeftButton && f->PX == press.FieldPressLeft && f->PY == press.FieldPressTop
        && x == press.FieldClickX && y == press.FieldClickY) {
        const bool wasSelected = st.selectedFieldIds.contains(id);
        // Only Ctrl alone keeps the other selections; Ctrl with Shift clears them.
        if (modifiers != mouse::Ctrl)
            st.selectedFieldIds.clear();
        // Taken before the clear, so a plain click on a selected field leaves the selection empty.
        if (wasSelected)
            st.selectedFieldIds.remove(id);
        else
            st.selectedFieldIds.insert(id);
    }
    if (button == mouse::RightButton) {
        st.menuFieldId = id;
        return FieldRelease::FieldMenu;
    }
    return FieldRelease::Redraw;
}

bool FormulaPickAccepts(const DesignerState &st, int id)
{
    // The field whose menu opened cannot be picked as its own operand.
    return st.formulaPickMode && st.formulaPickClickAllowed && id != st.menuFieldId;
}

RubberBand RubberBandAt(const DesignerState &st, int buttons, Twips x, Twips y)
{
    RubberBand band;
    // A paper press at x 0 or y 0 never shows a band.
    if (!(st.paperPressX > Twips(0) && st.paperPressY > Twips(0) && buttons == mouse::LeftButton))
        return band;
    band.visible = true;
    Twips left, width, top, height;
    // Example: press at (500, 400), pointer at (200, 600): left 200, width 300, top 400, height
    // 200.
    if (st.paperPressX >= x) {
        left = x;
        width = st.paperPressX - x;
    } else {
        left = st.paperPressX;
        width = x - st.paperPressX;
    }
    if (st.paperPressY >= y) {
        top = y;
        height = st.paperPressY - y;
    } else {
        top = st.paperPressY;
        height = y - st.paperPressY;
    }
    band.rect = QRectF(left.value(), top.value(), width.value(), height.value());
    return band;
}

bool SelectFieldsInBand(const TemplateDocument &doc, DesignerState &st, Twips x, Twips y)
{
    // A band of zero width or height keeps the current selection.
    if (x == st.paperPressX || y == st.paperPressY)
        return false;
    const Twips left = std::min(x, st.paperPressX);
    const Twips right = std::max(x, st.paperPressX);
    const Twips top = std::min(y, st.paperPressY);
    const Twips bottom = std::max(y, st.paperPressY);
    st.selectedFieldIds.clear();
    for (auto it = doc.fields.cbegin(); it != doc.fields.cend(); ++it) {
        const TemplateField &f = it.value();
        // Strict comparisons: a field touching the band's edge is left out.
        if (f.PX > left && f.PX + f.WH < right && f.PY > top && f.PY + f.HT < bottom)
            st.selectedFieldIds.insert(it.key());
    }
    return true;
}

FieldMenuState FieldMenuStateFor(const TemplateDocument &doc, const DesignerState &st, int id)
{
    FieldMenuState m;
    const TemplateField *f = doc.find(id);
    // An unknown id leaves every check and enable false.
    if (!f)
        return m;
    m.underlineChecked = f->font.underline;
    m.strikethroughChecked = f->font.strikethrough;
    m.formulaEnabled = f->kind().takesFormula();
    m.pictureEnabled = f->kind() == FieldKindId::Picture;
    // Alignment needs the field to be in the selection it would align.
    m.alignmentEnabled = st.selectedFieldIds.contains(id);
    return m;
}

} // namespace rz
