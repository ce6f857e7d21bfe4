#pragma once
// The paper on screen, shared by the designer and the printing window: a sheet whose size and
// place in its frame are kept in twips as set (its pixels only derived from them), and the
// frame that shows it with a scroll bar for each direction it overhangs.
#include "platform/lengths.h"

#include <QFrame>
#include <QWidget>

class QScrollBar;

namespace rz {

class PaperSheet : public QWidget {
    Q_OBJECT
public:
    explicit PaperSheet(QWidget *parent = nullptr);

    double twipsPerPixel() const;
    int toPixels(Twips length) const;
    Twips toTwips(double pixels) const;

    // Width and height, and Left and Top in the frame.
    void setSizeTwips(Twips width, Twips height);
    Twips widthTwips() const { return width_; }
    Twips heightTwips() const { return height_; }
    TwipsSize sizeTwips() const { return {width_, height_}; }
    void setLeftTwips(Twips left);
    void setTopTwips(Twips top);
    Twips leftTwips() const { return left_; }
    Twips topTwips() const { return top_; }

protected:
    // After the size changed and the pixel geometry followed it.
    virtual void sheetResized() {}

private:
    void updatePixelGeometry();

    Twips width_, height_, left_, top_;
};

// The frame around a sheet with its scroll bars (HScroll1, VScroll1).
class ScrolledPaperFrame : public QFrame {
    Q_OBJECT
public:
    explicit ScrolledPaperFrame(QWidget *parent = nullptr);

    // The sheet shown, a child of this frame, under the bars.
    void setSheet(PaperSheet *sheet);
    PaperSheet *sheet() const { return sheet_; }
    QScrollBar *horizontalBar() const { return horizontal_; }
    QScrollBar *verticalBar() const { return vertical_; }

    Twips widthTwips() const;
    Twips heightTwips() const;

    // The sheet at its unscrolled place, Left 0 and Top 100.
    void resetSheetPlace();
    // A bar for each direction the sheet overhangs; a bar that goes is set back to 0 and its
    // direction unscrolled.
    void placeScrollBars();
    // The bars along the right and bottom edges, after the frame's size changed.
    void layOutScrollBars();

private:
    void scrollHorizontally(int value);
    void scrollVertically(int value);

    PaperSheet *sheet_ = nullptr;
    QScrollBar *horizontal_ = nullptr;
    QScrollBar *vertical_ = nullptr;
};

} // namespace rz
