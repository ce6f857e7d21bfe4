#pragma once
// A print request on its way to the printing window: the typed value the window takes, and
// what the session keeps for the print job while the request's document is printed.
#include "printing/request_fill.h"
#include "shared/session_state.h"

namespace rz {

struct LaunchRequest;

PrintingRequest PrintingRequestFrom(const LaunchRequest &request);

// One document to print, no unit of the list (the window then belongs to the request: closing
// it ends the program), and no slots left of an earlier unit.
void MarkSessionForRequest(SessionState &session = Session());

} // namespace rz
