#pragma once
// A print request on its way to the printing window: the typed value the window takes.
#include "printing/request_fill.h"

namespace rz {

struct LaunchRequest;

PrintingRequest PrintingRequestFrom(const LaunchRequest &request);

} // namespace rz
