// What of an .xls file the program itself reads: the compound file and BIFF records of the
// reader process's own record reader, and the row frames the program takes from that process.
// libfreexl is left out: it crashes on such files, which is why it runs in a process of its own.
#include "fuzz_input_file.h"
#include "platform/sheet_row_frames.h"
#include "platform/xls_sheet_cells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = rz::fuzz::InputFile("input.xls", data, size);
    try {
        if (const auto cells = rz::ReadXlsSheetCells(path)) {
            rz::SheetRow row;
            while (cells->nextRow(row))
                for (const rz::SheetRowCell &held : row.cells)
                    (void)rz::CellText(held.cell);
        }
    } catch (const rz::SheetError &) {
    }
    rz::SheetFrameReader frames;
    frames.feed(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    rz::SheetRow row;
    int number = 0;
    QString description;
    for (;;) {
        const rz::SheetFrameReader::Result r = frames.next(row, number, description);
        if (r == rz::SheetFrameReader::Result::NeedMore || r == rz::SheetFrameReader::Result::Broken)
            break;
        for (const rz::SheetRowCell &held : row.cells)
            (void)rz::CellText(held.cell);
    }
    return 0;
}
