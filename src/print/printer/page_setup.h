#pragma once
// Prepares the printer for a run from the print settings: the paper (a custom form of the
// document's size, A4, B4, A3 or the printer's own), the orientation and, for the drawing,
// the offsets and the paper top offset. The page is set in one page layout with the whole sheet
// printable and no margins; offsets are a shift of the drawing (the print system cannot shift
// output).
#include "platform/notice.h"
#include "print/print_settings.h"

#include <QString>

class QPrinter;

namespace rz {

class PrintSurface;

struct PageSetup {
    Micrometres docWidth;       // not rounded
    Micrometres docHeight;      // rounded to whole micrometres (halves to even)
    QString formName;           // the custom form as selected ("" after a failed add)
    Micrometres paperTopOffset; // added to vertical positions
    bool landscape = false;
    Millimetres scaleLeft;                // scale origin: minus the rightward offset
    Millimetres scaleTop;                 // minus the downward offset
    int quality = 0;                      // -1 .. -4 for 差 .. 最好; 0 leaves the printer's quality
    bool paperRefused = false;            // the custom paper could not be set: the job says "不能自定义纸张！"
    std::optional<Notice> printerRefusal; // what the printer said when the custom form was added

    // Gives the surface the offsets.
    void applyTo(PrintSurface &surface) const;
};

// The offsets, orientation and paper top offset the settings give, without touching a printer.
PageSetup ComputePageSetup(const PrintSettings &settings, Twips paperWidth, Twips paperHeight);

// Applies the settings to the printer (the custom form through the paper forms of the printer)
// and gives what the drawing needs. The printer's name is the device to use; a PDF printer
// takes any size.
PageSetup PreparePrinterPage(QPrinter &printer, const PrintSettings &settings, Twips paperWidth, Twips paperHeight);

} // namespace rz
