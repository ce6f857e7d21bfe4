#pragma once
// A print request on its way to the printing session: the hand-over it makes.
#include "printing/printing_hand_over.h"

namespace rz {

struct LaunchRequest;

// A hand-over of origin OutsideRequest: the request's document, amount, purpose, close flag and
// values, and its unit (empty for a field list).
PrintingHandOver PrintingRequestFrom(const LaunchRequest &request);

} // namespace rz
