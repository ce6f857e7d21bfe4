#pragma once
// Placement rules of the print windows, in pixels: the progress window kept on the screen while
// dragged, and the preview's size, scroll bars and canvas offsets.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace rz {

// A window moved to `topLeft` stays whole on `screen`.
QPoint ClampToScreen(QPoint topLeft, QSize window, const QRect &screen);

// The preview window for a canvas of the paper's size. `caption` is the title bar's height and
// `bottomReserve` what is kept free under the window (500 twips).
struct PreviewLayout {
    QRect window; // outer frame: the canvas plus the caption, fitted to the screen
    bool horizontalBar = false;
    bool verticalBar = false;
};
PreviewLayout ComputePreviewLayout(QSize canvas, const QRect &screen, int caption, int bottomReserve);

// Canvas offset for a scroll bar value 0 .. 100. The factor is 0.011, so at 100 the canvas moves
// 1.1 times its overflow. The vertical test leaves out the caption; the offset does not.
int PreviewCanvasTop(int windowHeight, int canvasHeight, int caption, int value);
int PreviewCanvasLeft(int windowWidth, int canvasWidth, int value);

} // namespace rz
