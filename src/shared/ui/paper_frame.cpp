/*
 * Keeps a paper sheet's geometry in twips and recomputes its pixel rectangle from the widget's DPI
 * on each change. A frame with two scroll bars hosts the sheet, and the bars' values move its Left
 * and Top through ScrolledPaperLeft and ScrolledPaperTop. placeScrollBars shows a bar only while
 * the sheet overhangs in that direction. Focused bars also take wheel paging through the shared
 * wheel hook. setSheet must come before resetSheetPlace, placeScrollBars and layOutScrollBars,
 * which use the sheet without a null check.
 */
#include "shared/ui/paper_frame.h"

#include "shared/paper_scrolling.h"
#include "shared/ui/mouse_wheel_hook.h"
#include "shared/ui/screen_twips.h"

#include <QScrollBar>

#include <algorithm>

namespace rz {

PaperSheet::PaperSheet(QWidget *parent) : QWidget(parent) {}

double PaperSheet::twipsPerPixel() const { return TwipsPerPixel(this); }
int PaperSheet::toPixels(Twips length) const { return ToPixels(length, twipsPerPixel()); }
Twips PaperSheet::toTwips(double pixels) const { return PixelsToTwips(pixels, twipsPerPixel()); }

void PaperSheet::setSizeTwips(Twips width, Twips height)
{
    width_ = width;
    height_ = height;
    updatePixelGeometry();
    // Subclasses are told only after the pixel geometry already matches the new size.
    sheetResized();
}

void PaperSheet::setLeftTwips(Twips left)
{
    left_ = left;
    updatePixelGeometry();
}

void PaperSheet::setTopTwips(Twips top)
{
    top_ = top;
    updatePixelGeometry();
}

// All four twips values go through the widget's current DPI; a negative size becomes 0 pixels.
void PaperSheet::updatePixelGeometry() { setGeometry(PixelRect(this, {left_, top_, width_, height_})); }

ScrolledPaperFrame::ScrolledPaperFrame(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    horizontal_->setObjectName(QStringLiteral("HScroll1"));
    vertical_ = new QScrollBar(Qt::Vertical, this);
    vertical_->setObjectName(QStringLiteral("VScroll1"));
    for (QScrollBar *bar : {horizontal_, vertical_}) {
        bar->setRange(0, ScrollBarMax);
        bar->setPageStep(ScrollBarLargeChange);
        bar->setSingleStep(1);
        // Strong focus lets a click give the bar focus, which makes it the wheel target.
        bar->setFocusPolicy(Qt::StrongFocus);
        // Hidden until placeScrollBars finds an overhang.
        bar->hide();
        WatchWheelBarFocus(bar);
    }
    connect(horizontal_, &QScrollBar::valueChanged, this, &ScrolledPaperFrame::scrollHorizontally);
    connect(vertical_, &QScrollBar::valueChanged, this, &ScrolledPaperFrame::scrollVertically);
}

void ScrolledPaperFrame::setSheet(PaperSheet *sheet)
{
    sheet_ = sheet;
    // Reparents the sheet into the frame; lowering it keeps the bars drawn above it.
    sheet_->setParent(this);
    sheet_->lower();
}

Twips ScrolledPaperFrame::widthTwips() const { return PixelsToTwips(width(), TwipsPerPixel(this)); }
Twips ScrolledPaperFrame::heightTwips() const { return PixelsToTwips(height(), TwipsPerPixel(this)); }

void ScrolledPaperFrame::resetSheetPlace()
{
    sheet_->setLeftTwips(Twips(0));
    sheet_->setTopTwips(PaperTopInFrame);
}

void ScrolledPaperFrame::placeScrollBars()
{
    if (NeedsScrollBar(sheet_->widthTwips(), widthTwips())) {
        horizontal_->show();
    } else {
        horizontal_->hide();
        // Setting 0 may itself scroll through valueChanged; Left is then set to 0 explicitly in
        // case the value was already 0.
        horizontal_->setValue(0);
        sheet_->setLeftTwips(Twips(0));
    }
    if (NeedsScrollBar(sheet_->heightTwips(), heightTwips())) {
        vertical_->show();
    } else {
        vertical_->hide();
        vertical_->setValue(0);
        sheet_->setTopTwips(PaperTopInFrame);
    }
}

void ScrolledPaperFrame::layOutScrollBars()
{
    const double tpp = TwipsPerPixel(this);
    const Twips barWidth = PixelsToTwips(vertical_->sizeHint().width(), tpp);
    const Twips barHeight = PixelsToTwips(horizontal_->sizeHint().height(), tpp);
    const Twips frameWidth = widthTwips(), frameHeight = heightTwips();
    // The vertical bar starts 100 twips down and stops above the horizontal bar; for example, a
    // frame 6000 twips tall with a 255-twip bar gives top 100 and height 5645.
    PlaceControl(vertical_, {frameWidth - barWidth, Twips(100), barWidth, frameHeight - barHeight - Twips(100)});
    PlaceControl(horizontal_, {Twips(0), frameHeight - barHeight, frameWidth - barWidth, barHeight});
    // Raised so the bars stay above the sheet after any restacking.
    vertical_->raise();
    horizontal_->raise();
}

void ScrolledPaperFrame::scrollHorizontally(int value)
{
    // valueChanged can arrive before a sheet is set, so a null sheet is skipped.
    if (sheet_)
        sheet_->setLeftTwips(ScrolledPaperLeft(widthTwips(), sheet_->widthTwips(), value));
}

void ScrolledPaperFrame::scrollVertically(int value)
{
    if (sheet_)
        sheet_->setTopTwips(ScrolledPaperTop(heightTwips(), sheet_->heightTwips(), value));
}

} // namespace rz
