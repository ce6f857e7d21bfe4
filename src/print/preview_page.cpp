/*
 * Renders a template's page onto a white screen image sized from the paper at a given dpi, under
 * an optional background picture. Any AppError from the renderer is kept in the returned page
 * instead of being thrown.
 */
#include "print/preview_page.h"

#include "platform/app_error.h"
#include "document/template_model.h"

#include <QPainter>

#include <cmath>

namespace rz {

QSize PreviewCanvasSize(const TemplateDocument &tmpl, double dpi)
{
    // Paper sizes are in twips: dpi / 25.4 gives pixels per millimetre, and dividing by TwipsPerMm
    // gives pixels per twip.
    const double pxPerTwip = dpi / 25.4 / TwipsPerMm;
    // Each side is clamped to at least one pixel, so a zero-size paper still yields a valid image.
    return QSize(std::max(1, int(std::lround(tmpl.paperWidth().value() * pxPerTwip))),
                 std::max(1, int(std::lround(tmpl.paperHeight().value() * pxPerTwip))));
}

PreviewPage DrawPreviewPage(RenderDocument doc, double dpi, const QString &background, bool record)
{
    PreviewPage page;
    if (!doc.tmpl)
        return page;
    page.image = QImage(PreviewCanvasSize(*doc.tmpl, dpi), QImage::Format_RGB32);
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    page.image.setDotsPerMeterX(dotsPerMetre);
    page.image.setDotsPerMeterY(dotsPerMetre);
    page.image.fill(Qt::white);

    QPainter painter(&page.image);
    if (!background.isEmpty()) {
        const QImage picture(background);
        if (!picture.isNull())
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(page.image.size())), picture);
    }
    PrintSurface surface(&painter);
    surface.setRecording(record);
    doc.paperTopOffset = Micrometres(0);
    try {
        RenderPrintPage(surface, doc, RenderMode::preview());
    } catch (const AppError &e) {
        page.errorNumber = e.number();
        page.errorDescription = e.description();
    }
    painter.end();
    page.ops = surface.ops();
    return page;
}

} // namespace rz
