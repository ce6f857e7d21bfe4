#pragma once
// Where the designer's field dialogs open: right of the current field, a little above it.
// Everything is in twips; the designer's inner coordinates are taken as screen coordinates,
// which fits the designer's maximised window.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace rz {

struct FieldDialogPlacement {
    QRectF field;       // the field box on the paper (Left, Top, Width, Height)
    QPointF paperFrame; // Left and Top of the designer's paper frame
    QSizeF dialog;      // the dialog's Width and Height
    QSizeF screen;      // the screen's Width and Height
};

// Left = field Left + Width + frame Left + 280; Top = frame Top + field Top - 0.4 x dialog
// Height; then pushed back where it sticks out: past the right edge, above the top, past the
// bottom (in that order).
QPointF PlaceFieldDialog(const FieldDialogPlacement &p);

} // namespace rz
