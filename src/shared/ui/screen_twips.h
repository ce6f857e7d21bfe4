#pragma once
// Twips on a widget's screen, and controls placed by tables of twips.
#include "platform/pixels.h"

#include <span>

class QRect;
class QWidget;

namespace rz {

// Twips per pixel of a widget's screen (15 at 96 dpi); 15 without a widget.
double TwipsPerPixel(const QWidget *w);
// A length in whole pixels of the widget's screen.
int ToPixels(const QWidget *w, Twips length);

struct TwipsRect {
    Twips left, top, width, height;
};
// The rectangle in pixels of the widget's screen; a negative size gives 0.
QRect PixelRect(const QWidget *w, const TwipsRect &r);
// Sets the control's geometry in its parent.
void PlaceControl(QWidget *control, const TwipsRect &r);

// One row of a window's control table: the control's objectName and its place in its parent,
// in twips as the window was laid out.
struct ControlPlace {
    const char *name;
    int left, top, width, height;
};
// Places every child of `parent` the table names (a name without a control is passed over).
void PlaceControls(QWidget *parent, std::span<const ControlPlace> table);

} // namespace rz
