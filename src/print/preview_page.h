#pragma once
// The preview's page: the paper at real size on a screen image (millimetres through the
// screen's dots per inch), white, the background picture stretched over it, and every field
// drawn by the renderer in its screen manner: no offsets, no paper offset, no 0.1 mm rounding.
#include "print/field_renderer.h"
#include "print/print_surface.h"

#include <QImage>
#include <QList>
#include <QString>

namespace rz {

struct PreviewPage {
    QImage image;
    QList<DrawOp> ops;   // the drawing operations, when recorded
    int errorNumber = 0; // a drawing failure: the page holds what was drawn before it
    QString errorDescription;
    bool failed() const { return errorNumber != 0 || !errorDescription.isEmpty(); }
};

// `background` may be empty or unreadable (then the page stays white).
PreviewPage DrawPreviewPage(RenderDocument doc, double dpi, const QString &background, bool record = false);

// Size in pixels of the paper at `dpi`.
QSize PreviewCanvasSize(const TemplateDocument &tmpl, double dpi);

} // namespace rz
