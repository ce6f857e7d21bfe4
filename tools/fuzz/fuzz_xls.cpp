// What of an .xls file the program itself reads: the compound file and BIFF records of the
// reader process's own scan, and the row frames the program takes from that process. libfreexl
// is left out: it crashes on such files, which is why it runs in a process of its own.
#include "fuzz_input_file.h"
#include "platform/sheet_row_frames.h"
#include "platform/xls_formula_cells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = rz::fuzz::InputFile("input.xls", data, size);
    try {
        const QHash<quint64, rz::SheetCell> cells = rz::XlsFormulaAndFlagCells(path);
        for (const rz::SheetCell &cell : cells)
            (void)rz::CellText(cell);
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
