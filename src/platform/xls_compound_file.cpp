// A reader of the compound file that holds an .xls workbook. Every offset and chain is checked
// against the file: a damaged file raises SheetError, never reads out of bounds or loops.
#include "platform/xls_compound_file.h"

#include "platform/sheet_cell.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace rz {

namespace {

// Any chain value at or above this marker ends a chain walk, and sector() refuses it as an index.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// Each structural fault becomes a SheetError marked Unreadable, naming the file and the reason.
[[noreturn]] void compoundBroken(const QString &path, const char *why)
{
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("无法读取 Excel 工作簿（.xls）：%1（%2）").arg(path, QString::fromUtf8(why)));
}

// These helpers do no bounds check; every caller keeps the offset plus two or four bytes inside b.
quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The streams of a compound file, read whole from the file in memory.
class CompoundFile {
public:
    CompoundFile(QByteArray bytes, QString path) : bytes_(std::move(bytes)), path_(std::move(path))
    {
        // The header takes 512 bytes and must begin with the eight-byte compound-file signature.
        if (bytes_.size() < 512 || !bytes_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            compoundBroken(path_, "文件头无效");
        // The shift gives the sector size: 9 means 512-byte sectors and 12 means 4096-byte
        // sectors.
        const int shift = u16(bytes_, 0x1E);
        if (shift != 9 && shift != 12)
            compoundBroken(path_, "扇区大小无效");
        sectorSize_ = qsizetype(1) << shift;
        // The count covers the sectors after the first one, rounding a partial last sector up. For
        // example, a 2000-byte file with 512-byte sectors gives (2000 - 512 + 511) / 512 = 3,
        // although sector() refuses to read the partial one.
        const qsizetype sectors = (bytes_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;
        sectorCount_ = sectors;
        // The sector allocation table, from the header's list and the chain of further lists.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(bytes_, 0x2C);
        // A table cannot need more sectors than the file has.
        if (fatCount > quint32(sectors))
            compoundBroken(path_, "分配表无效");
        // The header itself lists up to 109 table sectors, starting at offset 0x4C.
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(bytes_, 0x4C + i * 4));
        // Further lists form a chain from offset 0x44. Each list sector holds numbers, with the
        // link to the next list in its last four bytes, so a 512-byte sector gives 127 numbers.
        quint32 difat = u32(bytes_, 0x44);
        for (qsizetype guard = 0; fatSectors.size() < fatCount && difat < kEndOfChain; ++guard) {
            // The guard turns a cyclic chain of lists into an error instead of an endless loop.
            if (guard > sectorCount_)
                compoundBroken(path_, "分配表无效");
            const QByteArray s = sector(difat);
            for (qsizetype i = 0; i + 4 < sectorSize_ && fatSectors.size() < fatCount; i += 4)
                fatSectors.push_back(u32(s, i));
            difat = u32(s, sectorSize_ - 4);
        }
        // In fat_, entry k holds the sector that follows sector k in its chain.
        for (quint32 f : fatSectors) {
            const QByteArray s = sector(f);
            for (qsizetype i = 0; i < sectorSize_; i += 4)
                fat_.push_back(u32(s, i));
        }
        // A size of -1 reads to the end of the chain.
        directory_ = chain(u32(bytes_, 0x30), fat_, -1);
        // Each directory entry takes 128 bytes, and at least the root entry is needed.
        if (directory_.size() < 128)
            compoundBroken(path_, "目录无效");
        // Streams shorter than this cutoff are kept in the mini stream, in 64-byte mini sectors.
        miniCutoff_ = u32(bytes_, 0x38);
        const QByteArray miniFatBytes = chain(u32(bytes_, 0x3C), fat_, -1);
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat_.push_back(u32(miniFatBytes, i));
        // The mini stream's start sector is held in the first entry, the root entry, at offset
        // 0x74.
        miniStream_ = chain(u32(directory_, 0x74), fat_, -1); // the root entry holds the small streams
    }

    // The stream of the root storage with this name; empty when there is none.
    QByteArray stream(const QString &name) const
    {
        // The name is stored as UTF-16 in an entry's first 64 bytes; its byte length, including
        // the terminator, is at 0x40. The entry type is at 0x42, and only type 2 entries are
        // considered.
        for (qsizetype at = 0; at + 128 <= directory_.size(); at += 128) {
            const int nameBytes = u16(directory_, at + 0x40);
            if (directory_.at(at + 0x42) != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString entry =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(directory_.constData() + at), nameBytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(directory_, at + 0x74);
            const quint32 size = u32(directory_, at + 0x78);
            // A size below the cutoff means the stream is read from the mini stream; any larger
            // size is read from ordinary sectors.
            if (size < miniCutoff_)
                return miniChain(start, size);
            return chain(start, fat_, size);
        }
        return QByteArray();
    }

private:
    QByteArray sector(quint32 index) const
    {
        // Sector 0 starts one sector-size in, after the header, so with 4096-byte sectors the
        // header takes a whole sector.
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
        if (size >= 0)
            out.reserve(std::min<qint64>(size, bytes_.size()));
        quint32 s = start;
        for (qsizetype steps = 0; s < kEndOfChain; ++steps) {
            // The step cap stops cycles, and the table bound stops reads past the end of the
            // table.
            if (steps >= sectorCount_ || s >= table.size())
                compoundBroken(path_, "扇区链无效");
            out += sector(s);
            // The walk stops once enough bytes are in, so the next-sector entry of the last sector
            // is never followed.
            if (size >= 0 && out.size() >= size)
                break;
            s = table[s];
        }
        if (size >= 0) {
            if (out.size() < size)
                compoundBroken(path_, "数据流不完整");
            // This drops the padding of the last sector: a 5000-byte stream in 512-byte sectors
            // reads ten sectors, 5120 bytes, and keeps 5000.
            out.truncate(size);
        }
        return out;
    }
    QByteArray miniChain(quint32 start, quint32 size) const
    {
        QByteArray out;
        quint32 s = start;
        for (qsizetype steps = 0; s < kEndOfChain && out.size() < qint64(size); ++steps) {
            // The steps are capped at the number of whole mini sectors in the mini stream, and
            // each mini sector read must lie fully inside it.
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

} // namespace

// The whole file is read into memory before parsing, and a file that cannot be opened is reported
// like a broken one.
QByteArray XlsWorkbookStream(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        compoundBroken(path, "无法打开文件");
    const CompoundFile compound(file.readAll(), path);
    // The result is empty when the root storage has no "Workbook" stream.
    return compound.stream(QStringLiteral("Workbook"));
}

} // namespace rz
