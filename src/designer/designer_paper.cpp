/*
 * Turns the text of the paper size and grid spacing boxes into clamped millimetres and decides
 * which keys the size boxes accept. It also decides whether a new paper size is worth applying and
 * where the grid lines fall. Each function is a pure calculation: the window reads its boxes,
 * calls these and applies the results.
 */
#include "designer/designer_paper.h"

#include "shared/number_text.h"
#include "document/template_model.h"

#include <algorithm>

namespace rz {

SizeKeyVerdict FilterSizeKey(QChar key, const QString &currentText)
{
    if (key == u'\r' || key == u'\n' || key == u'\b')
        return SizeKeyVerdict::Pass;
    if (key >= u'0' && key <= u'9')
        return SizeKeyVerdict::Pass;
    // A second point is refused, so the box's text holds at most one decimal point.
    if (key == u'.')
        return currentText.contains(u'.') ? SizeKeyVerdict::Refuse : SizeKeyVerdict::Pass;
    if (key == u' ')
        return SizeKeyVerdict::RefuseAndDeleteSelection;
    return SizeKeyVerdict::Refuse;
}

Millimetres PaperMillimetres(const QString &boxText)
{
    // A leading number of 1200 gives 1000 mm, and one below zero gives 0.
    return Millimetres(std::clamp(LeadingNumber(boxText), 0.0, MaxPaperSize.value()));
}

bool PaperSizeNeedsClamp(const QString &boxText)
{
    const double v = LeadingNumber(boxText);
    return v < 0 || v > MaxPaperSize.value();
}

QString ClampedPaperText(const QString &boxText) { return QString::number(PaperMillimetres(boxText).value(), 'g', 10); }

bool PaperSizeChanged(Twips current, Twips wanted)
{
    // The test is strict on both sides: with the current size at 5000, a wanted 5050 is no change
    // but 5051 is.
    return wanted < current - PaperSizeThreshold || wanted > current + PaperSizeThreshold;
}

Millimetres GridSpacing(const QString &comboText, Millimetres minimum)
{
    double s = LeadingNumber(comboText);
    // The negated test also sends a NaN to the default of 5 mm.
    if (!(s > 0))
        s = 5;
    return Millimetres(std::max(s, minimum.value()));
}

GridLines ComputeGridLines(TwipsSize paper, Millimetres spacing)
{
    const double paperWidthTwips = paper.width.value(), paperHeightTwips = paper.height.value();
    const double spacingMm = spacing.value();
    GridLines g;
    if (!(spacingMm > 0))
        return g;
    // Lines start at 0 and stop before the paper's edge. With a height of 1000 twips and a spacing
    // of 5 mm, the lines fall at y = 0, 283.5, 567 and 850.5, and 1134 ends the loop.
    for (int n = 0;; ++n) {
        const double y = TwipsPerMm * (spacingMm * n);
        if (!(y < paperHeightTwips))
            break;
        g.horizontal << y;
    }
    for (int m = 0;; ++m) {
        const double x = TwipsPerMm * (spacingMm * m);
        if (!(x < paperWidthTwips))
            break;
        g.vertical << x;
    }
    return g;
}

} // namespace rz
