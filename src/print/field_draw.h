#pragma once
// What every field drawer is handed: the field box in millimetres, its margins and properties,
// and how the page is being drawn (printer or preview).
#include "document/field_kinds.h"
#include "document/field_properties.h"
#include "platform/lengths.h"

#include <QString>

namespace rz {

class PrintSurface;

// The printer rounds start points to 0.1 mm and adds the paper offset; the screen preview
// does neither and draws the spaced "￥" in the proportions of plain text.
struct RenderMode {
    bool roundPositions = true;
    bool previewCurrencySign = false;

    static RenderMode printer() { return {}; }
    static RenderMode preview() { return {false, true}; }
};

struct FieldDraw {
    int id = 0;
    FieldKind kind;
    // Field box, unrounded. top and bottom exclude the paper offset; off is added by the
    // drawers where the layout rules say so.
    Millimetres left, top, width, height;
    Millimetres off;
    Millimetres marginL, marginR, marginU;
    SingleMillimetres marginD;
    double fontSize = 0; // the field's own size, points
    bool shrink = false; // automatic shrinking (diminish read as exactly 1)
    HorizontalAlign alignLR = HorizontalAlign::Unset;
    VerticalAlign alignTB = VerticalAlign::Top;
    Millimetres lineSpacing;
    Millimetres pitch;   // spacing pitch; not 0 = printed spaced
    QString minFontSize; // the printing window's minimum font size text
    RenderMode mode;

    Millimetres right() const { return left + width; }
    Millimetres boxTop() const { return top + off; }
    Millimetres boxBottom() const { return top + height + off; }
};

// Rounding to 0.1 mm as the printer does it: an exact half goes to the even tenth. The preview
// leaves positions unrounded. Either way the result is a single, as the printer keeps it.
SingleMillimetres RoundTenth(Millimetres position, const RenderMode &mode);

// Whole-number rounding of a pen width, halves to the even number.
int RoundDots(double value);

// The eight strokes of a drawn "￥" with origin (x0, y0), unit width w and unit height h, in
// the surface's current pen.
void DrawYuanStrokes(PrintSurface &surface, Millimetres x0, Millimetres y0, Millimetres w, Millimetres h);

} // namespace rz
