#include "printing/printing_hand_over.h"

#include "platform/program_folder.h"

namespace rz {

PrintingHandOver RequestHandOver(const PrintingRequest &request, const UnitDetails &unit)
{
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

QString TempDatabasePath() { return ProgramFolder::rel(QStringLiteral("data/temp.mdb")); }

} // namespace rz
