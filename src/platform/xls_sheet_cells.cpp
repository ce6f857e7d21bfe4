// The BIFF8 records of an .xls workbook: the globals (date mode, formats, shared strings, where the
// first worksheet starts) and the cell records of that worksheet. Every record and text is
// checked against the stream: a damaged file raises SheetError, never reads out of bounds.
#include "platform/xls_sheet_cells.h"

#include "platform/sheet_formats.h"
#include "platform/xls_compound_file.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace rz {

namespace {

constexpr quint32 kBiff8Columns = 256;
constexpr quint16 kBiff8Version = 0x0600;

enum RecordType : quint16 {
    kFormula = 0x0006,
    kEndOfStream = 0x000A,
    kDateMode = 0x0022,
    kPassword = 0x002F,
    kContinue = 0x003C,
    kSheetPlace = 0x0085,
    kMultipleRk = 0x00BD,
    kRichLabel = 0x00D6,
    kCellFormat = 0x00E0,
    kSharedStrings = 0x00FC,
    kSharedLabel = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBooleanOrError = 0x0205,
    kFormulaString = 0x0207,
    kArray = 0x0221,
    kTable = 0x0236,
    kRk = 0x027E,
    kNumberFormat = 0x041E,
    kSharedFormula = 0x04BC,
    kBeginOfStream = 0x0809,
};

[[noreturn]] void recordsBroken(const QString &path, const QString &why)
{
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("无法读取 Excel 工作簿（.xls）：%1（%2）").arg(path, why));
}

// Where a cell record is.
struct CellPlace {
    quint32 row = 0;
    quint32 column = 0;
};

// A cell record cut short after its place: refused naming the cell and what of it is missing.
[[noreturn]] void cellBroken(const QString &path, CellPlace cell, const QString &what)
{
    recordsBroken(path, QStringLiteral("第 %1 行第 %2 列的%3").arg(cell.row + 1).arg(cell.column + 1).arg(what));
}

// A cell record cut before its row and column are whole: no cell to name. `kind` says what it holds.
[[noreturn]] void cellRecordCut(const QString &path, const QString &kind)
{
    recordsBroken(path, QStringLiteral("%1单元格的记录不完整").arg(kind));
}

quint16 le16(QByteArrayView b, qsizetype at) { return qFromLittleEndian<quint16>(b.data() + at); }
quint32 le32(QByteArrayView b, qsizetype at) { return qFromLittleEndian<quint32>(b.data() + at); }
double le64f(QByteArrayView b, qsizetype at) { return qFromLittleEndian<double>(b.data() + at); }

struct Record {
    quint16 type = 0;
    QByteArrayView data;
};

// The records of a stream from a place on; a record that runs past the stream's end is a break.
class RecordWalk {
public:
    RecordWalk(const QByteArray &stream, qsizetype at, const QString &path) : stream_(stream), at_(at), path_(path) {}
    bool next(Record &record)
    {
        if (at_ + 4 > stream_.size())
            return false;
        record.type = le16(stream_, at_);
        const quint16 length = le16(stream_, at_ + 2);
        if (at_ + 4 + length > stream_.size())
            recordsBroken(path_, QStringLiteral("记录超出数据流"));
        record.data = QByteArrayView(stream_).sliced(at_ + 4, length);
        at_ += 4 + length;
        return true;
    }
    // The record after the last one given, without passing it.
    quint16 peekType() const { return at_ + 4 <= stream_.size() ? le16(stream_, at_) : 0; }

private:
    const QByteArray &stream_;
    qsizetype at_;
    const QString &path_;
};

// An unformatted BIFF8 text within one record: `at` is its flags byte, `count` its characters.
QString recordText(QByteArrayView data, qsizetype at, int count)
{
    if (at >= data.size())
        return QString();
    const int flags = quint8(data.at(at));
    qsizetype p = at + 1;
    if (flags & 0x08)
        p += 2; // rich text runs follow the text
    if (flags & 0x04)
        p += 4; // phonetic data follow the text
    if (p >= data.size())
        return QString(); // the record ends before its text
    if (flags & 0x01) {
        const int n = static_cast<int>(std::min<qsizetype>(count, (data.size() - p) / 2));
        QString s(n, Qt::Uninitialized);
        for (int i = 0; i < n; ++i)
            s[i] = QChar(le16(data, p + 2 * i));
        return s;
    }
    return QString::fromLatin1(data.data() + p, std::min<qsizetype>(count, data.size() - p));
}

// A record and the CONTINUE records after it, read as one run of bytes, except that a text's
// characters that go on in the next record start it with a new flags byte saying whether they are
// one byte each or two. A record holds 8,224 bytes at most: the shared string table and any text
// of a cell longer than that go on so.
class ContinuedRecord {
public:
    // `data` from the first byte to read on; the CONTINUE records after it are taken from `walk`.
    ContinuedRecord(QByteArrayView data, RecordWalk &walk)
    {
        parts_.push_back(data);
        Record record;
        while (walk.peekType() == kContinue && walk.next(record))
            parts_.push_back(record.data);
    }

    bool readU8(quint8 &v) { return readBytes(&v, 1); }
    bool readU16(quint16 &v)
    {
        uchar b[2];
        if (!readBytes(b, 2))
            return false;
        v = qFromLittleEndian<quint16>(b);
        return true;
    }
    bool readU32(quint32 &v)
    {
        uchar b[4];
        if (!readBytes(b, 4))
            return false;
        v = qFromLittleEndian<quint32>(b);
        return true;
    }
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (!nextPartIfDone())
                return false;
            const qint64 step = std::min<qint64>(n, parts_[part_].size() - at_);
            at_ += step;
            n -= step;
        }
        return true;
    }
    // Whether every byte has been read.
    bool atEnd() { return !nextPartIfDone(); }
    // The bytes not yet read.
    qint64 bytesLeft() const
    {
        qint64 left = part_ < parts_.size() ? parts_[part_].size() - at_ : 0;
        for (size_t i = part_ + 1; i < parts_.size(); ++i)
            left += parts_[i].size();
        return left;
    }
    // One text: its count, flags, the lengths of what follows its characters, and those; false when
    // the records end before its last character. `following`: the bytes of rich text runs and
    // phonetic data after the characters, left unread.
    bool readText(QString &text, qint64 &following)
    {
        quint16 count = 0;
        return readU16(count) && readTextAfterCount(count, text, following);
    }
    // The rest of a text whose count has been read, as above.
    bool readTextAfterCount(quint16 count, QString &text, qint64 &following)
    {
        quint8 flags = 0;
        if (!readU8(flags))
            return false;
        quint16 runs = 0;
        quint32 phonetic = 0;
        if ((flags & 0x08) && !readU16(runs))
            return false;
        if ((flags & 0x04) && !readU32(phonetic))
            return false;
        text.resize(0);
        text.reserve(count);
        bool wide = flags & 0x01;
        while (text.size() < count) {
            if (at_ == parts_[part_].size()) { // the characters go on in the next record
                if (++part_ >= parts_.size() || parts_[part_].isEmpty())
                    return false;
                at_ = 0;
                wide = parts_[part_].at(at_++) & 0x01;
            }
            const QByteArrayView part = parts_[part_];
            const qsizetype left = count - text.size();
            if (wide) {
                const qsizetype n = std::min<qsizetype>(left, (part.size() - at_) / 2);
                if (n == 0)
                    return false; // half a character at a record's end
                for (qsizetype i = 0; i < n; ++i)
                    text.append(QChar(le16(part, at_ + 2 * i)));
                at_ += 2 * n;
            } else {
                const qsizetype n = std::min<qsizetype>(left, part.size() - at_);
                text.append(QString::fromLatin1(part.data() + at_, n));
                at_ += n;
            }
        }
        following = qint64(runs) * 4 + phonetic;
        return true;
    }

private:
    bool readBytes(uchar *out, int n)
    {
        for (int i = 0; i < n; ++i) {
            if (!nextPartIfDone())
                return false;
            out[i] = uchar(parts_[part_].at(at_++));
        }
        return true;
    }
    // Past a record's end onto the next one; false at the end of the last.
    bool nextPartIfDone()
    {
        while (part_ < parts_.size() && at_ == parts_[part_].size()) {
            ++part_;
            at_ = 0;
        }
        return part_ < parts_.size();
    }

    std::vector<QByteArrayView> parts_;
    size_t part_ = 0;
    qsizetype at_ = 0;
};

// The text of a cell's own record and of the CONTINUE records after it (`run`, `skipped` bytes
// before the text's count), whole: one that claims more characters than they hold is damaged,
// never cut. The record may end anywhere before the text's characters too, its count or flags byte
// going on in the next record.
QString cellOwnText(ContinuedRecord &run, qint64 skipped, quint32 row, quint32 column, const QString &path)
{
    QString text;
    quint16 count = 0;
    qint64 following = 0; // rich text runs, of no use to a cell's value
    // A text of no characters lacks nothing when its records end before its flags byte.
    if (!run.skip(skipped) || !run.readU16(count)
        || !((count == 0 && run.atEnd()) || run.readTextAfterCount(count, text, following)))
        cellBroken(path, {row, column}, QStringLiteral("文字不完整"));
    return text;
}

// The first `length` bytes of a cell record, read as one run of bytes with the CONTINUE records
// after it where the record itself is shorter: a writer may cut a record anywhere, within a number
// too. Fewer where those records end first. `joined` keeps the bytes when they are taken so.
QByteArrayView cellRecordBytes(QByteArrayView data, RecordWalk &walk, qsizetype length, QByteArray &joined)
{
    if (data.size() >= length || walk.peekType() != kContinue)
        return data;
    joined = data.toByteArray();
    Record more;
    while (joined.size() < length && walk.peekType() == kContinue && walk.next(more))
        joined += more.data;
    return joined;
}

// The place a cell record starts with; one cut before it is refused as damaged.
CellPlace cellPlaceOf(QByteArrayView cell, const QString &kind, const QString &path)
{
    if (cell.size() < 4)
        cellRecordCut(path, kind);
    return {le16(cell, 0), le16(cell, 2)};
}

// What may come between a formula whose last result is a text and the STRING record holding it.
bool comesBeforeFormulaText(quint16 type)
{
    return type == kFormulaString || type == kContinue || type == kSharedFormula || type == kArray || type == kTable;
}

// A number of an RK record: a 30-bit integer or the high bits of a double, perhaps a hundredth.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

QString errorCode(int code)
{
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

XlsSheetCells::XlsSheetCells(const QByteArray &book, const QString &path) : path_(path)
{
    qint64 sheetStart = -1;
    readGlobals(book, sheetStart);
    if (sheetStart < 0)
        recordsBroken(path_, QStringLiteral("工作簿中没有工作表"));
    if (sheetStart >= book.size())
        recordsBroken(path_, QStringLiteral("工作表起始位置无效"));
    readSheet(book, qsizetype(sheetStart));
    const auto byPlace = [](const HeldCell &a, const HeldCell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    // The records come in order as every spreadsheet application writes them; a file that has them
    // otherwise is put in order, a later record of a place standing for an earlier one.
    if (!std::is_sorted(cells_.cbegin(), cells_.cend(), byPlace))
        std::stable_sort(cells_.begin(), cells_.end(), byPlace);
}

void XlsSheetCells::readGlobals(const QByteArray &book, qint64 &sheetStart)
{
    QHash<int, bool> dateFormat;
    RecordWalk walk(book, 0, path_);
    Record record;
    bool first = true;
    while (walk.next(record)) {
        const QByteArrayView data = record.data;
        if (first) {
            first = false;
            if (record.type != kBeginOfStream)
                recordsBroken(path_, QStringLiteral("工作簿起始记录无效"));
            continue;
        }
        switch (record.type) {
        case kPassword: recordsBroken(path_, QStringLiteral("工作簿受密码保护"));
        case kDateMode:
            if (data.size() >= 2)
                date1904_ = le16(data, 0) == 1;
            break;
        case kNumberFormat:
            if (data.size() >= 5)
                dateFormat.insert(le16(data, 0), IsDateFormatCode(recordText(data, 4, le16(data, 2))));
            break;
        case kCellFormat:
            if (data.size() >= 4) {
                const int format = le16(data, 2);
                const auto custom = dateFormat.constFind(format);
                dateXf_.push_back(custom != dateFormat.constEnd() ? *custom : IsDateFormatId(format));
            }
            break;
        case kSheetPlace:
            if (data.size() >= 6 && sheetStart < 0 && quint8(data.at(5)) == 0) // a worksheet
                sheetStart = le32(data, 0);
            break;
        case kSharedStrings: {
            ContinuedRecord run(data, walk);
            quint32 total = 0, unique = 0;
            if (!run.readU32(total) || !run.readU32(unique))
                recordsBroken(path_, QStringLiteral("共享文字表无效"));
            // Some writers count the texts wrong: the table holds what it holds, and a cell that
            // points past that is refused. Each text takes three bytes at least, whatever the count.
            sharedTexts_.reserve(qsizetype(std::min<quint64>(unique, quint64(run.bytesLeft() / 3))));
            QString text;
            qint64 following = 0;
            while (!run.atEnd()) {
                // A text cut short by the table's end is none of its texts.
                if (!run.readText(text, following) || !run.skip(following))
                    break;
                sharedTexts_.append(text);
            }
            break;
        }
        case kEndOfStream: return;
        default: break;
        }
    }
}

void XlsSheetCells::readSheet(const QByteArray &book, qsizetype at)
{
    RecordWalk walk(book, at, path_);
    Record record;
    int depth = 0; // a chart kept in the sheet has records of its own, between a BOF and an EOF
    bool stringPending = false;
    CellPlace pending;
    const QString noFormulaText = QStringLiteral("公式文字结果缺失");
    while (walk.next(record)) {
        // A formula's text is in the STRING record after it: we do not work formulas out again.
        if (stringPending && !comesBeforeFormulaText(record.type))
            cellBroken(path_, pending, noFormulaText);
        const QByteArrayView data = record.data;
        if (depth == 0 && record.type != kBeginOfStream)
            recordsBroken(path_, QStringLiteral("工作表起始位置无效"));
        if (record.type == kBeginOfStream) {
            ++depth;
            continue;
        }
        if (record.type == kEndOfStream) {
            if (--depth == 0)
                break;
            continue;
        }
        if (depth > 1)
            continue;
        // A cell record shorter than its kind is read on in the CONTINUE records after it.
        QByteArray joined;
        switch (record.type) {
        case kNumber:
        case kRk: {
            const qsizetype length = record.type == kNumber ? 14 : 10;
            const QByteArrayView cell = cellRecordBytes(data, walk, length, joined);
            const CellPlace place = cellPlaceOf(cell, QStringLiteral("数字"), path_);
            if (cell.size() < length)
                cellBroken(path_, place, QStringLiteral("数字不完整"));
            const double value = record.type == kNumber ? le64f(cell, 6) : rkValue(le32(cell, 6));
            holdNumber(place.row, place.column, le16(cell, 4), value);
            break;
        }
        case kMultipleRk: {
            // row, first column, then a cell format and an RK number for each column, last column
            const QByteArrayView cell = cellRecordBytes(data, walk, std::numeric_limits<qsizetype>::max(), joined);
            const CellPlace place = cellPlaceOf(cell, QStringLiteral("数字"), path_);
            const qsizetype numbers = std::max<qsizetype>(cell.size() - 6, 0) / 6;
            // A piece of a number, or fewer numbers than its last column claims, is a record cut short.
            if (cell.size() < 6 || (cell.size() - 6) % 6 != 0 || le16(cell, cell.size() - 2) >= place.column + numbers)
                cellBroken(path_, {place.row, place.column + quint32(numbers)}, QStringLiteral("数字不完整"));
            for (qsizetype i = 0; i < numbers; ++i)
                holdNumber(place.row, place.column + quint32(i), le16(cell, 4 + 6 * i), rkValue(le32(cell, 6 + 6 * i)));
            break;
        }
        case kSharedLabel: {
            const QByteArrayView cell = cellRecordBytes(data, walk, 10, joined);
            const CellPlace place = cellPlaceOf(cell, QStringLiteral("共享文字"), path_);
            if (cell.size() < 10)
                cellBroken(path_, place, QStringLiteral("共享文字索引不完整"));
            const quint32 index = le32(cell, 6);
            if (index >= quint32(sharedTexts_.size()))
                recordsBroken(path_, QStringLiteral("共享文字索引无效"));
            if (!sharedTexts_.at(index).isEmpty())
                hold(place.row, place.column, Kind::SharedText, index);
            break;
        }
        case kLabel:
        case kRichLabel: {
            // Read through its CONTINUE records from the start: a record that ends before its text
            // goes on there, perhaps before its place is whole.
            ContinuedRecord run(data, walk);
            quint16 textRow = 0, textColumn = 0;
            if (!run.readU16(textRow) || !run.readU16(textColumn))
                cellRecordCut(path_, QStringLiteral("文字"));
            holdOwnText(textRow, textColumn, cellOwnText(run, 2, textRow, textColumn, path_)); // past the cell format
            break;
        }
        case kBooleanOrError: {
            const QByteArrayView cell = cellRecordBytes(data, walk, 8, joined);
            const CellPlace place = cellPlaceOf(cell, QStringLiteral("逻辑值或错误值"), path_);
            if (cell.size() < 8)
                cellBroken(path_, place, QStringLiteral("逻辑值或错误值不完整"));
            if (cell.at(7))
                hold(place.row, place.column, Kind::Error, quint8(cell.at(6)));
            else
                hold(place.row, place.column, Kind::Boolean, cell.at(6) != 0);
            break;
        }
        case kFormula: { // its last result; the formula after it is not needed
            const QByteArrayView cell = cellRecordBytes(data, walk, 14, joined);
            const CellPlace place = cellPlaceOf(cell, QStringLiteral("公式"), path_);
            if (cell.size() < 14)
                cellBroken(path_, place, QStringLiteral("公式结果不完整"));
            if (le16(cell, 12) != 0xFFFF) {
                holdNumber(place.row, place.column, le16(cell, 4), le64f(cell, 6));
                break;
            }
            switch (cell.at(6)) {
            case 0: // a text, in the STRING record that follows
                stringPending = true;
                pending = place;
                break;
            case 1: hold(place.row, place.column, Kind::Boolean, cell.at(8) != 0); break;
            case 2: hold(place.row, place.column, Kind::Error, quint8(cell.at(8))); break;
            case 3: break; // an empty text
            default: cellBroken(path_, place, QStringLiteral("公式结果无效"));
            }
            break;
        }
        case kFormulaString:
            if (stringPending) {
                ContinuedRecord run(data, walk);
                holdOwnText(pending.row, pending.column, cellOwnText(run, 0, pending.row, pending.column, path_));
            }
            stringPending = false;
            break;
        default: break;
        }
    }
    if (stringPending) // the stream ends after the formula
        cellBroken(path_, pending, noFormulaText);
}

void XlsSheetCells::hold(quint32 row, quint32 column, Kind kind, double value)
{
    // A workbook of this kind has 256 columns; a record that claims one past them is left out.
    if (column < kBiff8Columns)
        cells_.push_back({row, quint16(column), kind, value});
}

void XlsSheetCells::holdOwnText(quint32 row, quint32 column, const QString &text)
{
    if (text.isEmpty())
        return; // an empty text is no cell
    ownTexts_.append(text);
    hold(row, column, Kind::OwnText, double(ownTexts_.size() - 1));
}

void XlsSheetCells::holdNumber(quint32 row, quint32 column, int xf, double value)
{
    const bool date = xf >= 0 && size_t(xf) < dateXf_.size() && dateXf_[size_t(xf)];
    if (date)
        hold(row, column, Kind::Date, date1904_ ? value + 1462 : value);
    else
        hold(row, column, Kind::Number, value);
}

SheetCell XlsSheetCells::cellOf(const HeldCell &held) const
{
    switch (held.kind) {
    case Kind::Number: return SheetCell::numberCell(held.value);
    case Kind::Date: return SheetCell::dateTimeCell(held.value);
    case Kind::Boolean: return SheetCell::booleanCell(held.value != 0);
    case Kind::Error: return SheetCell::errorCell(errorCode(int(held.value)));
    case Kind::SharedText: return SheetCell::textCell(sharedTexts_.at(qsizetype(held.value)));
    case Kind::OwnText: return SheetCell::textCell(ownTexts_.at(qsizetype(held.value)));
    }
    return SheetCell();
}

bool XlsSheetCells::nextRow(SheetRow &row)
{
    if (next_ >= cells_.size())
        return false;
    const quint32 number = cells_[next_].row;
    row.number = qint64(number) + 1;
    row.cells.clear();
    for (; next_ < cells_.size() && cells_[next_].row == number; ++next_) {
        const HeldCell &held = cells_[next_];
        const int column = int(held.column) + 1;
        if (!row.cells.isEmpty() && row.cells.constLast().column == column)
            row.cells.removeLast(); // a later record of the same place stands for it
        row.append(column, cellOf(held));
    }
    return true;
}

std::unique_ptr<XlsSheetCells> ReadXlsSheetCells(const QString &path)
{
    const QByteArray book = XlsWorkbookStream(path);
    // A BIFF8 workbook starts with a BOF record of its version; an Excel 5 one, kept under the same
    // name by some programs, is libfreexl's.
    if (book.size() < 8 || le16(book, 0) != kBeginOfStream || le16(book, 4) != kBiff8Version)
        return nullptr;
    return std::make_unique<XlsSheetCells>(book, path);
}

} // namespace rz
