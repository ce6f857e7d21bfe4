#include "printing/printing_hand_over.h"

#include "platform/program_folder.h"

namespace rz {

PrintingHandOver RequestHandOver(const CounterpartySlots &unit)
{
    PrintingHandOver h;
    h.origin = HandOverOrigin::OutsideRequest;
    h.counterparty = unit;
    h.customerNumber = kRequestCustomerNumber;
    return h;
}

QString TempDatabasePath() { return ProgramFolder::rel(QStringLiteral("data/temp.mdb")); }

} // namespace rz
