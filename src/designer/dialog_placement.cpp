/*
 * Works out a field dialog's top-left corner in twips from the field box, the paper frame, the
 * dialog's size and the screen's size.
 */
#include "designer/dialog_placement.h"

namespace rz {

QPointF PlaceFieldDialog(const FieldDialogPlacement &p)
{
    double left = p.field.left() + p.field.width() + p.paperFrame.x() + 280;
    double top = p.paperFrame.y() + p.field.top() - 0.4 * p.dialog.height();
    if (left + p.dialog.width() > p.screen.width())
        left = p.screen.width() - p.dialog.width();
    if (top < 0)
        top = 0;
    // This is checked after the top clamp, so a dialog taller than the screen ends with a negative
    // top.
    if (top + p.dialog.height() > p.screen.height())
        top = p.screen.height() - p.dialog.height();
    return {left, top};
}

} // namespace rz
