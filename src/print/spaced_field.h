#pragma once
// Spaced printing: one character per box, the boxes a pitch apart, in one line. Amounts run
// right to left from the box's right edge, so the units figure sits in the rightmost box; the
// point takes no box, "×" becomes a circled sealing cross and "￥" is drawn with strokes.
#include "print/field_draw.h"

#include <QString>

namespace rz {

class PrintSurface;

// Draws the field. An amount whose alignment is unset runs right to left, as one aligned "3"
// (SettleSpacedAlignment stores that in the template when it loads).
void DrawSpacedField(PrintSurface &surface, const FieldDraw &field, const QString &text);

// The circled sealing cross in the box with top-left corner (x, y): 3 mm across.
void DrawSealMark(PrintSurface &surface, Millimetres x, Millimetres y);
// The stroked "￥" of spaced printing in the box with top-left corner (x, y).
void DrawSpacedCurrencySign(PrintSurface &surface, Millimetres x, Millimetres y, const RenderMode &mode);

} // namespace rz
