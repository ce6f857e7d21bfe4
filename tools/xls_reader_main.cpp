// The .xls reader process: rz_xls_reader <file> reads the first worksheet of one workbook (its
// records by our own reader, an Excel 5 workbook or older with libfreexl) and writes its rows to
// standard output as sheet row frames, ending with the end of the sheet or a refusal. The program
// starts it for each .xls file with limits on its memory and time, so a file that crashes the
// library or runs it out of bounds ends this process alone.
#include "platform/sheet_reader.h"
#include "platform/sheet_row_frames.h"

#include <QFile>

#include <cerrno>
#include <new>

#include <unistd.h>

namespace {

// Out of memory: said by the exit status, as a message could need memory to be made.
constexpr int kOutOfMemoryStatus = 3;

bool writeAll(const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    try {
        auto reader = rz::OpenXlsSheetHere(QFile::decodeName(argv[1]));
        rz::SheetRow row;
        while (reader->next(row))
            if (!row.cells.isEmpty() && !writeAll(rz::SheetRowFrame(row)))
                return 1;
        return writeAll(rz::SheetEndFrame()) ? 0 : 1;
    } catch (const rz::AppError &e) {
        return writeAll(rz::SheetFailureFrame(e.number(), e.description())) ? 0 : 1;
    } catch (const std::bad_alloc &) {
        return kOutOfMemoryStatus;
    }
}
