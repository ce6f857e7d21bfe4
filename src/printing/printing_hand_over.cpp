/*
 * Builds the hand-overs for another program's request and for a reprint of a print record, setting
 * each one's origin and the part it reads.
 */
#include "printing/printing_hand_over.h"

namespace rz {

PrintingHandOver RequestHandOver(const PrintingRequest &request, const UnitDetails &unit)
{
    // printCount keeps its default of 1, so a request covers only the document on screen.
    PrintingHandOver h;
    h.origin = HandOverOrigin::OutsideRequest;
    h.counterparty = unit;
    h.request = request;
    return h;
}

PrintingHandOver ReprintHandOver(const PrintRecordReprint &reprint)
{
    PrintingHandOver h;
    h.origin = HandOverOrigin::RecordReprint;
    h.reprint = reprint;
    return h;
}

} // namespace rz
