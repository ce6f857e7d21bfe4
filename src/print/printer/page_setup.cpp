/*
 * Derives the page settings from the print settings and then applies them to a QPrinter.
 * ComputePageSetup works without a printer: it gives the document size in micrometres, the paper
 * top offset, the orientation, the quality code and the negated offsets used as scale origin.
 * PreparePrinterPage calls it first, selects the paper and writes one full-page, margin-free
 * layout. A custom paper that cannot be set is marked in paperRefused. PageSetup::applyTo later
 * hands the offsets to the surface.
 */
#include "print/printer/page_setup.h"

#include "print/printer/custom_paper.h"
#include "print/printer/paper_forms.h"
#include "print/print_surface.h"
#include "document/template_model.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cmath>

namespace rz {

void PageSetup::applyTo(PrintSurface &surface) const { surface.setScaleOrigin(scaleLeft, scaleTop); }

PageSetup ComputePageSetup(const PrintSettings &s, Twips paperWidth, Twips paperHeight)
{
    PageSetup p;
    p.formName = CustomPaperFormName;
    p.docWidth = ToMicrometres(paperWidth);
    // Only the height is rounded, e.g. 150000.5 µm becomes 150000. The width keeps its fraction.
    p.docHeight = Micrometres(std::nearbyint(ToMicrometres(paperHeight).value()));
    // The offset is the fixed value for the paper minus the document height, e.g. A4 and a 150000
    // µm document give 60000. Other papers leave it at its default.
    if (s.PRTPaperSize == papers::A4)
        p.paperTopOffset = Micrometres(210000) - p.docHeight;
    else if (s.PRTPaperSize == papers::B4)
        p.paperTopOffset = Micrometres(250000) - p.docHeight;
    else if (s.PRTPaperSize == papers::A3)
        p.paperTopOffset = Micrometres(297000) - p.docHeight;
    // PRTotn 1 clears the offset whatever paper was chosen.
    if (s.PRTotn == 1)
        p.paperTopOffset = Micrometres(0);
    p.landscape = s.PRTotn == 2;
    // Any other text leaves quality 0, so the printer keeps its own.
    if (s.PRTmod == QStringLiteral("差"))
        p.quality = -1;
    else if (s.PRTmod == QStringLiteral("一般"))
        p.quality = -2;
    else if (s.PRTmod == QStringLiteral("好"))
        p.quality = -3;
    else if (s.PRTmod == QStringLiteral("最好"))
        p.quality = -4;
    // Each offset is negated, following PrintSurface's rule that a rightward offset d is scaleLeft
    // = -d: a 5 mm offset gives -5.
    if (s.PRTotn == 1) {
        p.scaleTop = -Millimetres(s.PRThpy);
        p.scaleLeft = -Millimetres(s.PRThpx);
    } else {
        p.scaleTop = -Millimetres(s.PRTzpy);
        p.scaleLeft = -Millimetres(s.PRTzpx);
    }
    return p;
}

PageSetup PreparePrinterPage(QPrinter &printer, const PrintSettings &s, Twips paperWidth, Twips paperHeight)
{
    PageSetup p = ComputePageSetup(s, paperWidth, paperHeight);
    // The PDF writer gets the empty device name, which PaperForms treats as a printer that exists
    // and takes any size.
    const QString device = printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName();

    QPageLayout layout = printer.pageLayout();
    if (s.PRTPaperSize == papers::Custom) {
        p.printerRefusal = ApplyCustomPaperSize(p.formName, device, p.docWidth, p.docHeight);
        // formName may have been changed to an existing form's name or cleared. An empty or
        // unknown name gives index 0, and at() then gives no form.
        const int index = GetPaperFormIndex(p.formName, device);
        const std::optional<PaperForm> form = PaperForms::at(device, index);
        if (form) {
            // Whole points: a print system that takes custom sizes in points would otherwise cut
            // the fraction and then fit the drawing to the smaller sheet.
            const double ptPerThousandth = 72.0 / 25400.0;
            // 72 points per inch over 25400 thousandths of a millimetre per inch: 210000 gives
            // 595.28, rounded to 595.
            const QSize points(qRound(form->size.width() * ptPerThousandth),
                               qRound(form->size.height() * ptPerThousandth));
            // ExactMatch keeps this size instead of letting Qt snap it to a nearby standard size.
            layout.setPageSize(QPageSize(points, form->name, QPageSize::ExactMatch));
        } else {
            p.paperRefused = true;
        }
    } else if (s.PRTPaperSize == papers::A4) {
        layout.setPageSize(QPageSize(QPageSize::A4));
    } else if (s.PRTPaperSize == papers::B4) {
        layout.setPageSize(QPageSize(QPageSize::B4));
    } else if (s.PRTPaperSize == papers::A3) {
        layout.setPageSize(QPageSize(QPageSize::A3));
    }
    layout.setOrientation(p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Full-page mode with zero margins lets positions start at the sheet's corner, so the offsets
    // alone place the drawing.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    printer.setFullPage(true);
    // A rejected layout counts as a refusal only for custom paper. A standard size the printer
    // rejects leaves the printer's own paper.
    if (!printer.setPageLayout(layout) && s.PRTPaperSize == papers::Custom)
        p.paperRefused = true;
    return p;
}

} // namespace rz
