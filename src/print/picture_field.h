#pragma once
// Picture fields (a stamp, a signature or a logo stretched into the box) and the author field
// (product title over the maker's web address in two small lines).
#include "print/field_draw.h"

#include <QString>

namespace rz {

class PrintSurface;

// Paints the JPEG file at `path` stretched over the field box; a missing file or one that is no
// JPEG draws nothing. A JPEG that cannot be decoded raises RenderError.
void DrawPictureField(PrintSurface &surface, const FieldDraw &field, const QString &path);

// The title at the start point in 5.5 points, the address on the next line in 8.5 points.
void DrawAuthorField(PrintSurface &surface, const FieldDraw &field, const QString &title, const QString &address);

} // namespace rz
