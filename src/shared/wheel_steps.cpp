#include "shared/wheel_steps.h"

#include <algorithm>

namespace rz {

int WheelSteppedValue(int value, int notches)
{
    const long long moved = static_cast<long long>(value) - static_cast<long long>(notches) * WheelStep;
    return static_cast<int>(std::clamp<long long>(moved, WheelPageMinimum, WheelPageMaximum));
}

int WheelNotchCounter::add(int angleDelta)
{
    if (pending_ != 0 && angleDelta != 0 && (angleDelta > 0) != (pending_ > 0))
        pending_ = 0; // turned back: the part-notch in the other direction is dropped
    pending_ += angleDelta;
    const int notches = pending_ / WheelNotchDelta; // truncates towards zero, keeps the sign
    pending_ -= notches * WheelNotchDelta;
    return notches;
}

} // namespace rz
