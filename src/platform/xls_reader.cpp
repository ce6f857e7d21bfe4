// The .xls reading of the reader process (BIFF5 and BIFF8 workbooks through libfreexl, with
// formula results, booleans and errors from a scan of our own). libfreexl loads a worksheet's
// cells whole, so the file's size is bounded before it is opened; a file it cannot take may crash
// it, which is why only the reader process runs this.
#include "platform/sheet_reader.h"
#include "platform/xls_formula_cells.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <algorithm>
#include <vector>
#include <cstdio>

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

class XlsSheetReader : public SheetReader {
public:
    explicit XlsSheetReader(const QString &path) : SheetReader(QFileInfo(path).size()), path_(path)
    {
        if (QFileInfo(path).size() > kMaxXlsBytes)
            throw SheetError(SheetErrorNumber::Unreadable,
                             QStringLiteral("Excel 工作簿（.xls）过大，无法读取：%1（文件超过 256 MB）").arg(path));
        const int rc = freexl_open(QFile::encodeName(path).constData(), &holder_.handle);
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
        extraCells_ = XlsFormulaAndFlagCells(path);
        for (auto it = extraCells_.constBegin(); it != extraCells_.constEnd(); ++it)
            if (rowOf(it.key()) < kXlsMaxRows && columnOf(it.key()) < kXlsMaxColumns)
                extraKeys_.push_back(it.key());
        std::sort(extraKeys_.begin(), extraKeys_.end()); // rows, then columns
    }

protected:
    bool readStoredRow(SheetRow &row) override
    {
        for (;;) {
            while (nextExtra_ < extraKeys_.size() && rowOf(extraKeys_[nextExtra_]) < next_)
                ++nextExtra_;
            // Past the rows the library holds, only the scanned cells are left: on to the next
            // row that has one, so a far cell costs no walk over the rows between.
            if (next_ >= storedRows_) {
                if (nextExtra_ == extraKeys_.size())
                    return false;
                next_ = rowOf(extraKeys_[nextExtra_]);
            }
            const unsigned int r = next_++;
            SheetRow read;
            auto place = [&read](unsigned int c, SheetCell cell) { read.append(int(c) + 1, std::move(cell)); };
            // A scanned cell stands for the library's cell at its place.
            size_t extra = nextExtra_;
            auto isExtra = [&](unsigned int c) {
                return extra < extraKeys_.size() && extraKeys_[extra] == XlsCellKey(r, c);
            };
            for (unsigned int c = 0; r < storedRows_ && c < storedColumns_; ++c) {
                if (isExtra(c)) {
                    place(c, extraCells_.value(extraKeys_[extra++]));
                    continue;
                }
                FreeXL_CellValue value;
                const int rc = freexl_get_cell_value(holder_.handle, r, static_cast<unsigned short>(c), &value);
                if (rc != FREEXL_OK)
                    xlsUnreadable(path_, freexlReason(rc));
                place(c, toCell(value));
            }
            for (; extra < extraKeys_.size() && rowOf(extraKeys_[extra]) == r; ++extra)
                place(columnOf(extraKeys_[extra]), extraCells_.value(extraKeys_[extra]));
            if (!read.cells.isEmpty()) {
                row.number = r + 1;
                row.cells = std::move(read.cells);
                return true;
            }
        }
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

    static unsigned int rowOf(quint64 key) { return static_cast<unsigned int>(key >> 16); }
    static unsigned int columnOf(quint64 key) { return static_cast<unsigned int>(key & 0xFFFF); }

    QString path_;
    FreexlHandle holder_;
    unsigned int storedRows_ = 0, storedColumns_ = 0; // as the library holds them
    QHash<quint64, SheetCell> extraCells_;
    std::vector<quint64> extraKeys_; // of extraCells_ within the sheet, in order
    size_t nextExtra_ = 0;
    unsigned int next_ = 0;
};

} // namespace

std::unique_ptr<SheetReader> OpenXlsSheetHere(const QString &path) { return std::make_unique<XlsSheetReader>(path); }

} // namespace rz
