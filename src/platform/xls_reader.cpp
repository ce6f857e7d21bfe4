// The .xls reading of the reader process: a BIFF8 workbook (Excel 97 and later) from its records by
// our own reader, which keeps only the cells the file holds; an older one through libfreexl, which
// builds every place of the sheet up to its last cell and may crash on a file it cannot take, which
// is why only the reader process runs this. The file's size is bounded before either reads it.
#include "platform/sheet_reader.h"
#include "platform/xls_sheet_cells.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace rz {

namespace {

constexpr qint64 kMaxXlsBytes = qint64(256) << 20;
constexpr unsigned int kXlsMaxRows = 65536;
constexpr unsigned int kXlsMaxColumns = 256;

QString freexlReason(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("无法打开文件");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("内存不足");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("文件中没有工作簿，可能受密码保护或不是 Excel 文件");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX: return QStringLiteral("工作簿中没有工作表");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER: return QStringLiteral("文字编码无法识别");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("文件结构异常");
    default: return QStringLiteral("文件已损坏或不完整（%1）").arg(rc);
    }
}

[[noreturn]] void xlsUnreadable(const QString &path, const QString &why)
{
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("无法读取 Excel 工作簿（.xls）：%1（%2）").arg(path, why));
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a serial day number; false when it is none.
bool serialOf(const char *text, double *serial)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6
        || std::sscanf(text, "%d-%d-%d", &y, &mo, &d) == 3) {
        // The .xls library writes serial 60 as the spreadsheet application shows it, 1900-02-29.
        if (!QDate::isValid(y, mo, d) && !(y == 1900 && mo == 2 && d == 29))
            return false;
        *serial = SheetSerial(y, mo, d, h * 3600 + mi * 60 + s);
        return true;
    }
    if (std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3) {
        *serial = (h * 3600 + mi * 60 + s) / 86400.0;
        return true;
    }
    return false;
}

// Closed also when opening fails half way, as the library asks.
struct FreexlHandle {
    const void *handle = nullptr;
    FreexlHandle() = default;
    ~FreexlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
    FreexlHandle(const FreexlHandle &) = delete;
    FreexlHandle &operator=(const FreexlHandle &) = delete;
};

class XlsRecordSheetReader : public SheetReader {
public:
    XlsRecordSheetReader(qint64 fileBytes, std::unique_ptr<XlsSheetCells> cells)
        : SheetReader(fileBytes), cells_(std::move(cells))
    {
    }

protected:
    bool readStoredRow(SheetRow &row) override { return cells_->nextRow(row); }

private:
    std::unique_ptr<XlsSheetCells> cells_;
};

// An Excel 5 workbook or older, through libfreexl, which reads text in the workbook's code page.
class FreexlSheetReader : public SheetReader {
public:
    explicit FreexlSheetReader(const QString &path) : SheetReader(QFileInfo(path).size()), path_(path)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &holder_.handle);
        // The library's cells of a sheet up to its last one did not fit in the memory given: the
        // open fails with this, or with a null handle of its own making. Said as out of memory.
        if (rc == FREEXL_INSUFFICIENT_MEMORY || rc == FREEXL_NULL_HANDLE)
            throw std::bad_alloc();
        if (rc != FREEXL_OK)
            xlsUnreadable(path, freexlReason(rc));
        unsigned int info = 0;
        if (freexl_get_info(holder_.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
            xlsUnreadable(path, QStringLiteral("工作簿受密码保护"));
        if (const int sel = freexl_select_active_worksheet(holder_.handle, 0); sel != FREEXL_OK)
            xlsUnreadable(path, freexlReason(sel));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (const int dim = freexl_worksheet_dimensions(holder_.handle, &rows, &columns); dim != FREEXL_OK)
            xlsUnreadable(path, freexlReason(dim));
        // A workbook of this kind has at most 65,536 rows and 256 columns; a file that claims more
        // is read within those bounds, so a forged size cannot make the walk endless.
        storedRows_ = std::min(rows, kXlsMaxRows);
        storedColumns_ = std::min<unsigned int>(columns, kXlsMaxColumns);
    }

protected:
    bool readStoredRow(SheetRow &row) override
    {
        while (next_ < storedRows_) {
            const unsigned int r = next_++;
            SheetRow read;
            for (unsigned int c = 0; c < storedColumns_; ++c) {
                FreeXL_CellValue value;
                const int rc = freexl_get_cell_value(holder_.handle, r, static_cast<unsigned short>(c), &value);
                if (rc != FREEXL_OK)
                    xlsUnreadable(path_, freexlReason(rc));
                read.append(int(c) + 1, toCell(value));
            }
            if (!read.cells.isEmpty()) {
                row.number = r + 1;
                row.cells = std::move(read.cells);
                return true;
            }
        }
        return false;
    }

private:
    SheetCell toCell(const FreeXL_CellValue &v) const
    {
        switch (v.type) {
        case FREEXL_CELL_INT: return SheetCell::numberCell(v.value.int_value);
        case FREEXL_CELL_DOUBLE: return SheetCell::numberCell(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: {
            const QString text = QString::fromUtf8(v.value.text_value);
            return text.isEmpty() ? SheetCell() : SheetCell::textCell(text);
        }
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            double serial = 0;
            if (serialOf(v.value.text_value, &serial))
                return SheetCell::dateTimeCell(serial);
            return SheetCell::textCell(QString::fromUtf8(v.value.text_value));
        }
        default: return SheetCell();
        }
    }

    QString path_;
    FreexlHandle holder_;
    unsigned int storedRows_ = 0, storedColumns_ = 0; // as the library holds them
    unsigned int next_ = 0;
};

} // namespace

std::unique_ptr<SheetReader> OpenXlsSheetHere(const QString &path)
{
    const qint64 bytes = QFileInfo(path).size();
    if (bytes > kMaxXlsBytes)
        throw SheetError(SheetErrorNumber::Unreadable,
                         QStringLiteral("Excel 工作簿（.xls）过大，无法读取：%1（文件超过 256 MB）").arg(path));
    if (auto cells = ReadXlsSheetCells(path))
        return std::make_unique<XlsRecordSheetReader>(bytes, std::move(cells));
    return std::make_unique<FreexlSheetReader>(path);
}

} // namespace rz
