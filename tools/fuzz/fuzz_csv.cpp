// CSV files through the CSV reader: rows or a SheetError, never a crash or a hang.
#include "fuzz_input_file.h"
#include "platform/sheet_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = rz::fuzz::InputFile("input.csv", data, size);
    try {
        auto reader = rz::OpenCsvSheet(path);
        rz::SheetRow row;
        while (reader->next(row))
            for (int c = 1; c <= row.lastColumn(); ++c)
                (void)row.text(c);
    } catch (const rz::SheetError &) {
    }
    return 0;
}
