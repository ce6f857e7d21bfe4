#pragma once
// Where message boxes and dialogs open. A box opens over a window without being its child: any
// window may close while a box waits in its own event loop, and a window deletes its children
// with it, the box among them, under the box's feet.
class QWidget;

namespace rz {

// The window a box opens over now: the active window, or, when that one is closing (hidden
// already), the first shown window it belongs to; none when no window is active.
QWidget *WindowForBox();

// Centres `box` over `window` and keeps it above it, as a parent would, while `window` neither
// owns it nor has to outlive it. Nothing for no window. Call before the box is shown.
void PlaceBoxOver(QWidget *box, QWidget *window);

} // namespace rz
