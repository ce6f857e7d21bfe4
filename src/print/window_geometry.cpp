/*
 * Pure pixel arithmetic for placing the print windows, with no widget state: each function takes
 * sizes and a screen rectangle and returns a position, a frame with scroll-bar flags, or an
 * offset.
 */
#include "print/window_geometry.h"

#include <algorithm>

namespace rz {

QPoint ClampToScreen(QPoint p, QSize window, const QRect &screen)
{
    // QRect::right() is left + width − 1, hence the +1: on a 1920-wide screen at x 0, a 400-wide
    // window may start at x up to 1520.
    const int maxX = screen.right() + 1 - window.width();
    const int maxY = screen.bottom() + 1 - window.height();
    // Left and top win when the window is larger than the screen.
    p.setX(std::max(screen.left(), std::min(p.x(), maxX)));
    p.setY(std::max(screen.top(), std::min(p.y(), maxY)));
    return p;
}

PreviewLayout ComputePreviewLayout(QSize canvas, const QRect &screen, int caption, int bottomReserve)
{
    PreviewLayout l;
    int width = canvas.width();
    int height = canvas.height() + caption;
    int left = screen.left() + (screen.width() - width) / 2;
    // 0.35 / 2 puts the window 17.5% of the free height down: 250 spare pixels give top + 43.
    int top = screen.top() + int((screen.height() - height) * 0.35 / 2);
    if (canvas.width() > screen.width()) {
        l.horizontalBar = true;
        left = screen.left();
        width = screen.width();
    }
    if (screen.height() - bottomReserve < canvas.height() + caption) {
        l.verticalBar = true;
        top = screen.top();
        height = screen.height() - bottomReserve;
    }
    l.window = QRect(left, top, width, height);
    return l;
}

int PreviewCanvasTop(int windowHeight, int canvasHeight, int caption, int value)
{
    if (windowHeight - caption >= canvasHeight)
        return 0;
    // The offset is negative: with a window of 1047, a canvas of 1100 and a value of 100, −53 ×
    // 100 × 0.011 gives −58 after truncation.
    return int((windowHeight - canvasHeight) * value * 0.011);
}

int PreviewCanvasLeft(int windowWidth, int canvasWidth, int value)
{
    if (canvasWidth > windowWidth)
        return int((windowWidth - canvasWidth) * value * 0.011);
    return 0;
}

} // namespace rz
