/*
 * Converts twips to pixels at a widget's logical horizontal DPI and places controls from tables
 * given in twips.
 */
#include "shared/ui/screen_twips.h"

#include <QRect>
#include <QWidget>

#include <algorithm>

namespace rz {

double TwipsPerPixel(const QWidget *w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    // Divides 1440 twips per inch by the DPI, for example 12 at 120 dpi; a null widget or a DPI of
    // 0 or below counts as 96.
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

int ToPixels(const QWidget *w, Twips length) { return ToPixels(length, TwipsPerPixel(w)); }

QRect PixelRect(const QWidget *w, const TwipsRect &r)
{
    const double tpp = TwipsPerPixel(w);
    return QRect(ToPixels(r.left, tpp), ToPixels(r.top, tpp), std::max(0, ToPixels(r.width, tpp)),
                 std::max(0, ToPixels(r.height, tpp)));
}

void PlaceControl(QWidget *control, const TwipsRect &r) { control->setGeometry(PixelRect(control, r)); }

void PlaceControls(QWidget *parent, std::span<const ControlPlace> table)
{
    for (const ControlPlace &row : table) {
        // findChild searches all descendants and takes the first with that name; names without a
        // control are skipped.
        if (auto *control = parent->findChild<QWidget *>(QLatin1String(row.name)))
            PlaceControl(control, {Twips(row.left), Twips(row.top), Twips(row.width), Twips(row.height)});
    }
}

} // namespace rz
