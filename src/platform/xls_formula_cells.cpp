// A reader of the compound file that holds an .xls workbook and of the BIFF8 records of its first
// worksheet, for the cells libfreexl leaves out. Every offset and chain is checked against the
// file: a damaged file raises SheetError, never reads out of bounds or loops.
#include "platform/xls_formula_cells.h"

#include "platform/sheet_formats.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace rz {

namespace {

// Any value from here up ends a chain, since the chain loops run only while the index is below it;
// sector() also refuses such an index.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// Always throws SheetError with the Unreadable number, naming the file and the reason.
[[noreturn]] void compoundBroken(const QString &path, const char *why)
{
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("无法读取 Excel 工作簿（.xls）：%1（%2）").arg(path, QString::fromUtf8(why)));
}

// These readers do no bounds checks: each caller must make sure that `at` plus 2, 4 or 8 bytes
// lies within `b`.
quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
double f64(const QByteArray &b, qsizetype at) { return qFromLittleEndian<double>(b.constData() + at); }

// The streams of a compound file, read whole from the file in memory.
class CompoundFile {
public:
    CompoundFile(QByteArray bytes, QString path) : bytes_(std::move(bytes)), path_(std::move(path))
    {
        if (bytes_.size() < 512 || !bytes_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            compoundBroken(path_, "文件头无效");
        // The sector size is two to the power of this shift, so only 512- or 4096-byte sectors are
        // accepted.
        const int shift = u16(bytes_, 0x1E);
        if (shift != 9 && shift != 12)
            compoundBroken(path_, "扇区大小无效");
        sectorSize_ = qsizetype(1) << shift;
        // Reduces to (size - 1) / sectorSize. For example, a 1,536-byte file with 512-byte sectors
        // gives 2 sectors after the header, and a 1,600-byte file gives 3.
        const qsizetype sectors = (bytes_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;
        sectorCount_ = sectors;
        // The sector allocation table, from the header's list and the chain of further lists.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(bytes_, 0x2C);
        // The count is bounded by the file's sectors, so the DIFAT loop below has a limit on how
        // many indices it collects.
        if (fatCount > quint32(sectors))
            compoundBroken(path_, "分配表无效");
        // The header itself lists up to 109 allocation-table sectors, 4 bytes each, starting at
        // 0x4C.
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(bytes_, 0x4C + i * 4));
        quint32 difat = u32(bytes_, 0x44);
        // Each further list sector holds indices in all but its last 4 bytes, which name the next
        // list sector. With 512-byte sectors, i stops at 504, giving 127 indices. The guard turns
        // a chain that cycles into an error.
        for (qsizetype guard = 0; fatSectors.size() < fatCount && difat < kEndOfChain; ++guard) {
            if (guard > sectorCount_)
                compoundBroken(path_, "分配表无效");
            const QByteArray s = sector(difat);
            for (qsizetype i = 0; i + 4 < sectorSize_ && fatSectors.size() < fatCount; i += 4)
                fatSectors.push_back(u32(s, i));
            difat = u32(s, sectorSize_ - 4);
        }
        // Each allocation-table sector expands to sectorSize / 4 entries. Entry n holds the sector
        // that follows sector n.
        for (quint32 f : fatSectors) {
            const QByteArray s = sector(f);
            for (qsizetype i = 0; i < sectorSize_; i += 4)
                fat_.push_back(u32(s, i));
        }
        // The size of -1 reads the directory chain to its end marker. At least one 128-byte entry,
        // the root, must be present.
        directory_ = chain(u32(bytes_, 0x30), fat_, -1);
        if (directory_.size() < 128)
            compoundBroken(path_, "目录无效");
        miniCutoff_ = u32(bytes_, 0x38);
        // The mini allocation table is a list of 4-byte next-indices for the 64-byte sectors of
        // the mini stream.
        const QByteArray miniFatBytes = chain(u32(bytes_, 0x3C), fat_, -1);
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat_.push_back(u32(miniFatBytes, i));
        miniStream_ = chain(u32(directory_, 0x74), fat_, -1); // the root entry holds the small streams
    }

    // The stream of the root storage with this name; empty when there is none.
    QByteArray stream(const QString &name) const
    {
        // Directory entries are 128 bytes each. The UTF-16 name comes first, its byte length
        // including the terminator is at 0x40, and the entry type is at 0x42. Type 2 is a stream.
        // The 2-to-64 range keeps the name inside the entry.
        for (qsizetype at = 0; at + 128 <= directory_.size(); at += 128) {
            const int nameBytes = u16(directory_, at + 0x40);
            if (directory_.at(at + 0x42) != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            // The terminator is dropped: "Workbook" is stored with nameBytes 18, which gives 8
            // characters.
            const QString entry =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(directory_.constData() + at), nameBytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(directory_, at + 0x74);
            const quint32 size = u32(directory_, at + 0x78);
            // A stream smaller than the cutoff lives in the mini stream, not in regular sectors.
            if (size < miniCutoff_)
                return miniChain(start, size);
            return chain(start, fat_, size);
        }
        return QByteArray();
    }

private:
    QByteArray sector(quint32 index) const
    {
        // The header fills the first sector-sized block, so sector 0 begins at byte 512 with
        // 512-byte sectors, or at byte 4096 with 4096-byte sectors.
        const qsizetype at = (qsizetype(index) + 1) * sectorSize_;
        if (index >= kEndOfChain || at + sectorSize_ > bytes_.size())
            compoundBroken(path_, "扇区超出文件");
        return bytes_.mid(at, sectorSize_);
    }
    // A chain visits each sector of the file at most once: one longer than the file has sectors
    // loops back on itself.
    QByteArray chain(quint32 start, const std::vector<quint32> &table, qint64 size) const
    {
        QByteArray out;
        quint32 s = start;
        for (qsizetype steps = 0; s < kEndOfChain; ++steps) {
            // A chain longer than the file's sector count has to revisit a sector. An index past
            // the table would read outside it.
            if (steps >= sectorCount_ || s >= table.size())
                compoundBroken(path_, "扇区链无效");
            out += sector(s);
            // The loop stops here, before `table[s]` is read, so the entry after the stream's last
            // sector is never needed.
            if (size >= 0 && out.size() >= size)
                break;
            s = table[s];
        }
        if (size >= 0) {
            if (out.size() < size)
                compoundBroken(path_, "数据流不完整");
            out.truncate(size);
        }
        return out;
    }
    // Walks the mini allocation table through 64-byte slices of the mini stream. The step count is
    // bounded by the number of mini sectors in the stream.
    QByteArray miniChain(quint32 start, quint32 size) const
    {
        QByteArray out;
        quint32 s = start;
        for (qsizetype steps = 0; s < kEndOfChain && out.size() < qint64(size); ++steps) {
            if (steps >= miniStream_.size() / 64 || s >= miniFat_.size()
                || (qsizetype(s) + 1) * 64 > miniStream_.size())
                compoundBroken(path_, "小数据流无效");
            out += miniStream_.mid(qsizetype(s) * 64, 64);
            s = miniFat_[s];
        }
        if (out.size() < qint64(size))
            compoundBroken(path_, "数据流不完整");
        out.truncate(size);
        return out;
    }

    QByteArray bytes_;
    QString path_;
    qsizetype sectorSize_ = 512;
    qsizetype sectorCount_ = 0; // whole sectors after the header
    std::vector<quint32> fat_, miniFat_;
    QByteArray directory_, miniStream_;
    quint32 miniCutoff_ = 4096;
};

// An unformatted BIFF8 text: characters, then whether they were one byte each.
QString biffText(const QByteArray &data, qsizetype at, int count)
{
    if (at >= data.size())
        return QString();
    const bool wide = data.at(at) & 1;
    const int flags = data.at(at);
    qsizetype p = at + 1;
    if (flags & 0x08)
        p += 2; // rich text runs follow the text
    if (flags & 0x04)
        p += 4; // phonetic data follow the text
    if (p >= data.size())
        return QString(); // the record ends before its text
    if (wide) {
        const int n = static_cast<int>(std::min<qsizetype>(count, (data.size() - p) / 2));
        QString s(n, Qt::Uninitialized);
        for (int i = 0; i < n; ++i)
            s[i] = QChar(u16(data, p + 2 * i));
        return s;
    }
    return QString::fromLatin1(data.constData() + p, std::min<qsizetype>(count, data.size() - p));
}

QString errorCode(int code)
{
    // Any code not listed here yields "#N/A".
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

} // namespace

QHash<quint64, SheetCell> XlsFormulaAndFlagCells(const QString &path)
{
    QHash<quint64, SheetCell> cells;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        compoundBroken(path, "无法打开文件");
    // The whole file is read into memory, and the constructor throws on a damaged structure.
    const CompoundFile compound(file.readAll(), path);
    const QByteArray book = compound.stream(QStringLiteral("Workbook"));
    if (book.isEmpty())
        return cells; // an older workbook: libfreexl alone reads it

    // The workbook globals: date mode, formats, cell formats and where the first worksheet starts.
    QHash<int, bool> dateFormat;
    std::vector<bool> dateXf;
    bool date1904 = false;
    qint64 sheetStart = -1;
    qsizetype at = 0;
    // Returns false when fewer than 4 bytes remain. A record whose 16-bit length runs past the
    // stream raises an error instead.
    auto record = [&](qsizetype pos, quint16 &type, QByteArray &data) {
        if (pos + 4 > book.size())
            return false;
        type = u16(book, pos);
        const quint16 length = u16(book, pos + 2);
        if (pos + 4 + length > book.size())
            compoundBroken(path, "记录超出数据流");
        data = book.mid(pos + 4, length);
        return true;
    };
    quint16 type = 0;
    QByteArray data;
    while (record(at, type, data)) {
        // The position is advanced before the record is handled, so `break` and `continue` never
        // read the same record twice.
        at += 4 + data.size();
        if (type == 0x0022 && data.size() >= 2) {
            date1904 = u16(data, 0) == 1;
        } else if (type == 0x041E && data.size() >= 5) {
            // A format record holds its format index at 0, the character count at 2 and the text
            // flags at 4.
            dateFormat.insert(u16(data, 0), IsDateFormatCode(biffText(data, 4, u16(data, 2))));
        } else if (type == 0x00E0 && data.size() >= 4) {
            const int format = u16(data, 2);
            const auto custom = dateFormat.constFind(format);
            // Cell-format records are numbered by their order, so entry n of dateXf describes XF
            // n. A custom format read earlier overrides the built-in meaning of its id.
            dateXf.push_back(custom != dateFormat.constEnd() ? *custom : IsDateFormatId(format));
        } else if (type == 0x0085 && data.size() >= 6 && sheetStart < 0 && quint8(data.at(5)) == 0) {
            // This is the offset in the Workbook stream of the worksheet's BOF. Only the first
            // such record is taken.
            sheetStart = u32(data, 0);
        } else if (type == 0x000A) {
            break;
        }
    }
    // If no worksheet is found, or its offset lies outside the stream, an empty result comes back
    // without an error.
    if (sheetStart < 0 || sheetStart >= book.size())
        return cells;

    // An XF index past the formats read counts as not a date.
    auto isDate = [&](int xf) { return xf >= 0 && xf < int(dateXf.size()) && dateXf[size_t(xf)]; };
    at = sheetStart;
    quint64 pendingString = 0;
    bool stringPending = false;
    bool first = true;
    while (record(at, type, data)) {
        at += 4 + data.size();
        if (first) {
            first = false;
            // The record at the sheet's offset must be a BOF; otherwise that offset does not point
            // at a sheet.
            if (type != 0x0809)
                compoundBroken(path, "工作表起始位置无效");
            continue;
        }
        if (type == 0x000A)
            break;
        if (type == 0x0006 && data.size() >= 20) { // FORMULA: the last result
            const quint64 key = XlsCellKey(u16(data, 0), u16(data, 2));
            const int xf = u16(data, 4);
            // A FORMULA record holds the row at 0, the column at 2, the XF at 4 and an 8-byte
            // result at 6. 0xFFFF in bytes 12–13 marks a result that is not a number; its kind is
            // then in byte 6 and its value in byte 8.
            if (u16(data, 12) == 0xFFFF) {
                switch (data.at(6)) {
                case 0:
                    // The text arrives in the STRING record that follows, so the key is remembered
                    // until then.
                    stringPending = true;
                    pendingString = key;
                    break;
                case 1: cells.insert(key, SheetCell::booleanCell(data.at(8) != 0)); break;
                case 2: cells.insert(key, SheetCell::errorCell(errorCode(quint8(data.at(8))))); break;
                default: cells.insert(key, SheetCell()); break;
                }
            } else {
                const double value = f64(data, 6);
                // A 1904-mode serial is moved onto the 1900 count by adding 1462, so serial 0 in
                // 1904 mode becomes 1462.
                cells.insert(key, isDate(xf) ? SheetCell::dateTimeCell(date1904 ? value + 1462 : value)
                                             : SheetCell::numberCell(value));
            }
        } else if (type == 0x0207 && stringPending && data.size() >= 3) { // STRING after a FORMULA
            // The character count is at 0 and the flags byte at 2. A STRING record is used only
            // while a formula is waiting for it.
            const QString text = biffText(data, 2, u16(data, 0));
            cells.insert(pendingString, text.isEmpty() ? SheetCell() : SheetCell::textCell(text));
            stringPending = false;
        } else if (type == 0x0205 && data.size() >= 8) { // BOOLERR
            const quint64 key = XlsCellKey(u16(data, 0), u16(data, 2));
            // Byte 6 holds the value and byte 7 chooses error over boolean.
            cells.insert(key, data.at(7) ? SheetCell::errorCell(errorCode(quint8(data.at(6))))
                                         : SheetCell::booleanCell(data.at(6) != 0));
        }
    }
    // insert replaces any value for the same key, so the last record for a place wins.
    return cells;
}

} // namespace rz
