#pragma once
// Lengths on the screen. Windows and the paper are laid out in twips; pixels are derived from
// them by one rule: the nearest whole pixel, halves away from zero, at the screen's twips per
// pixel (1440 / dpi).
#include "platform/lengths.h"

#include <cmath>

namespace rz {

// The screen the windows' twips were laid out on: 96 dpi.
inline constexpr double DesignTwipsPerPixel = 15;

inline int ToPixels(Twips length, double twipsPerPixel)
{
    return static_cast<int>(std::lround(length.value() / twipsPerPixel));
}

inline Twips PixelsToTwips(double pixels, double twipsPerPixel) { return Twips(pixels * twipsPerPixel); }

} // namespace rz
