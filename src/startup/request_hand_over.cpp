/*
 * Copies a parsed launch request into a printing request and hands it over together with the
 * request's unit.
 */
#include "startup/request_hand_over.h"

#include "startup/launch_request.h"

namespace rz {

PrintingHandOver PrintingRequestFrom(const LaunchRequest &request)
{
    PrintingRequest r;
    r.templateName = request.templateName;
    r.closeAfterPrint = request.closeAfterPrint;
    // Values go over only for a field list; a counterparty request leaves them empty.
    if (request.mode == LaunchRequest::Mode::FieldList)
        r.values = request.values;
    r.amountText = request.amountBoxText();
    r.purpose = request.purpose;
    return RequestHandOver(r, request.counterparty);
}

} // namespace rz
