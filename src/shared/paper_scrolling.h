#pragma once
// Where a sheet of paper sits in the frame that shows it (the designer's paper, the printing
// window's page): unscrolled at Left 0, Top 100; a sheet larger than the frame gets a scroll
// bar of 0..100, and a full bar moves it 1.1 × its overhang.
#include "platform/lengths.h"

namespace rz {

inline constexpr Twips PaperTopInFrame(100);
inline constexpr double PaperScrollFactor = 0.011;
inline constexpr int ScrollBarMax = 100;
inline constexpr int ScrollBarLargeChange = 5;

// Paper Left / Top for a scroll bar value; no overhang gives 0 / 100.
Twips ScrolledPaperLeft(Twips frameWidth, Twips paperWidth, int value);
Twips ScrolledPaperTop(Twips frameHeight, Twips paperHeight, int value);
// Whether a direction needs its scroll bar.
inline bool NeedsScrollBar(Twips paperSize, Twips frameSize) { return paperSize > frameSize; }

} // namespace rz
