#include "startup/request_hand_over.h"

#include "startup/launch_request.h"
#include "units/unit_hand_over.h"

namespace rz {

PrintingRequest PrintingRequestFrom(const LaunchRequest &request)
{
    PrintingRequest r;
    r.templateName = request.templateName;
    r.closeAfterPrint = request.closesAfterPrint();
    if (request.mode == LaunchRequest::Mode::FieldList)
        r.values = request.values;
    r.amountText = request.amountBoxText();
    r.purpose = request.purpose;
    CounterpartySlots unit;
    unit.texts = request.counterparty;
    r.counterparty = RequestHandOver(unit);
    return r;
}

} // namespace rz
