#pragma once
// Multi-line table fields: ruled bands one line spacing apart across the whole box, one row of
// the value per band, each row aligned, shrunk and wrapped on its own.
#include "print/field_draw.h"

#include <QString>

namespace rz {

class PrintSurface;

// Rules drawn at most in one box: more would only blacken it (and a tiny spacing would never end).
inline constexpr int MaxTableRules = 32767;

void DrawTableField(PrintSurface &surface, const FieldDraw &field, const QString &text);

} // namespace rz
