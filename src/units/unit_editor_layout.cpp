/*
 * Computes the unit editor's frame places in twips by stacking banner, number row, unit frame,
 * contact frame and button row downward and centring them across the window. It also maps arrow
 * keys from one box to another by object name through a static table.
 */
#include "units/unit_editor_layout.h"

#include "shared/banner_logic.h"

#include <QHash>

namespace rz {

namespace {

constexpr int kWindowMargin = 800; // below the button row (settings strip closed)

struct ArrowMoves {
    const char *left;
    const char *up;
    const char *right;
    const char *down;
};

const QHash<QString, ArrowMoves> &arrowTable()
{
    // Entries are left, up, right, down, and "" means the key moves nothing. For example, Right in
    // TxtDWJC goes to TextPYM and Down goes to TxtKHYH.
    static const QHash<QString, ArrowMoves> table = {
        {QStringLiteral("txtDWMC"), {"", "", "", "TxtDWJC"}},
        {QStringLiteral("TxtDWJC"), {"", "txtDWMC", "TextPYM", "TxtKHYH"}},
        {QStringLiteral("TextPYM"), {"TxtDWJC", "txtDWMC", "", "TxtZH"}},
        {QStringLiteral("TxtKHYH"), {"", "TxtDWJC", "TxtZH", "TxtGJ"}},
        {QStringLiteral("TxtZH"), {"TxtKHYH", "TextPYM", "", "TxtDS"}},
        {QStringLiteral("TxtGJ"), {"", "TxtKHYH", "TxtSF", "txtLXDZ"}},
        {QStringLiteral("TxtSF"), {"TxtGJ", "TxtKHYH", "TxtDS", "txtLXDZ"}},
        {QStringLiteral("TxtDS"), {"TxtSF", "TxtZH", "TxtQZ", "txtLXDZ"}},
        {QStringLiteral("TxtQZ"), {"TxtDS", "TxtZH", "", "txtLXDZ"}},
        {QStringLiteral("txtLXDZ"), {"", "TxtSF", "txtYZBM", "txtLXR"}},
        {QStringLiteral("txtYZBM"), {"txtLXDZ", "TxtSF", "", "txtFAX"}},
        {QStringLiteral("txtLXR"), {"", "txtLXDZ", "txtYHDH", "txtYHSJ"}},
        {QStringLiteral("txtYHDH"), {"txtLXR", "txtLXDZ", "txtFAX", "TxtWEB"}},
        {QStringLiteral("txtFAX"), {"txtYHDH", "txtYZBM", "", "TxtWEB"}},
        {QStringLiteral("txtYHSJ"), {"", "txtLXR", "TxtWEB", "txtBZ"}},
        {QStringLiteral("TxtWEB"), {"txtYHSJ", "txtYHDH", "", "txtBZ"}},
        {QStringLiteral("txtBZ"), {"", "txtYHSJ", "", ""}},
    };
    return table;
}

} // namespace

UnitEditorLayout LayOutUnitEditor(int windowWidth, int twipsPerPixel, bool settingsShown)
{
    UnitEditorLayout l;
    // The banner's pixel height times twips per pixel gives its height in twips.
    l.banner = {0, 0, windowWidth, BannerPageSetupFor(BannerWindow::CustomerEditor).heightPixels * twipsPerPixel};
    // The frames share one left edge that centres them. A width of 8580 gives (8580-8295)/2 = 142,
    // and a window narrower than `kFrameWidth` gives a negative left.
    const int left = (windowWidth - kFrameWidth) / 2;
    // With banner height B and gaps of 300, 100, 200 and 100, the rows end at B+675, B+2830,
    // B+6645 and B+7120.
    l.numberRow = {left, l.banner.bottom() + 300, kFrameWidth, kNumberRowHeight};
    l.unitFrame = {left, l.numberRow.bottom() + 100, kFrameWidth, kUnitFrameHeight};
    l.contactFrame = {left, l.unitFrame.bottom() + 200, kFrameWidth, kContactFrameHeight};
    l.buttonRow = {left, l.contactFrame.bottom() + 100, kFrameWidth, kButtonRowHeight};
    // Continuing the worked numbers, the height is B+7120+800 = B+7920, or B+8655 when the
    // 735-twip settings strip is shown.
    l.windowHeight = l.buttonRow.bottom() + (settingsShown ? kSettingsStripPlace.height : 0) + kWindowMargin;
    return l;
}

QString ArrowKeyTarget(const QString &box, Qt::Key key)
{
    const auto it = arrowTable().constFind(box);
    // An unknown box name gives "", the same as a key that moves nothing.
    if (it == arrowTable().constEnd())
        return {};
    switch (key) {
    case Qt::Key_Left: return QLatin1String(it->left);
    case Qt::Key_Up: return QLatin1String(it->up);
    case Qt::Key_Right: return QLatin1String(it->right);
    case Qt::Key_Down: return QLatin1String(it->down);
    // Keys other than the four arrows give "".
    default: return {};
    }
}

} // namespace rz
