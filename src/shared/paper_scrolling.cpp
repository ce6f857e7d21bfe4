/*
 * Turns a scroll bar value into the paper's Left or Top, moved by a share of its overhang.
 */
#include "shared/paper_scrolling.h"

namespace rz {

Twips ScrolledPaperLeft(Twips frameWidth, Twips paperWidth, int value)
{
    // Frame 1000, paper 2000, value 100: -1000 × 100 × 0.011 gives Left -1100.
    if (paperWidth > frameWidth)
        return (frameWidth - paperWidth) * value * PaperScrollFactor;
    return Twips(0);
}

Twips ScrolledPaperTop(Twips frameHeight, Twips paperHeight, int value)
{
    if (paperHeight > frameHeight)
        return (frameHeight - paperHeight) * value * PaperScrollFactor + PaperTopInFrame;
    return PaperTopInFrame;
}

} // namespace rz
