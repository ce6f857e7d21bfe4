#include "printing/printing_hand_over.h"

namespace rz {

PrintingHandOver RequestHandOver(const CounterpartySlots &unit)
{
    PrintingHandOver h;
    h.origin = HandOverOrigin::OutsideRequest;
    h.counterparty = unit;
    h.customerNumber = kRequestCustomerNumber;
    return h;
}

} // namespace rz
