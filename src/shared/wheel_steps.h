#pragma once
// How mouse-wheel turns move a page scroll bar: 5 per notch, kept within 0..100 (the range and
// large change of every page bar). High-resolution wheels report parts of a notch; the parts
// are added up so that a notch moves the bar by 5 whatever the device.
namespace rz {

inline constexpr int WheelStep = 5;
inline constexpr int WheelPageMinimum = 0;
inline constexpr int WheelPageMaximum = 100;
inline constexpr int WheelNotchDelta = 120; // angle delta of one notch (1/8 degree units)

// The new bar value after `notches` notches away from the user (negative: towards the user).
int WheelSteppedValue(int value, int notches);

// Adds up angle deltas and hands out whole notches.
class WheelNotchCounter {
public:
    // Whole notches completed by this delta (positive away from the user).
    int add(int angleDelta);
    void reset() { pending_ = 0; }

private:
    int pending_ = 0;
};

} // namespace rz
