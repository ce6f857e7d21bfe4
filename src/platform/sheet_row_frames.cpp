/*
 * Encodes sheet rows, refusals and the end marker as length-prefixed frames, and cuts them back
 * out of bytes that arrive in pieces. SheetRowFrame, SheetFailureFrame and SheetEndFrame each
 * build a content buffer and wrap it with framed(). SheetFrameReader keeps the fed bytes; next()
 * returns one frame per call, or NeedMore until a whole one has arrived. Row content is checked
 * against the sheet limits, so a bad stream yields Broken rather than an oversized row.
 */
#include "platform/sheet_row_frames.h"

#include <QtEndian>

#include <cstring>

namespace rz {

namespace {

constexpr char kRowFrame = 'R';
constexpr char kFailureFrame = 'F';
constexpr char kEndFrame = 'E';
// One kind byte plus the 32-bit content length.
constexpr qsizetype kFrameHeadBytes = 5;

template <typename T>
void appendLittleEndian(QByteArray &out, T value)
{
    // qToLittleEndian writes into a byte buffer, so the bytes come out in the same order on any
    // host.
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

QByteArray framed(char kind, const QByteArray &content)
{
    QByteArray out;
    out.reserve(kFrameHeadBytes + content.size());
    out.append(kind);
    appendLittleEndian(out, quint32(content.size()));
    out.append(content);
    return out;
}

// Reads the content of one frame from its start; false when it holds less than it says.
class FrameContent {
public:
    explicit FrameContent(QByteArrayView bytes) : bytes_(bytes) {}
    template <typename T>
    bool take(T &value)
    {
        // Compared as remaining bytes, so a short content never reads past its view.
        if (bytes_.size() - at_ < qsizetype(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(bytes_.data() + at_);
        at_ += sizeof(T);
        return true;
    }
    bool takeUnits(QString &text, quint32 units)
    {
        // Dividing the remaining bytes instead of doubling units keeps a huge count from
        // overflowing; an odd trailing byte is not counted.
        if (units > quint32((bytes_.size() - at_) / 2))
            return false;
        text.resize(qsizetype(units));
        for (quint32 i = 0; i < units; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes_.data() + at_ + 2 * qsizetype(i)));
        at_ += 2 * qsizetype(units);
        return true;
    }
    QByteArrayView rest() const { return bytes_.sliced(at_); }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

bool readRowContent(QByteArrayView bytes, SheetRow &row)
{
    FrameContent content(bytes);
    qint64 number = 0;
    quint32 count = 0;
    // The count and number are checked before the loop; every cell still has to be present to be
    // read, so a large count only fails sooner.
    if (!content.take(number) || !content.take(count) || number < 1 || number > kSheetMaxRows
        || count > quint32(kSheetMaxColumns))
        return false;
    row.number = number;
    row.cells.clear();
    for (quint32 i = 0; i < count; ++i) {
        quint8 kind = 0;
        // Any byte above Error's value is refused; the cast below takes every value up to it as a
        // kind.
        if (!content.take(kind) || kind > quint8(SheetCell::Kind::Error))
            return false;
        SheetCell cell;
        cell.kind = static_cast<SheetCell::Kind>(kind);
        switch (cell.kind) {
        case SheetCell::Kind::Empty: break;
        case SheetCell::Kind::Text:
        case SheetCell::Kind::Error: {
            quint32 units = 0;
            if (!content.take(units) || units > quint32(kSheetMaxCellText) || !content.takeUnits(cell.text, units))
                return false;
            break;
        }
        case SheetCell::Kind::Number:
        case SheetCell::Kind::Boolean:
        case SheetCell::Kind::DateTime:
            if (!content.take(cell.value))
                return false;
            break;
        }
        // append drops empty cells, so the row stays sparse while i keeps the column of each cell.
        row.append(int(i) + 1, std::move(cell));
    }
    // Bytes left after the last cell make the frame Broken too.
    return content.atEnd();
}

} // namespace

QByteArray SheetRowFrame(const SheetRow &row)
{
    QByteArray content;
    appendLittleEndian(content, qint64(row.number));
    // The count is the last held column, not the number of held cells. Every column from A to it
    // is written, an empty one as a single kind byte.
    appendLittleEndian(content, quint32(row.lastColumn()));
    for (int column = 1; column <= row.lastColumn(); ++column) {
        const SheetCell &cell = row.cell(column);
        content.append(char(cell.kind));
        switch (cell.kind) {
        case SheetCell::Kind::Empty: break;
        case SheetCell::Kind::Text:
        case SheetCell::Kind::Error:
            appendLittleEndian(content, quint32(cell.text.size()));
            for (const QChar c : cell.text)
                appendLittleEndian(content, quint16(c.unicode()));
            break;
        case SheetCell::Kind::Number:
        case SheetCell::Kind::Boolean:
        case SheetCell::Kind::DateTime: appendLittleEndian(content, cell.value); break;
        }
    }
    return framed(kRowFrame, content);
}

QByteArray SheetFailureFrame(int number, const QString &description)
{
    QByteArray content;
    appendLittleEndian(content, qint32(number));
    content.append(description.toUtf8());
    return framed(kFailureFrame, content);
}

QByteArray SheetEndFrame() { return framed(kEndFrame, QByteArray()); }

void SheetFrameReader::feed(QByteArrayView bytes)
{
    // What was read is dropped once it is the larger part, so the buffer stays within one frame.
    if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
        // Example: with 100 bytes buffered and 60 read, those 60 are removed before appending.
        // With 30 read they stay, so small reads do not move the buffer each time.
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    buffer_.append(bytes);
}

SheetFrameReader::Result SheetFrameReader::next(SheetRow &row, int &number, QString &description)
{
    if (buffer_.size() - pos_ < kFrameHeadBytes)
        return Result::NeedMore;
    const char kind = buffer_.at(pos_);
    // The header is checked before the content has arrived in full, so a bad kind or an oversized
    // length is refused at once rather than waited for.
    const quint32 length = qFromLittleEndian<quint32>(buffer_.constData() + pos_ + 1);
    if ((kind != kRowFrame && kind != kFailureFrame && kind != kEndFrame) || length > quint32(kMaxSheetFrameBytes))
        return Result::Broken;
    if (buffer_.size() - pos_ - kFrameHeadBytes < qsizetype(length))
        return Result::NeedMore;
    const QByteArrayView content(buffer_.constData() + pos_ + kFrameHeadBytes, qsizetype(length));
    // pos_ moves past the frame before its content is parsed, so a Broken row still consumes its
    // frame.
    pos_ += kFrameHeadBytes + qsizetype(length);
    switch (kind) {
    case kRowFrame: return readRowContent(content, row) ? Result::Row : Result::Broken;
    case kFailureFrame: {
        FrameContent c(content);
        qint32 n = 0;
        if (!c.take(n))
            return Result::Broken;
        number = n;
        // The description is every byte after the number, to the end of the frame.
        description = QString::fromUtf8(c.rest());
        return Result::Failure;
    }
    // An end frame must be empty; any content makes it Broken.
    default: return length == 0 ? Result::End : Result::Broken;
    }
}

} // namespace rz
