#pragma once
// What the printing window is handed when it is asked to print for someone: the counterparty
// unit in its 15 slots, the documents the next 打印 covers (one, or the series staged in Temp)
// and where the hand-over came from. The window keeps it for the document it opened; the print
// command hands it on to the run. Nothing of it lives in globals.
#include <QString>

#include <array>

namespace rz {

// A unit's details as the counterparty fields take them: slot 1 name, 2 short name, 3 address,
// 4 post code, 5 contact, 6 mobile, 7 phone, 8 province, 9 city, 10 bank, 11 account,
// 12 country, 13 town, 14 fax, 15 remark (index 0 holds slot 1). Temp's batch rows keep the
// same slots in their columns "1".."15".
struct CounterpartySlots {
    static constexpr int kSlotCount = 15;
    std::array<QString, kSlotCount> texts;
    const QString &slot(int oneBased) const { return texts.at(static_cast<size_t>(oneBased - 1)); }
    QString &slot(int oneBased) { return texts.at(static_cast<size_t>(oneBased - 1)); }
    bool operator==(const CounterpartySlots &) const = default;
};

// The customer number that marks a printing window opened by an outside request.
inline const QString kRequestCustomerNumber = QStringLiteral("-1");

enum class HandOverOrigin {
    UnitList,       // a double click on a unit, or the ticked batch
    UnitEditor,     // the unit editor's 打印单据
    OutsideRequest, // another program's print request
    RecordReprint,  // a print record printed again
    SheetImport,    // rows imported from a spreadsheet
};

struct PrintingHandOver {
    HandOverOrigin origin = HandOverOrigin::UnitList;
    // The unit on screen: the one handed over, or the first of a batch.
    CounterpartySlots counterparty;
    // Its BH, whose usual document a run stores; kRequestCustomerNumber for a window opened by
    // an outside request, "" for none.
    QString customerNumber;
    // Documents the next 打印 covers: 1 for the document on screen, N for the rows 1..N of the
    // series staged in Temp, 0 after a batch with nothing ticked.
    qint64 printCount = 1;
    // A reprint: the xh of the print record whose texts the window takes.
    qint64 printRecord = 0;

    bool openedByRequest() const { return customerNumber == kRequestCustomerNumber; }
    // Rows of Temp make up the documents (row 1 is the one on screen).
    bool isSeries() const { return printCount > 1; }
};

// An outside request's counterparty: the window it opens stores no usual document and ends
// the program when it closes.
PrintingHandOver RequestHandOver(const CounterpartySlots &unit);

} // namespace rz
